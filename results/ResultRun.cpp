#include "ResultRun.h"

#include "ImportRefusal.h"

#include <algorithm>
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

// A text of the key that holds a control character is refused, not escaped: without one, the newlines
// and tabs that join the texts cannot be told apart from the texts, and the keys that earlier versions
// stored (of the same join) stay valid. The character's code, or -1 when there is none.
int ControlCharacter(std::string_view text) {
    const auto control = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return control == text.end() ? -1 : static_cast<unsigned char>(*control);
}

void CheckKeyedTexts(const TResultRun& run) {
    const auto refuse = [&](const std::string& where, int control) {
        throw EImportRefused(run.FileName, run.FirstLine,
                             where + " holds the control character " + std::to_string(control) +
                                 ", which no text that tells runs apart may hold");
    };
    for (const auto& [where, text] : {std::pair{"the processor identity", &run.ProcessorIdentity},
                                      std::pair{"the program version", &run.ProgramVersion}})
        if (const int control = ControlCharacter(*text); control >= 0)
            refuse(where, control);
    for (std::size_t i = 0; i < run.Rows.size(); ++i) {
        const TResultRow& row = run.Rows[i];
        for (const auto& [what, text] :
             {std::pair{"name", &row.Name}, std::pair{"alignment digit", &row.AlignmentDigit},
              std::pair{"verdict", &row.Verdict}})
            if (const int control = ControlCharacter(*text); control >= 0)
                refuse("row " + std::to_string(i + 1) + ": its " + what, control);
    }
}

} // namespace

std::string RunContentKey(const TResultRun& run) {
    CheckKeyedTexts(run);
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
