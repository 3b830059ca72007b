#pragma once

namespace glyphtrace {
// Unit initialisation before any window exists, and finalisation at program end.

void InitialiseUnits();
void FinaliseUnits();

} // namespace glyphtrace
