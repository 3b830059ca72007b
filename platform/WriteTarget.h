#pragma once
// Where a write of a path lands. A symbolic link, or a chain of them, is followed to the file it names
// (which need not exist yet), but only as the kernel's protected links would follow it: in a sticky
// folder that everybody may write (such as /tmp), only a link of this user or of the folder's owner.
// Anybody may plant a link there, to any file, so following it would let them choose the file.

#include <string>

namespace glyphtrace {

struct TWriteTarget {
    std::string File; // the file the write lands on
    // Why no write may land there, as a sentence ("It is a link owned by another user, ...", "It is a
    // device", "It is a FIFO"); empty when one may. A folder is no problem here: no write opens one.
    std::string Problem;
};

TWriteTarget WriteTargetOf(const std::string& path);

} // namespace glyphtrace
