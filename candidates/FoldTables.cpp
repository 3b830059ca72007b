/*
 * Builds three 256-entry tables that map a byte to its ASCII upper case, two in static storage and
 * one on the heap. The heap table is null until its builder runs and again after its release.
 */
#include "GlyphtraceCandidates.h"
#include "GlyphtraceRefUnit.h"

#include <new>
#include <string>

uint8_t* QrvDynFoldTable = nullptr;
uint8_t QrvFoldTable[256];
uint8_t RskFoldTable[256];

namespace {
// String upper-casing that touches a-z only, as QrvDynFoldTable's builder requires.
std::string AsciiUpperCaseString(std::string text) {
    for (auto& ch : text)
        ch = static_cast<char>(AsciiUpperCase(static_cast<std::uint8_t>(ch)));
    return text;
}
} // namespace

extern "C" void BuildQrvDynFoldTable(void) {
    // A rebuild reuses the allocation, so pointers to the table stay valid.
    if (!QrvDynFoldTable)
        QrvDynFoldTable = new std::uint8_t[256];
    for (int i = 0; i < 256; ++i)
        QrvDynFoldTable[i] = static_cast<std::uint8_t>(AsciiUpperCaseString(std::string(1, static_cast<char>(i)))[0]);
}

extern "C" void BuildQrvFoldTable(void) {
    // Entry 97 becomes 65; bytes outside 97 to 122 map to themselves.
    for (int i = 0; i < 256; ++i)
        QrvFoldTable[i] = static_cast<std::uint8_t>((i >= 97 && i <= 122) ? i - 32 : i);
}

extern "C" void BuildRskFoldTable(void) {
    for (int i = 0; i < 256; ++i)
        RskFoldTable[i] = AsciiUpperCase(static_cast<std::uint8_t>(i));
}

extern "C" void ReleaseQrvDynFoldTable(void) {
    delete[] QrvDynFoldTable;
    // Resetting to null makes a second release harmless and lets a later build allocate again.
    QrvDynFoldTable = nullptr;
}

extern "C" void GlyphtraceBuildFoldTables(void) {
    BuildQrvDynFoldTable();
    BuildQrvFoldTable();
    BuildRskFoldTable();
}
