#pragma once
// The reference routine's quiet scores on this machine, in the units of the ten-run method's scores, by which the
// relative method turns its ratios back into scores. Measured in each run they would move with the machine's load;
// frozen once by a calibration they make scores of different runs comparable. Kept in a file of their own beside the
// settings, one section per host, so that the user's settings file is never written by the program.

#include <optional>
#include <string>

namespace glyphtrace {

inline constexpr const char* kCalibrationFileName = "GlyphtraceBV.Calibration.Ini";

struct TReferenceScores {
    double SubBench1 = 0;
    double SubBench2 = 0;
};

struct TReferenceCalibration {
    TReferenceScores Scores;
    std::string Date;              // when it was measured, ISO 8601
    std::string ProcessorIdentity; // the processor it was measured on
};

// The calibration stored for `hostName`, when its processor is `processorIdentity` and both scores
// are positive numbers; none otherwise (no file, no section, another processor, a damaged value).
std::optional<TReferenceCalibration> ReadReferenceCalibration(const std::string& fileName, const std::string& hostName,
                                                              const std::string& processorIdentity);
// Stores it in the host's section; every other line of the file stays. Raises EOsError.
void WriteReferenceCalibration(const std::string& fileName, const std::string& hostName,
                               const TReferenceCalibration& calibration);

// Rounds of the calibration: each a ten-run measurement of the reference on the processor that is
// fastest then; the lowest score of each sub-benchmark over them is the quiet one.
inline constexpr int kCalibrationRounds = 24;

} // namespace glyphtrace
