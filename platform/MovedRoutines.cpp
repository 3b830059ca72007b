#include "MovedRoutines.h"

#include "ElfSections.h"
#include "PageProtection.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace glyphtrace {

namespace {

// Each routine's places lie in a window of its own, 64 KiB and the routine's length.
constexpr std::size_t kSpan = 65536;
// Successive places step 65 times 16 bytes: through the four positions in a 64-byte line in turn, and
// through every 16-byte slot of the span before the first comes again.
constexpr std::size_t kStep = std::size_t{65} * 16;
static_assert(kSpan / 16 == TMovedRoutines::kPlaces);

constexpr std::size_t kArenaSize = std::size_t{128} << 20;

// Within reach of the executable's code (it is not position-independent, and lies in the lowest
// gigabyte) for 32-bit displacements both ways.
unsigned char* ReserveArena() {
    for (std::uintptr_t address = std::uintptr_t{1} << 30; address + kArenaSize <= std::uintptr_t{1} << 31;
         address += kArenaSize) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the arena must lie at an address of our choosing
        void* const hint = reinterpret_cast<void*>(address);
        void* arena =
            mmap(hint, kArenaSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        if (arena == hint)
            return static_cast<unsigned char*>(arena);
        if (arena != MAP_FAILED)
            munmap(arena, kArenaSize); // an older kernel took the hint as a hint only
    }
    return nullptr;
}

bool IsPcRelative(std::uint32_t type) { return type == R_X86_64_PC32 || type == R_X86_64_PLT32; }

// Absolute references need no mending.
bool IsKnown(std::uint32_t type) {
    return IsPcRelative(type) || type == R_X86_64_32 || type == R_X86_64_32S || type == R_X86_64_64;
}

} // namespace

TMovedRoutines& TMovedRoutines::OfThisProcess() {
    static TMovedRoutines routines;
    return routines;
}

TMovedRoutines::TMovedRoutines() {
    TElfSections file("/proc/self/exe");
    const std::vector<Elf64_Shdr>& sections = file.Sections();
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type == SHT_SYMTAB && section.sh_entsize == sizeof(Elf64_Sym)) {
            const std::optional<std::vector<char>> symbols = file.Contents(section);
            for (std::size_t at = 0; symbols && at + sizeof(Elf64_Sym) <= symbols->size(); at += sizeof(Elf64_Sym)) {
                Elf64_Sym symbol;
                std::memcpy(&symbol, symbols->data() + at, sizeof symbol);
                if (ELF64_ST_TYPE(symbol.st_info) == STT_FUNC && symbol.st_value != 0 && symbol.st_size > 0)
                    functions_.emplace(symbol.st_value, symbol.st_size);
            }
        }
        const bool ofCode = section.sh_info < sections.size() && (sections[section.sh_info].sh_flags & SHF_EXECINSTR);
        if (section.sh_type == SHT_RELA && section.sh_entsize == sizeof(Elf64_Rela) && ofCode) {
            const std::optional<std::vector<char>> entries = file.Contents(section);
            for (std::size_t at = 0; entries && at + sizeof(Elf64_Rela) <= entries->size(); at += sizeof(Elf64_Rela)) {
                Elf64_Rela entry;
                std::memcpy(&entry, entries->data() + at, sizeof entry);
                relocations_.push_back({entry.r_offset, static_cast<std::uint32_t>(ELF64_R_TYPE(entry.r_info))});
            }
        }
    }
    std::sort(relocations_.begin(), relocations_.end(),
              [](const TRelocation& a, const TRelocation& b) { return a.Address < b.Address; });
}

std::vector<TMovedRoutines::TRelocation>::const_iterator
TMovedRoutines::FirstRelocationFrom(std::uintptr_t address) const {
    return std::lower_bound(relocations_.begin(), relocations_.end(), address,
                            [](const TRelocation& r, std::uintptr_t at) { return r.Address < at; });
}

bool TMovedRoutines::CanMove(std::uintptr_t start, std::size_t size) const {
    for (auto r = FirstRelocationFrom(start); r != relocations_.end() && r->Address < start + size; ++r)
        if (!IsKnown(r->Type) || (IsPcRelative(r->Type) && r->Address + 4 > start + size))
            return false;
    return true;
}

std::optional<TMovedRoutines::TWindow> TMovedRoutines::WindowFor(std::uintptr_t routine, std::size_t size) {
    const auto known = windows_.find(routine);
    if (known != windows_.end())
        return known->second;
    std::optional<TWindow> window;
    const std::size_t page = SystemPageSize();
    const std::size_t windowSize = (kSpan + size + 16 + page - 1) / page * page;
    if (CanMove(routine, size)) {
        if (!arenaTried_) {
            arena_ = ReserveArena();
            arenaTried_ = true;
        }
        if (arena_ != nullptr && kArenaSize - arenaUsed_ >= windowSize) {
            window = TWindow{arena_ + arenaUsed_, windowSize};
            arenaUsed_ += windowSize;
        }
    }
    windows_.emplace(routine, window);
    return window;
}

// The routine's bytes as they must lie at `moved`; none when a reference cannot reach its target from there.
std::optional<std::vector<unsigned char>> TMovedRoutines::MovedBytes(const void* routine, std::size_t size,
                                                                     std::uintptr_t moved) const {
    const auto* code = static_cast<const unsigned char*>(routine);
    const auto start = reinterpret_cast<std::uintptr_t>(routine);
    std::vector<unsigned char> bytes(code, code + size);
    for (auto r = FirstRelocationFrom(start); r != relocations_.end() && r->Address < start + size; ++r) {
        if (!IsPcRelative(r->Type))
            continue;
        // Every one is mended, also one into the routine itself: that reaches the original, which does the same.
        unsigned char* field = bytes.data() + (r->Address - start);
        std::int32_t displacement;
        std::memcpy(&displacement, field, sizeof displacement);
        const std::int64_t mended = displacement + static_cast<std::int64_t>(start) - static_cast<std::int64_t>(moved);
        displacement = static_cast<std::int32_t>(mended);
        if (displacement != mended)
            return std::nullopt;
        std::memcpy(field, &displacement, sizeof displacement);
    }
    return bytes;
}

const void* TMovedRoutines::Place(const void* routine, std::size_t placement) {
    const auto start = reinterpret_cast<std::uintptr_t>(routine);
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto function = functions_.find(start);
    if (function == functions_.end())
        return routine;
    const std::size_t size = function->second;
    const std::optional<TWindow> window = WindowFor(start, size);
    if (!window)
        return routine;
    unsigned char* moved = window->Start + (placement % kPlaces) * kStep % kSpan + (start & 15);
    const std::optional<std::vector<unsigned char>> bytes =
        MovedBytes(routine, size, reinterpret_cast<std::uintptr_t>(moved));
    // Writable or executable, never both.
    if (!bytes || mprotect(window->Start, window->Size, PROT_READ | PROT_WRITE) != 0)
        return routine;
    std::memcpy(moved, bytes->data(), size);
    return mprotect(window->Start, window->Size, PROT_READ | PROT_EXEC) == 0 ? moved : routine;
}

} // namespace glyphtrace
