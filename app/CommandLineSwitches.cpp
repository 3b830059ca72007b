/*
 * Picks switches and library paths out of the argument list, each function scanning the whole list
 * on its own.
 */
#include "CommandLineSwitches.h"

#include <cctype>
#include <string_view>

namespace glyphtrace {

bool HasSwitch(const std::vector<std::string>& arguments, char letter) {
    // The cast matters because toupper is undefined for negative char values.
    const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
    // Exactly two characters count, so "-ab" matches neither letter.
    for (const auto& argument : arguments)
        if (argument.size() == 2 && (argument[0] == '-' || argument[0] == '/') && upper(argument[1]) == upper(letter))
            return true;
    return false;
}

std::vector<std::string> CandidatesArguments(const std::vector<std::string>& arguments) {
    const std::string_view prefix = kCandidatesArgument;
    std::vector<std::string> paths;
    for (const auto& argument : arguments)
        if (argument.starts_with(prefix))
            paths.push_back(argument.substr(prefix.size()));
    return paths;
}

} // namespace glyphtrace
