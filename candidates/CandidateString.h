#pragma once
// Owner of one candidate string: [reference count][length][bytes][0].
// Candidates see only Data(); the harness grows strings in place.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyphtrace {

class TCandidateString {
public:
    TCandidateString() = default;
    explicit TCandidateString(std::string_view bytes);
    TCandidateString(const TCandidateString& other);
    TCandidateString(TCandidateString&& other) noexcept;
    TCandidateString& operator=(TCandidateString other) noexcept;
    ~TCandidateString();

    // A non-null string whose length field is 0 while its first byte is still firstByte.
    static TCandidateString NonNullEmpty(std::uint8_t firstByte);

    // What a candidate receives: null for the empty string (unless made by NonNullEmpty).
    const std::uint8_t* Data() const { return block_ ? block_ + kHeaderSize : nullptr; }
    std::int32_t Length() const;
    std::string_view Bytes() const;
    std::uint8_t operator[](std::int32_t position) const; // 1-based
    // What lies around Data() for a candidate to read: the header, the bytes and the zero byte (a
    // non-null empty string's first byte too); empty for the null string. A copy of it is the same string.
    std::span<const std::uint8_t> Block() const;
    static constexpr std::size_t kHeaderSize = 8; // before Data()

    void Append(std::uint8_t byte); // amortised constant time
    void Prepend(std::uint8_t byte);
    void Set(std::int32_t position, std::uint8_t byte); // 1-based
    void Clear();

private:
    void Reserve(std::size_t byteCapacity);
    void SetLengthField(std::int32_t length);

    std::uint8_t* block_ = nullptr; // header + bytes + zero byte
    std::size_t capacity_ = 0;      // bytes the block can hold, zero byte excluded
    std::int32_t length_ = 0;
};

} // namespace glyphtrace
