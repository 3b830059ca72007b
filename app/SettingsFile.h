#pragma once
// The settings file, read once at start-up: the program's main block needs the call time limit before
// the candidate libraries load, and the window everything else once it exists.

#include "ProfileFile.h"

#include <string>

namespace glyphtrace {

struct TSettingsReading {
    TProfile Profile;    // empty when the file could not be read: the defaults hold
    std::string Problem; // why it could not be read, naming it; empty when it was read or is not there
};

TSettingsReading ReadSettingsFile(const std::string& fileName);

} // namespace glyphtrace
