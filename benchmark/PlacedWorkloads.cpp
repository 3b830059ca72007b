#include "PlacedWorkloads.h"

#include <cstring>
#include <new>

namespace glyphtrace {

namespace {

constexpr std::size_t kPageSize = 4096;
// Each string's block starts 16-aligned, as the heap's blocks do, so a copy sees the alignments it
// sees there. The last one is followed by room that a copy reading whole 16 bytes may touch.
constexpr std::size_t kBlockAlignment = 16;
constexpr std::size_t kRoomAfter = 64;

std::size_t Aligned(std::size_t offset) { return (offset + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment; }

} // namespace

TPlacedWorkloads::TPlacedWorkloads(const std::vector<TSubBench1Entry>& subBench1Table,
                                   const std::vector<TCandidateString>& subBench2Strings) {
    std::vector<const TCandidateString*> strings;
    strings.reserve(subBench1Table.size() + subBench2Strings.size());
    for (const TSubBench1Entry& entry : subBench1Table)
        strings.push_back(&entry.S);
    for (const TCandidateString& string : subBench2Strings)
        strings.push_back(&string);
    std::size_t size = 0;
    for (const TCandidateString* string : strings)
        size = Aligned(size + string->Block().size());
    size = (size + kRoomAfter + kPageSize - 1) / kPageSize * kPageSize;
    storage_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kPageSize, size)));
    if (!storage_)
        throw std::bad_alloc();
    std::memset(storage_.get(), 0, size);
    std::vector<const std::uint8_t*> data;
    data.reserve(strings.size());
    std::size_t offset = 0;
    for (const TCandidateString* string : strings) {
        const std::span<const std::uint8_t> block = string->Block();
        if (block.empty()) {
            data.push_back(nullptr);
            continue;
        }
        std::memcpy(storage_.get() + offset, block.data(), block.size());
        data.push_back(storage_.get() + offset + TCandidateString::kHeaderSize);
        offset = Aligned(offset + block.size());
    }
    for (std::size_t i = 0; i < subBench1Table.size(); ++i)
        subBench1Calls_.push_back({data[i], subBench1Table[i].SearchChar});
    subBench2Strings_.assign(data.begin() + static_cast<std::ptrdiff_t>(subBench1Table.size()), data.end());
}

} // namespace glyphtrace
