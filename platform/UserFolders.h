#pragma once
// The user's base folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME, or their
// defaults under the home folder when unset or empty; and the user's name.

#include <string>

namespace glyphtrace {

// $XDG_CONFIG_HOME, or ~/.config.
std::string ConfigHomeFolder();
// $XDG_DATA_HOME, or ~/.local/share.
std::string DataHomeFolder();
// The login name of the user the program runs as, or "uid <n>" where it has none.
std::string UserName();

} // namespace glyphtrace
