#pragma once
// What the writer and the reader of the JSON export agree on.

#include <array>
#include <string_view>

namespace glyphtrace {

// The context key "program" holds this in every export of this program.
inline constexpr std::string_view kExportProgramMarker = "Glyphtrace B & V";
inline constexpr int kExportFormat = 1;

// The range a real score lies in, in milliseconds: a timed block of a microsecond to one of eleven days.
// A log's reader holds its scores to it too.
inline constexpr double kLowestScore = 0.001;
inline constexpr double kHighestScore = 1e9;

// An entry is named after its row's name, a slash and the part of the row it stands for.
struct TEntryKind {
    std::string_view Suffix;
    int Instance; // Google Benchmark's per_family_instance_index
};
inline constexpr TEntryKind kSubBench1Entry{"SubBench1", 0};
inline constexpr TEntryKind kSubBench2Entry{"SubBench2", 1};
inline constexpr TEntryKind kValidationEntry{"Validation", 2};
inline constexpr TEntryKind kAlignmentEntry{"AlignCheck", 3};
inline constexpr TEntryKind kOtherRowEntry{"Row", 4};

} // namespace glyphtrace
