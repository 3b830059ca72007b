#include "ReportRowFields.h"

#include "LocaleFormats.h"

#include <algorithm>
#include <vector>

namespace glyphtrace {

namespace {

// Empty fields are kept, so the count is one more than the separators: an empty text gives one
// empty field. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool IsAlignmentDigit(std::string_view field) {
    return field.size() == 1 && std::string_view("0123456789ABCDEF").find(field[0]) != std::string_view::npos;
}

bool IsVerdict(std::string_view field) { return field == "Passed" || field == "Failed"; }

} // namespace

std::string_view RowKindName(TRowKind kind) {
    switch (kind) {
    case TRowKind::Benchmark: return "benchmark";
    case TRowKind::FailedBenchmark: return "failed";
    case TRowKind::Validation: return "validation";
    case TRowKind::Alignment: return "alignment";
    case TRowKind::Other: break;
    }
    return "other";
}

// Searches through RowKindName, so the texts stand in one place. A new kind must be added to this
// list too, or its name is not recognised.
std::optional<TRowKind> RowKindNamed(std::string_view name) {
    for (const TRowKind kind :
         {TRowKind::Benchmark, TRowKind::FailedBenchmark, TRowKind::Validation, TRowKind::Alignment, TRowKind::Other})
        if (RowKindName(kind) == name)
            return kind;
    return std::nullopt;
}

TRowFields ReadRowFields(std::string_view row, std::string_view decimalSeparator) {
    const std::vector<std::string_view> fields = Split(row, '\t');
    TRowFields result;
    // The result for a row that fits no kind; a branch below replaces it as a whole when the row
    // is recognised.
    result.Name = std::string(row);
    if (fields.size() == 5 && IsAlignmentDigit(fields[1])) {
        const auto subBench1 = TextToNumber(fields[2], decimalSeparator);
        const auto subBench2 = TextToNumber(fields[3], decimalSeparator);
        const auto bench = TextToNumber(fields[4], decimalSeparator);
        // One unreadable number makes the whole row Other, so a Benchmark row has all three
        // scores.
        if (!subBench1 || !subBench2 || !bench)
            return result;
        result = {TRowKind::Benchmark, std::string(fields[0]), std::string(fields[1]), subBench1, subBench2, bench, {}};
    } else if (fields.size() == 5 && fields[1] == "Failed" &&
               std::all_of(fields.begin() + 2, fields.end(), [](std::string_view f) { return f == "9999"; })) {
        result = {TRowKind::FailedBenchmark, std::string(fields[0]), {}, {}, {}, {}, "Failed"};
    } else if (fields.size() == 3 && IsAlignmentDigit(fields[1]) && IsVerdict(fields[2])) {
        result = {TRowKind::Validation,  std::string(fields[0]), std::string(fields[1]), {}, {}, {},
                  std::string(fields[2])};
    } else if (fields.size() == 2 && IsAlignmentDigit(fields[1])) {
        result = {TRowKind::Alignment, std::string(fields[0]), std::string(fields[1]), {}, {}, {}, {}};
    }
    return result;
}

} // namespace glyphtrace
