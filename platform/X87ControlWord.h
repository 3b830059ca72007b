#pragma once
// The x87 control word the whole process runs with (see X87Control.h), as a plain #define so that
// assembly that puts it back includes the same value.

#define GLYPHTRACE_PROCESS_X87_CONTROL_WORD 0x1332
