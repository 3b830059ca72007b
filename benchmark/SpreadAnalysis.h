#pragma once
// The two spread analyses over the report rows: the widest disagreement between the Bench scores of two
// rows of one copy (run to run), and of two copies of one candidate (alignment).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphtrace {

// 100 × |x − y| over the mean of x and y. Equal values, both 0 among them, give 0: they do not
// disagree. None when the mean is 0 but the values differ (x = −y): no percentage describes that.
std::optional<double> Spread(double x, double y);

// The first five characters after the row's last tab (of the row itself when it has none).
std::string_view BenchText(std::string_view row);
// The Bench text as a number written with the decimal separator; 0 when it is none.
double BenchValue(std::string_view row, std::string_view decimalSeparator);

enum class TSpreadGrade { Green, Yellow, Red };
// Green, yellow above 1 %, red above 3 %.
TSpreadGrade GradeOfSpread(double spread);

// A new widest pair as its fields show it.
struct TSpreadMaximum {
    std::string Bench1;    // Bench text of the pair's upper row
    std::string Bench2;    // Bench text of its lower row
    std::string Name1;     // name of the upper row
    std::string Name2;     // name of the lower row
    std::string MaxSpread; // the spread with one decimal
    TSpreadGrade Grade;
};

// Where an analysis shows what it finds; the form puts it into its fields.
class TSpreadFields {
public:
    virtual ~TSpreadFields() = default;
    // Empties the fields before the pairs are scanned.
    virtual void Empty() = 0;
    // Shows a new widest pair and repaints.
    virtual void Show(const TSpreadMaximum& maximum) = 0;
};

// Pairs of rows with the same name. Fewer than two rows leave the fields alone; a later pair with an
// equal spread replaces the shown one, so equal scores show 0.
void ScanRunToRunSpread(const std::vector<std::string>& rows, std::string_view decimalSeparator, TSpreadFields& fields);

// Pairs of rows of the copies "a" to "d" of one candidate (the same name without its last two
// characters). Fewer than two rows leave the fields alone; only a wider pair replaces the shown one,
// so a spread of 0 is never shown.
void ScanAlignmentSpread(const std::vector<std::string>& rows, std::string_view decimalSeparator,
                         TSpreadFields& fields);

} // namespace glyphtrace
