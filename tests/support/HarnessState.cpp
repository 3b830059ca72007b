#include "HarnessState.h"

namespace {
void Nothing(void*) {}
} // namespace

THarnessState CurrentHarnessState() {
    THarnessState state{};
    CallObservingHarnessState(&Nothing, nullptr, &state);
    return state;
}
