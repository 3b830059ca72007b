#include "ModuleFileName.h"

#include "OsError.h"

#include <unistd.h>

#include <vector>

namespace glyphtrace {

std::string ProgramFileName() {
    std::vector<char> name(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", name.data(), name.size());
        if (length < 0)
            RaiseLastOsError();
        if (static_cast<std::size_t>(length) < name.size())
            return std::string(name.data(), static_cast<std::size_t>(length));
        name.resize(name.size() * 2); // the name may have been cut: try a larger buffer
    }
}

} // namespace glyphtrace
