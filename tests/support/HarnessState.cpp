#include "HarnessState.h"

namespace glyphtrace {

namespace {
void Nothing(void*) {}
} // namespace

THarnessState CurrentHarnessState() {
    THarnessState state{};
    CallObservingHarnessState(&Nothing, nullptr, &state);
    return state;
}

} // namespace glyphtrace
