#pragma once
// A candidate string laid out against an inaccessible page, so that a read
// the contract forbids faults instead of passing unnoticed. The string's
// pages are read-only once it is laid, so that any write faults as well.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glyphtrace {

class PageFencedString {
public:
    // The last byte lies `readableAfter` bytes before an inaccessible page; the readable
    // bytes after it are 0 (the first of them is the zero byte every harness string has).
    static PageFencedString AgainstEnd(std::string_view bytes, std::size_t readableAfter);
    // The reference count starts `readableBefore` bytes after an inaccessible page.
    static PageFencedString AgainstStart(std::string_view bytes, std::size_t readableBefore);
    // A non-null string whose length field is 0, first byte `firstByte`, right before a page.
    static PageFencedString NonNullEmpty(std::uint8_t firstByte);

    PageFencedString(PageFencedString&& other) noexcept;
    PageFencedString(const PageFencedString&) = delete;
    PageFencedString& operator=(const PageFencedString&) = delete;
    ~PageFencedString();

    const std::uint8_t* Data() const { return data_; }

private:
    PageFencedString(std::size_t bytesNeeded);
    void Lay(std::uint8_t* first, std::string_view bytes, std::int32_t lengthField);

    std::uint8_t* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
    std::uint8_t* usableStart_ = nullptr; // first byte after the front fence page
    std::uint8_t* usableEnd_ = nullptr;   // first byte of the rear fence page
    const std::uint8_t* data_ = nullptr;
};

} // namespace glyphtrace
