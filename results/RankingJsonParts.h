#pragma once
// What the JSON of a ranking and of a comparison share.

#include "Ranking.h"

#include <nlohmann/json.hpp>

namespace glyphtrace {

// The spread as an object: its count under `countKey`, minimum, median, maximum and "interval_95" where
// there are such.
nlohmann::ordered_json SpreadJsonCounting(const TSpread& spread, const char* countKey);

} // namespace glyphtrace
