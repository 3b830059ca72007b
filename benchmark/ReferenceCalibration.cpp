/*
 * Keeps the reference routine's two scores in a profile file, one section per host name, with the
 * date and the processor they belong to. Numbers pass through NumberText on the way out and
 * PositiveNumber on the way in. A calibration is returned only when both scores are usable and the
 * stored processor matches the caller's.
 */
#include "ReferenceCalibration.h"

#include "ProfileFile.h"

#include <charconv>
#include <cmath>

namespace glyphtrace {

namespace {

constexpr const char* kSubBench1Key = "ReferenceSubBench1";
constexpr const char* kSubBench2Key = "ReferenceSubBench2";
constexpr const char* kDateKey = "Date";
constexpr const char* kProcessorKey = "Processor";

std::optional<double> PositiveNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters, as in "12.5x". from_chars also accepts "inf" and
    // "nan", hence the finite test; an empty text, which a missing key gives, already fails with
    // an error.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::string NumberText(double value) {
    char text[64];
    // Without a precision to_chars writes the shortest text that reads back as the same double,
    // well within 64 characters.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

} // namespace

std::optional<TReferenceCalibration> ReadReferenceCalibration(const std::string& fileName, const std::string& hostName,
                                                              const std::string& processorIdentity) {
    const TProfile profile = TProfile::Load(fileName); // raises, naming the file, when it cannot be read
    const auto read = [&](const char* key) { return profile.String(hostName, key, ""); };
    const std::optional<double> subBench1 = PositiveNumber(read(kSubBench1Key));
    const std::optional<double> subBench2 = PositiveNumber(read(kSubBench2Key));
    if (!subBench1 || !subBench2 || read(kProcessorKey) != processorIdentity)
        return std::nullopt;
    // The date is passed on unchecked and is empty when its key is missing.
    return TReferenceCalibration{{*subBench1, *subBench2}, read(kDateKey), processorIdentity};
}

void WriteReferenceCalibration(const std::string& fileName, const std::string& hostName,
                               const TReferenceCalibration& calibration) {
    WriteProfileString(hostName, kProcessorKey, calibration.ProcessorIdentity, fileName);
    WriteProfileString(hostName, kDateKey, calibration.Date, fileName);
    WriteProfileString(hostName, kSubBench1Key, NumberText(calibration.Scores.SubBench1), fileName);
    WriteProfileString(hostName, kSubBench2Key, NumberText(calibration.Scores.SubBench2), fileName);
}

} // namespace glyphtrace
