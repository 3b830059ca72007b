#include "CandidateLibraries.h"

#include "CandidateNames.h"
#include "CommandLineSwitches.h"
#include "FaultGuard.h"
#include "FolderListing.h"
#include "FunctionRegistry.h"
#include "GlyphtraceCandidateLibrary.h"
#include "OneLineText.h"
#include "SharedLibrary.h"
#include "UserFolders.h"

#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <unordered_set>

namespace glyphtrace {

namespace {

// Why a library is refused whole.
class ELibraryRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A library's list and names may point anywhere, and its list function is its own code: every
// read of them and the call run guarded, so a bad pointer refuses the library, not the program.
// The guarded parts only read; the copies are made outside them.
struct TCopiedRow {
    std::optional<std::string> Name; // none for a null pointer or a name too long to copy
    bool NameTooLong = false;
    TGlyphtraceFunction Entry = nullptr;
};

TCopiedRow CopyRow(const TGlyphtraceCandidateRow* row) {
    struct TRawRow {
        const char* Name;
        std::size_t Length;
        TGlyphtraceFunction Entry;
    };
    const TRawRow raw = Guarded([row] {
        const char* name = row->Name;
        return TRawRow{name, name ? strnlen(name, kMaxCandidateNameLength + 1) : 0, row->Entry};
    });
    TCopiedRow copy;
    copy.Entry = raw.Entry;
    copy.NameTooLong = raw.Length > kMaxCandidateNameLength;
    if (raw.Name && !copy.NameTooLong)
        copy.Name.emplace(raw.Name, raw.Length);
    return copy;
}

// The name in quotes, a control character written as \xNN so that each refusal stays one line.
std::string Quoted(const std::string& name) {
    std::string quoted(1, '\''); // appended to, since GCC 12 warns falsely about "'" + text in the release build
    quoted += WithControlBytesEscaped(name);
    quoted += '\'';
    return quoted;
}

std::optional<std::string> RowFault(const TCopiedRow& row, const std::unordered_set<std::string>& registered) {
    if (row.NameTooLong)
        return "the name is longer than " + std::to_string(kMaxCandidateNameLength) + " bytes";
    if (!row.Name)
        return std::string("the row has no name");
    if (auto fault = CandidateNameFault(*row.Name))
        return Quoted(*row.Name) + ": " + *fault;
    if (registered.contains(*row.Name))
        return Quoted(*row.Name) + ": the name is already registered";
    if (!row.Entry)
        return Quoted(*row.Name) + ": the entry point is null";
    return std::nullopt;
}

// The library's list as it hands it over; throws ELibraryRefused when it refuses the library whole.
TGlyphtraceCandidateList ListOf(TSharedLibrary library) {
    const std::string listName = GLYPHTRACE_CANDIDATE_LIST_SYMBOL;
    const auto listFunction =
        reinterpret_cast<TGlyphtraceCandidateListFunction>(SharedLibrarySymbol(library, listName.c_str()));
    if (!listFunction)
        throw ELibraryRefused("it exports no function " + listName);
    const TGlyphtraceCandidateList* list = nullptr;
    try {
        list = Guarded([listFunction] { return listFunction(); });
    } catch (const std::exception& error) { // a fault, the time limit, or the library's own exception
        throw ELibraryRefused(listName + " failed: " + error.what());
    } catch (...) {
        throw ELibraryRefused(listName + " failed with an exception");
    }
    if (!list)
        throw ELibraryRefused(listName + " returned no list");
    TGlyphtraceCandidateList copy{};
    try {
        copy = Guarded([list] { return *list; });
    } catch (const EProcessorFault& error) {
        throw ELibraryRefused(std::string("its list cannot be read: ") + error.what());
    }
    if (copy.InterfaceVersion != GLYPHTRACE_CANDIDATE_INTERFACE_VERSION)
        throw ELibraryRefused("it was built for interface version " + std::to_string(copy.InterfaceVersion) +
                              ", this program has version " + std::to_string(GLYPHTRACE_CANDIDATE_INTERFACE_VERSION));
    if (copy.Count < 0 || copy.Count > GLYPHTRACE_CANDIDATE_MAX_ROWS)
        throw ELibraryRefused("its list has " + std::to_string(copy.Count) + " rows; from 0 to " +
                              std::to_string(GLYPHTRACE_CANDIDATE_MAX_ROWS) + " are allowed");
    if (copy.Count > 0 && !copy.Rows)
        throw ELibraryRefused("its list has " + std::to_string(copy.Count) + " rows but no row table");
    return copy;
}

} // namespace

std::string CandidatesFolder() { return DataHomeFolder() + "/GlyphtraceBV/candidates"; }

void LoadCandidateLibrary(const std::string& path, std::vector<std::string>& refusals) {
    TGlyphtraceCandidateList list{};
    try {
        list = ListOf(OpenSharedLibrary(path));
    } catch (const std::exception& error) {
        refusals.push_back(path + ": refused: " + error.what());
        return;
    }
    std::unordered_set<std::string> registered;
    for (const auto& entry : FunctionEntries)
        registered.insert(entry.Name);
    for (std::int32_t i = 0; i < list.Count; ++i) {
        std::optional<std::string> fault;
        TCopiedRow row;
        try {
            row = CopyRow(list.Rows + i);
            fault = RowFault(row, registered);
        } catch (const std::exception& error) {
            fault = std::string("the row cannot be read: ") + error.what();
        }
        if (fault) {
            refusals.push_back(path + ": row " + std::to_string(i + 1) + " refused: " + *fault);
            continue;
        }
        RegisterFunction(*row.Name, row.Entry);
        registered.insert(*row.Name);
    }
}

std::vector<std::string> LoadCandidateLibraries(const std::vector<std::string>& arguments) {
    std::vector<std::string> refusals;
    std::vector<std::string> paths;
    const std::string folder = CandidatesFolder();
    try {
        paths = FilesEndingWith(folder, ".so");
    } catch (const std::exception& error) {
        refusals.push_back(folder + ": cannot be read: " + error.what());
    }
    for (const auto& path : CandidatesArguments(arguments))
        paths.push_back(path);
    for (const auto& path : paths)
        LoadCandidateLibrary(path, refusals);
    return refusals;
}

} // namespace glyphtrace
