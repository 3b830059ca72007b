#pragma once
// Reads a validation or benchmark log as this program writes it: blocks of two header lines, the
// report rows and an empty line, in a file whose name carries the processor identity.

#include "ResultRun.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// A log's bytes in pieces, read twice: once to find out that it is text and how it is encoded, once
// for its blocks.
class TChunkSource {
public:
    virtual ~TChunkSource() = default;
    // The next piece; empty at the end.
    virtual std::string_view Next() = 0;
    // Back to the first piece.
    virtual void Rewind() = 0;
};

// Every block of the log, one run each, from its name and content. The processor identity is the
// name's part after "_Benchmark_" or "_Validation_" (no block holds it), without a copy mark that a
// browser or file manager adds (" (1)", " - Copy"): a copy of a log is the same processor, and its
// blocks add nothing. The block's own header, not the name, gives the program version. handed to `take` as soon as the
// block's empty line is read: the memory taken is one block's, whatever the log's size. Raises
// EImportRefused naming the line at fault: a name that is no log's, a byte that text never holds, a
// line or block far longer than this program writes, a block cut short or without rows, a row of
// another column count or of no known kind, a score that is no number. Scores written with a comma
// as decimal mark (another user's locale) read as with a point. A UTF-8 byte order mark in front is
// passed over, and a last block whose rows all ended but whose empty line was lost is taken whole.
void ReadLogRuns(const std::string& fileName, TChunkSource& source, const TRunSink& take);
// The same for a log's content in memory: all of the log, or its part from line `firstLine` on.
std::vector<TResultRun> ReadLogRuns(const std::string& fileName, const std::string& content, int firstLine = 1);

} // namespace glyphtrace
