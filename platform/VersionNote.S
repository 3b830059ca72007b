// The program's version record as an ELF note, filled in by the build from
// the project version. Linked into an executable as an object of its own,
// so that no linker garbage collection can drop it.

#define HALF(high, low) (((high) << 16) | (low))

    .section .note.glyphtrace.version, "a", @note
    .p2align 2
    .long 2f - 1f           // name size, terminating zero included
    .long 4f - 3f           // record size
    .long 1                 // note type: version record
1:  .asciz "Glyphtrace"
2:  .p2align 2
3:  .long HALF(GLYPHTRACE_VERSION_MAJOR, GLYPHTRACE_VERSION_MINOR)    // file version
    .long HALF(GLYPHTRACE_VERSION_RELEASE, GLYPHTRACE_VERSION_BUILD)
    .long HALF(GLYPHTRACE_VERSION_MAJOR, GLYPHTRACE_VERSION_MINOR)    // product version
    .long HALF(GLYPHTRACE_VERSION_RELEASE, GLYPHTRACE_VERSION_BUILD)
4:
