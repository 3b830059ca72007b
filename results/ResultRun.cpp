#include "ResultRun.h"

#include <charconv>

namespace glyphtrace {

std::string_view RunSourceName(TRunSource source) {
    switch (source) {
    case TRunSource::BenchmarkLog: return "benchmark log";
    case TRunSource::ValidationLog: return "validation log";
    case TRunSource::Export: break;
    }
    return "export";
}

namespace {

std::string ShortestText(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

} // namespace

std::string RunContentKey(const TResultRun& run) {
    // The processor, the version and the rows, joined by characters no field holds. The date and the
    // other header texts stay out: a log writes its date in the user's format and an export in ISO 8601,
    // so the export that switch J writes beside a log block is that block's run again. The file's name
    // stays out too, so a copy of a log under another name adds nothing.
    std::string key = run.ProcessorIdentity + "\n" + run.ProgramVersion;
    for (const TResultRow& row : run.Rows) {
        key.append(1, '\n').append(RowKindName(row.Kind)).append(1, '\t').append(row.Name);
        key.append(1, '\t').append(row.AlignmentDigit).append(1, '\t').append(row.Verdict);
        for (const auto& score : {row.SubBench1, row.SubBench2, row.Bench})
            key.append(1, '\t').append(score ? ShortestText(*score) : std::string("-"));
    }
    return key;
}

} // namespace glyphtrace
