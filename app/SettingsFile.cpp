#include "SettingsFile.h"

#include <exception>

namespace glyphtrace {

TSettingsReading ReadSettingsFile(const std::string& fileName) {
    try {
        return {TProfile::Load(fileName), {}};
    } catch (const std::exception& error) {
        return {TProfile(), std::string(error.what()) + ". The settings are the defaults for this run"};
    }
}

} // namespace glyphtrace
