#pragma once
// A routine's machine code run from other addresses: the same bytes at the same address modulo 16,
// with the references that point out of it (calls, jumps, data) mended to reach what they reached.
// How fast a loop runs can depend on more of its address than the alignment it is named for (which
// predictor and fetch entries its branches share), and that part is an accident of the build; a
// measurement that runs the code from many places samples it instead of inheriting one build's.
// The executable keeps its relocations (linked with --emit-relocs): they say which bytes to mend.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace glyphtrace {

class TMovedRoutines {
public:
    // Reads the running executable's function symbols and relocations, once.
    static TMovedRoutines& OfThisProcess();

    // The routine's code at its `placement`th place: the same place in every process of one build.
    // The routine itself when its code cannot be moved: not a function of the executable (a loaded
    // library's), or a reference it cannot mend. Placing a routine makes all its places briefly not
    // executable and overwrites its last: only the thread that places a routine runs it from there.
    const void* Place(const void* routine, std::size_t placement);
    // The same for a function, as a function of the same type.
    template <class Function>
    Function PlaceFunction(Function routine, std::size_t placement) {
        return reinterpret_cast<Function>(const_cast<void*>(Place(reinterpret_cast<const void*>(routine), placement)));
    }

    // The places a routine takes turns over; their addresses differ from bit 4 to bit 15.
    static constexpr std::size_t kPlaces = 4096;

private:
    struct TRelocation {
        std::uintptr_t Address;
        std::uint32_t Type;
    };
    struct TWindow {
        unsigned char* Start;
        std::size_t Size;
    };

    TMovedRoutines();
    std::vector<TRelocation>::const_iterator FirstRelocationFrom(std::uintptr_t address) const;
    bool CanMove(std::uintptr_t start, std::size_t size) const;
    std::optional<std::vector<unsigned char>> MovedBytes(const void* routine, std::size_t size,
                                                         std::uintptr_t moved) const;
    std::optional<TWindow> WindowFor(std::uintptr_t routine, std::size_t size);

    std::mutex mutex_;
    std::map<std::uintptr_t, std::size_t> functions_; // start, size
    std::vector<TRelocation> relocations_;            // in the executable's code, by address
    std::map<std::uintptr_t, std::optional<TWindow>> windows_;
    unsigned char* arena_ = nullptr; // reserved near the executable, carved into windows
    std::size_t arenaUsed_ = 0;
    bool arenaTried_ = false;
};

} // namespace glyphtrace
