#include "PageFencedString.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace glyphtrace {

namespace {
constexpr std::size_t kHeaderSize = 8;
constexpr std::int32_t kOwnedByOne = 1;

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
} // namespace

PageFencedString::PageFencedString(std::size_t bytesNeeded) {
    const std::size_t page = PageSize();
    const std::size_t usablePages = (bytesNeeded + page - 1) / page + 1;
    mappingSize_ = (usablePages + 2) * page;
    void* mapping = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "mmap");
    mapping_ = static_cast<std::uint8_t*>(mapping);
    usableStart_ = mapping_ + page;
    usableEnd_ = mapping_ + mappingSize_ - page;
    if (mprotect(mapping_, page, PROT_NONE) != 0 || mprotect(usableEnd_, page, PROT_NONE) != 0)
        throw std::system_error(errno, std::generic_category(), "mprotect");
}

PageFencedString PageFencedString::AgainstEnd(std::string_view bytes, std::size_t readableAfter) {
    PageFencedString s(kHeaderSize + bytes.size() + readableAfter);
    s.Lay(s.usableEnd_ - readableAfter - bytes.size(), bytes, static_cast<std::int32_t>(bytes.size()));
    return s;
}

PageFencedString PageFencedString::AgainstStart(std::string_view bytes, std::size_t readableBefore) {
    PageFencedString s(readableBefore + kHeaderSize + bytes.size() + 1);
    s.Lay(s.usableStart_ + readableBefore + kHeaderSize, bytes, static_cast<std::int32_t>(bytes.size()));
    return s;
}

PageFencedString PageFencedString::NonNullEmpty(std::uint8_t firstByte) {
    PageFencedString s(kHeaderSize + 1);
    const char byte = static_cast<char>(firstByte);
    s.Lay(s.usableEnd_ - 1, std::string_view(&byte, 1), 0);
    return s;
}

void PageFencedString::Lay(std::uint8_t* first, std::string_view bytes, std::int32_t lengthField) {
    std::memcpy(first - kHeaderSize, &kOwnedByOne, sizeof kOwnedByOne);
    std::memcpy(first - 4, &lengthField, sizeof lengthField);
    std::memcpy(first, bytes.data(), bytes.size());
    data_ = first;
    // Candidates get the string read-only, so a write into it faults too.
    if (mprotect(usableStart_, static_cast<std::size_t>(usableEnd_ - usableStart_), PROT_READ) != 0)
        throw std::system_error(errno, std::generic_category(), "mprotect");
}

PageFencedString::PageFencedString(PageFencedString&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)), mappingSize_(std::exchange(other.mappingSize_, 0)),
      usableStart_(other.usableStart_), usableEnd_(other.usableEnd_), data_(other.data_) {}

PageFencedString::~PageFencedString() {
    if (mapping_)
        munmap(mapping_, mappingSize_);
}

} // namespace glyphtrace
