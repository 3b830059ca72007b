#pragma once
// The program's form for a perf program: no window, created as the program creates it (after
// StartPerfProcess, and after any change to the registered copies it should list).

#include "MainUnit.h"
#include "NullToolkit.h"

namespace glyphtrace {

struct TWindowlessForm {
    TWindowlessForm() { Form.FormCreate(); }
    NullToolkit Toolkit;
    TMainForm Form{Toolkit};
};

} // namespace glyphtrace
