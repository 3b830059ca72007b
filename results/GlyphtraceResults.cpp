// glyphtrace-results: the results library's command-line program.

#include "FileSizeSignal.h"
#include "ResultsProgram.h"

#include <iostream>

int main(int argc, char** argv) {
    glyphtrace::LetWritesPastTheFileSizeLimitFail();
    return glyphtrace::RunResultsProgram(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
