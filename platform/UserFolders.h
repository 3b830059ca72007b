#pragma once
// The user's base folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME, or their
// defaults under the home folder when unset or empty.

#include <string>

namespace glyphtrace {

// $XDG_CONFIG_HOME, or ~/.config.
std::string ConfigHomeFolder();
// $XDG_DATA_HOME, or ~/.local/share.
std::string DataHomeFolder();

} // namespace glyphtrace
