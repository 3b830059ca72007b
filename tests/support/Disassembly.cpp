#include "Disassembly.h"

#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>
#include <unistd.h>

namespace glyphtrace {

namespace {

std::string ThisProgram() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        throw std::runtime_error("cannot find the test program's own file");
    return std::string(path, static_cast<std::size_t>(n));
}

std::string Run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        throw std::runtime_error("cannot run: " + command);
    std::string output;
    char buffer[4096];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, n);
    return output;
}

} // namespace

std::vector<std::string> NormalisedInstructions(const std::string& symbol) {
    const std::string output =
        Run("objdump -d --no-show-raw-insn -M intel --disassemble='" + symbol + "' '" + ThisProgram() + "' 2>&1");
    static const std::regex instructionLine(R"(^\s*[0-9a-f]+:\s+(.*)$)");
    static const std::regex ripDisplacement(R"(\[rip[+-]0x[0-9a-f]+\])");
    static const std::regex commentAddress(R"(#\s*[0-9a-f]+ <)");
    std::vector<std::string> instructions;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        std::smatch match;
        if (!std::regex_match(line, match, instructionLine))
            continue;
        std::string text = match[1];
        text = std::regex_replace(text, std::regex("[0-9a-f]+ <" + symbol + R"((\+0x[0-9a-f]+)?>)"), "<$1>");
        text = std::regex_replace(text, ripDisplacement, "[rip+X]");
        text = std::regex_replace(text, commentAddress, "# <");
        instructions.push_back(text);
    }
    return instructions;
}

} // namespace glyphtrace
