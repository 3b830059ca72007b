#pragma once
// A comparison as the program prints it: text for the terminal, CSV, JSON and a self-contained HTML page.

#include "Comparison.h"

#include <string>

namespace glyphtrace {

std::string ComparisonText(const TComparison& comparison);
// One line per family and copy: table ("family", "copy", "geometric_mean"), processor (empty: a side
// pools its processors), name, each side's runs, minimum, median, maximum and interval ends, the ratio,
// the verdict and the U test's p-value.
std::string ComparisonCsv(const TComparison& comparison);
std::string ComparisonJson(const TComparison& comparison);
std::string ComparisonHtml(const TComparison& comparison);

} // namespace glyphtrace
