#include "ReportRows.h"

#include "TextScanning.h"

#include <cstdint>

std::string_view RowName(std::string_view row) {
    const int tab = PlainCharPos('\t', row);
    return row.substr(0, tab == 0 ? 0 : static_cast<std::size_t>(tab - 1));
}

std::string_view RowLastColumn(std::string_view row) {
    const std::size_t tab = row.rfind('\t');
    return tab == std::string_view::npos ? row : row.substr(tab + 1);
}

char AlignmentDigit(const void* entryPoint) {
    return "0123456789ABCDEF"[reinterpret_cast<std::uintptr_t>(entryPoint) % 16];
}

std::string ValidationRow(std::string_view name, char alignmentDigit, bool passed) {
    std::string row(name);
    row.append(1, '\t').append(1, alignmentDigit).append(1, '\t').append(passed ? "Passed" : "Failed");
    return row;
}
