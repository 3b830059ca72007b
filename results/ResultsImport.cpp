#include "ResultsImport.h"

#include "ExportFileReader.h"
#include "ImportRefusal.h"
#include "InputFile.h"
#include "LogFileReader.h"
#include "ResultsJson.h"
#include "WholeFileRead.h"

#include <cerrno>
#include <cstring>

namespace glyphtrace {

namespace {

// Far above a log of ten thousand blocks of every copy (about 60 MiB); an export is capped lower
// (kMaxExportBytes), as it is read whole.
constexpr std::size_t kMaxResultFileBytes = std::size_t{1024} << 20;
constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

// A result file read a piece at a time, up to kMaxResultFileBytes.
class TFileChunks final : public TChunkSource {
public:
    TFileChunks(const std::string& fileName, TInputFile& input)
        : fileName_(fileName), input_(input), buffer_(kChunkBytes, '\0') {
        if (input_.Size() > kMaxResultFileBytes)
            RefuseTooLarge();
    }

    std::string_view Next() override {
        const ssize_t length = input_.Read(buffer_.data(), buffer_.size());
        if (length < 0)
            Refuse(std::strerror(errno));
        read_ += static_cast<std::size_t>(length);
        if (read_ > kMaxResultFileBytes) // one that grows while it is read
            RefuseTooLarge();
        return std::string_view(buffer_.data(), static_cast<std::size_t>(length));
    }

    void Rewind() override {
        if (!input_.Rewind())
            Refuse(std::strerror(errno));
        read_ = 0;
    }

private:
    [[noreturn]] void Refuse(const std::string& problem) const {
        throw EImportRefused(fileName_, 0, "cannot be read: " + problem);
    }
    [[noreturn]] void RefuseTooLarge() const {
        Refuse("It holds more than " + std::to_string(kMaxResultFileBytes >> 20) + " MiB");
    }

    const std::string& fileName_;
    TInputFile& input_;
    std::string buffer_;
    std::size_t read_ = 0;
};

// An editor may have saved an export with a UTF-8 byte order mark in front, which JSON passes over too.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsExport(TChunkSource& chunks) {
    bool start = true;
    for (std::string_view chunk = chunks.Next(); !chunk.empty(); chunk = chunks.Next(), start = false) {
        if (start && chunk.starts_with(kByteOrderMark))
            chunk.remove_prefix(kByteOrderMark.size());
        if (const std::size_t first = chunk.find_first_not_of(" \t\r\n"); first != std::string_view::npos)
            return chunk[first] == '{';
    }
    return false;
}

} // namespace

void ReadResultFile(const std::string& fileName, const TRunSink& take) {
    TInputFile input(fileName);
    if (input.Error() == EISDIR)
        throw EImportRefused(fileName, 0, "is a folder, not a file");
    if (!input.IsOpen())
        throw EImportRefused(fileName, 0, "cannot be read: " + input.Problem());
    TFileChunks chunks(fileName, input);
    if (!IsExport(chunks)) {
        chunks.Rewind();
        ReadLogRuns(fileName, chunks, take);
        return;
    }
    TWholeFile file = ReadWholeFile(input, kMaxExportBytes);
    if (file.Error != 0)
        throw EImportRefused(fileName, 0, "cannot be read: " + file.Problem);
    take(ReadExportRun(fileName, file.Content));
}

std::vector<TResultRun> ReadResultFile(const std::string& fileName) {
    std::vector<TResultRun> runs;
    ReadResultFile(fileName, [&](TResultRun&& run) { runs.push_back(std::move(run)); });
    return runs;
}

TImportCount StoreRuns(TResultsDatabase& database, const std::vector<TResultRun>& runs) {
    const TUncheckedForeignKeys unchecked(database.Connection());
    TWriteTransaction transaction(database.Connection());
    TRunStore store(database.Connection());
    for (const TResultRun& run : runs)
        store.Store(run);
    transaction.Commit();
    return store.Count();
}

TImportCount ImportResultFile(TResultsDatabase& database, const std::string& fileName) {
    const TUncheckedForeignKeys unchecked(database.Connection());
    TWriteTransaction transaction(database.Connection());
    TRunStore store(database.Connection());
    ReadResultFile(fileName, [&](TResultRun&& run) { store.Store(run); });
    transaction.Commit();
    return store.Count();
}

} // namespace glyphtrace
