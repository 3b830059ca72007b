#include "ResultsCsv.h"

#include "TextFiles.h"

#include <charconv>
#include <optional>
#include <system_error>

namespace glyphtrace {

namespace {

// The columns stand in the order in which ResultsCsvLines appends the fields; change both
// together.
constexpr const char* kCsvHeader = "Kind,Name,Alignment,SubBench1,SubBench2,Bench,Verdict";

// The shortest fixed-point text that reads back as the same number, with a point when it has decimals.
std::string NumberField(const std::optional<double>& number) {
    // A row without this score gets an empty field, so its later columns stay under their
    // captions.
    if (!number)
        return {};
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, *number, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// A spreadsheet takes a field that starts like this for a formula, which may run a command. A field
// that is a number, such as -5, is no formula and stays a number.
bool ReadsAsFormula(std::string_view text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return false;
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error != std::errc() || end != text.data() + text.size();
}

} // namespace

std::string CsvField(std::string_view text) {
    const bool formula = ReadsAsFormula(text);
    const bool quoted = formula || text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted)
        return std::string(text);
    std::string field = formula ? "\"'" : "\"";
    for (const char c : text) {
        if (c == '"')
            field += '"';
        field += c;
    }
    return field + '"';
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

std::vector<std::string> ResultsCsvLines(const std::vector<TReportRow>& rows) {
    std::vector<std::string> lines{kCsvHeader};
    for (const TReportRow& row : rows) {
        const TRowFields& fields = row.Fields;
        std::string line = CsvField(RowKindName(fields.Kind));
        for (const std::string& field : {fields.Name, fields.AlignmentDigit, NumberField(fields.SubBench1),
                                         NumberField(fields.SubBench2), NumberField(fields.Bench), fields.Verdict})
            line.append(1, ',').append(CsvField(field));
        lines.push_back(std::move(line));
    }
    return lines;
}

void WriteResultsCsv(const std::string& fileName, const std::vector<TReportRow>& rows) {
    WriteTextLines(fileName, ResultsCsvLines(rows));
}

} // namespace glyphtrace
