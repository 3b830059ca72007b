#pragma once
// Candidates from shared libraries: the user's candidates folder and every
// --candidates=PATH argument. Their rows join the registry after the built-in
// ones, before the ordering; nothing a library hands over is trusted.

#include <string>
#include <vector>

namespace glyphtrace {

// $XDG_DATA_HOME/GlyphtraceBV/candidates, by default ~/.local/share/GlyphtraceBV/candidates.
std::string CandidatesFolder();

// Loads the *.so files of the candidates folder, in file-name order, then the libraries that the
// arguments name, in their order, and registers every acceptable row. The refusals: one message
// each, naming the file and the reason, for a library refused whole or a row refused alone.
std::vector<std::string> LoadCandidateLibraries(const std::vector<std::string>& arguments);

// Loads one library as above; adds its refusals to `refusals`.
void LoadCandidateLibrary(const std::string& path, std::vector<std::string>& refusals);

} // namespace glyphtrace
