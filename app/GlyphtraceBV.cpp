// The program's main block.

#include "ProgramMain.h"

int main(int argc, char** argv) { return glyphtrace::GlyphtraceMain(argc, argv); }
