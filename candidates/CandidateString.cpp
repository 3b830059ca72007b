#include "CandidateString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace glyphtrace {

namespace {
constexpr std::int32_t kOwnedByOne = 1;
}

TCandidateString::TCandidateString(std::string_view bytes) {
    // The header's length field is a signed 32-bit number.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("candidate string too long");
    if (bytes.empty())
        return;
    Reserve(bytes.size());
    std::memcpy(block_ + kHeaderSize, bytes.data(), bytes.size());
    SetLengthField(static_cast<std::int32_t>(bytes.size()));
}

// Copying by bytes alone would turn a non-null empty string into a null one, so that form is
// rebuilt from its first byte.
TCandidateString::TCandidateString(const TCandidateString& other) : TCandidateString(other.Bytes()) {
    if (other.block_ && other.length_ == 0) // keep the non-null empty form
        *this = NonNullEmpty(other.block_[kHeaderSize]);
}

TCandidateString::TCandidateString(TCandidateString&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)) {}

// The parameter is already a copy or a moved value; after the swap its destructor frees the old
// block.
TCandidateString& TCandidateString::operator=(TCandidateString other) noexcept {
    std::swap(block_, other.block_);
    std::swap(capacity_, other.capacity_);
    std::swap(length_, other.length_);
    return *this;
}

TCandidateString::~TCandidateString() { std::free(block_); }

TCandidateString TCandidateString::NonNullEmpty(std::uint8_t firstByte) {
    TCandidateString s;
    s.Append(firstByte); // the byte and its zero byte stay; only the length field says 0
    s.length_ = 0;
    std::memcpy(s.block_ + 4, &s.length_, sizeof s.length_);
    return s;
}

std::int32_t TCandidateString::Length() const { return length_; }

std::string_view TCandidateString::Bytes() const {
    if (!block_)
        return {};
    return {reinterpret_cast<const char*>(block_ + kHeaderSize), static_cast<std::size_t>(length_)};
}

std::span<const std::uint8_t> TCandidateString::Block() const {
    if (!block_)
        return {};
    const auto bytes = static_cast<std::size_t>(std::max(length_, std::int32_t{1}));
    return {block_, kHeaderSize + bytes + 1};
}

std::uint8_t TCandidateString::operator[](std::int32_t position) const {
    if (position < 1 || position > length_)
        throw std::out_of_range("candidate string position out of range");
    return block_[kHeaderSize + position - 1];
}

void TCandidateString::Append(std::uint8_t byte) {
    // Also true for a string without a block, where both are 0. Capacity goes from 0 to 16, then
    // 32, so appends seldom reallocate.
    if (static_cast<std::size_t>(length_) == capacity_)
        Reserve(std::max<std::size_t>(16, capacity_ * 2));
    block_[kHeaderSize + length_] = byte;
    SetLengthField(length_ + 1);
}

void TCandidateString::Prepend(std::uint8_t byte) {
    // Append makes room first and may move the block, so the pointer is taken after it. For "ab"
    // and c the bytes go abc, aab, cab.
    Append(byte);
    std::uint8_t* bytes = block_ + kHeaderSize;
    std::memmove(bytes + 1, bytes, static_cast<std::size_t>(length_ - 1));
    bytes[0] = byte;
}

void TCandidateString::Set(std::int32_t position, std::uint8_t byte) {
    if (position < 1 || position > length_)
        throw std::out_of_range("candidate string position out of range");
    block_[kHeaderSize + position - 1] = byte;
}

void TCandidateString::Clear() { *this = TCandidateString(); }

void TCandidateString::Reserve(std::size_t byteCapacity) {
    // The block test matters for a request of 0 bytes, which must still allocate when there is no
    // block.
    if (byteCapacity <= capacity_ && block_)
        return;
    auto* grown = static_cast<std::uint8_t*>(std::realloc(block_, kHeaderSize + byteCapacity + 1));
    // A failed realloc leaves the old block valid and still owned, so the string is unchanged when
    // this throws.
    if (!grown)
        throw std::bad_alloc();
    if (!block_)
        std::memset(grown, 0, kHeaderSize + 1);
    block_ = grown;
    capacity_ = byteCapacity;
}

// Needs a block with room for length bytes; the extra byte from Reserve takes the closing zero.
void TCandidateString::SetLengthField(std::int32_t length) {
    length_ = length;
    std::memcpy(block_, &kOwnedByOne, sizeof kOwnedByOne);
    std::memcpy(block_ + 4, &length, sizeof length);
    block_[kHeaderSize + length] = 0;
}

} // namespace glyphtrace
