#pragma once

namespace glyphtrace {
// Initialisation and finalisation of the three candidate units, called from
// the start-up list in the order QRV, TMW, RSK.

void GlyphtraceQRVUnitInitialization();
void GlyphtraceQRVUnitFinalization();
void GlyphtraceTMWUnitInitialization();
void GlyphtraceRSKUnitInitialization();

} // namespace glyphtrace
