#pragma once
// glyphtrace-results' command line read into what it asks for.

#include "RunRows.h"
#include "RunSelection.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphtrace {

extern const char* const kResultsUsage;

class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TCommandLine {
    std::string Database; // a file's path or a PostgreSQL connection URI
    std::string Command;
    std::string Store;                  // push's target, pull's source
    std::vector<std::string> Files;     // import's
    std::vector<std::string> Names;     // merge-processors' two identities
    TRunSelection Selection;            // the runs and copies the command takes
    std::vector<TRunSelection> Sides;   // compare's two
    std::vector<std::string> SideTexts; // as given
    TGrouping Grouping = TGrouping::Processor;
    bool EveryVersion = false;
    bool FamiliesOnly = false;
    std::string Format = "text";
    std::optional<std::string> Output;
    bool Help = false;
    bool Version = false;
};

// Raises EUsage with what is wrong.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A compare side: "key=value" pairs joined by commas, keys run, processor, file, method, version, since,
// until and last ("processor=*_M85,version=1.0.4"). Raises EUsage.
TRunSelection ParseSide(const std::string& side);

} // namespace glyphtrace
