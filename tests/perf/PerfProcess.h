#pragma once
// The start of a perf program: the process's floating-point state and fault guard as the
// program's main sets them, a fresh current and settings folder, and the registered copies.

#include "FaultGuard.h"
#include "FunctionRegistry.h"
#include "StartupSequence.h"
#include "X87Control.h"

#include <cstddef>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace glyphtrace {

// folderPattern: mkdtemp's form, changed in place into the folder's name. Keeps `copies` copies
// spread over the registry, every copy when 0 or more than there are. False without a folder.
inline bool StartPerfProcess(char* folderPattern, std::size_t copies) {
    SetProcessX87ControlWord();
    InstallFaultGuard();
    if (!mkdtemp(folderPattern) || chdir(folderPattern) != 0)
        return false;
    setenv("XDG_CONFIG_HOME", folderPattern, 1); // no settings file: every setting at its default
    InitialiseUnits();
    if (copies == 0 || copies >= FunctionEntries.size())
        return true;
    // Every k-th copy of the ordered registry: the families of every kind, each a different one.
    const std::size_t step = FunctionEntries.size() / copies;
    std::vector<TFunctionEntry> kept;
    for (std::size_t i = step / 2; i < FunctionEntries.size() && kept.size() < copies; i += step)
        kept.push_back(FunctionEntries[i]);
    FunctionEntries = kept;
    return true;
}

} // namespace glyphtrace
