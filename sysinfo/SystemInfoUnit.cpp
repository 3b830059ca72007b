// The machine's own probes, which the description texts ask by default.
#include "SystemInfoUnit.h"

#include "LocaleFormats.h"
#include "OsFacts.h"

namespace glyphtrace {

const TSystemProbes& MachineSystemProbes() {
    static const TSystemProbes probes{
        &ExecuteCpuid, &ProcessorClockHz, &SystemProcessorCount, &AnyOddApicId, &UserDecimalSeparator,
    };
    return probes;
}

} // namespace glyphtrace
