/*
 * One run of each sub-benchmark's timed block. A benchmarked candidate is
 * not validated: it may change any register, the direction flag, MXCSR or
 * the x87 state. So the loop keeps nothing in registers across a call;
 * its state lives in this routine's frame and is reloaded after each call,
 * and the harness's own state is put back once, on the way out. Nothing
 * else happens per call.
 */
.intel_syntax noprefix
#include "PreservedRegisters.inc"
#include "TimedBlockLayout.h"
#include "X87ControlWord.h"

    .section .rodata
    .p2align 1
ProcessX87ControlWord:
    .word GLYPHTRACE_PROCESS_X87_CONTROL_WORD

    .text

/* Saves the preserved registers; the frame below them keeps rsp 16-aligned for the calls. */
.macro ENTER_BLOCK frameSize
    SAVE_PRESERVED_REGISTERS
    sub rsp, \frameSize
.endm

/* Puts back what a candidate may have changed: DF, MXCSR (from the block in rcx), x87 and MMX. */
.macro LEAVE_BLOCK frameSize, mxcsrOffset
    cld
    ldmxcsr dword ptr [rcx + \mxcsrOffset]
    emms
    fninit
    fldcw word ptr [rip + ProcessX87ControlWord]
    add rsp, \frameSize
    RESTORE_PRESERVED_REGISTERS
    ret
.endm

/* void name(TSubBench1Block* block rdi), its frame as TimedBlockLayout.h gives it */
.macro SUBBENCH1_CALL startPos, slot
    mov edi, [rsp + SUBBENCH1_FRAME_SEARCH_CHAR]
    mov rsi, [rsp + SUBBENCH1_FRAME_S]
    mov edx, \startPos
    mov rax, [rsp + SUBBENCH1_FRAME_ENTRY_POINT]
    call qword ptr [rax]
    mov [rsp + \slot], eax
.endm

.macro SUBBENCH1_BLOCK_ROUTINE name
    .p2align 4
    .globl \name
    .type \name, @function
\name:
    ENTER_BLOCK SUBBENCH1_FRAME_SIZE
    mov [rsp + SUBBENCH1_FRAME_BLOCK], rdi
    mov rax, [rdi + SUBBENCH1_BLOCK_CALL_COUNT]
    shl rax, SUBBENCH1_CALL_SHIFT
    add rax, [rdi + SUBBENCH1_BLOCK_CALLS]
    mov [rsp + SUBBENCH1_FRAME_CALLS_END], rax
    mov rax, [rdi + SUBBENCH1_BLOCK_LOOPS]
    mov [rsp + SUBBENCH1_FRAME_PASSES_LEFT], rax
    mov rax, [rdi + SUBBENCH1_BLOCK_ENTRY_POINT]
    mov [rsp + SUBBENCH1_FRAME_ENTRY_POINT], rax
    mov eax, [rdi + SUBBENCH1_BLOCK_RESULTS]
    mov [rsp + SUBBENCH1_FRAME_RESULTS], eax
    mov eax, [rdi + SUBBENCH1_BLOCK_RESULTS + 4]
    mov [rsp + SUBBENCH1_FRAME_RESULTS + 4], eax
    mov eax, [rdi + SUBBENCH1_BLOCK_RESULTS + 8]
    mov [rsp + SUBBENCH1_FRAME_RESULTS + 8], eax
    cmp qword ptr [rsp + SUBBENCH1_FRAME_PASSES_LEFT], 0
    je 3f
1:
    mov rax, [rsp + SUBBENCH1_FRAME_BLOCK]
    mov rax, [rax + SUBBENCH1_BLOCK_CALLS]
    mov [rsp + SUBBENCH1_FRAME_CALL], rax
    cmp rax, [rsp + SUBBENCH1_FRAME_CALLS_END]
    jae 4f
2:
    mov rcx, [rsp + SUBBENCH1_FRAME_CALL]
    mov rax, [rcx + SUBBENCH1_CALL_S]
    mov [rsp + SUBBENCH1_FRAME_S], rax
    movzx eax, byte ptr [rcx + SUBBENCH1_CALL_SEARCH_CHAR]
    mov [rsp + SUBBENCH1_FRAME_SEARCH_CHAR], eax
    SUBBENCH1_CALL 1, SUBBENCH1_FRAME_RESULTS
    SUBBENCH1_CALL 2, SUBBENCH1_FRAME_RESULTS+4
    SUBBENCH1_CALL 3, SUBBENCH1_FRAME_RESULTS+8
    mov rax, [rsp + SUBBENCH1_FRAME_CALL]
    add rax, SUBBENCH1_CALL_SIZE
    mov [rsp + SUBBENCH1_FRAME_CALL], rax
    cmp rax, [rsp + SUBBENCH1_FRAME_CALLS_END]
    jb 2b
4:
    dec qword ptr [rsp + SUBBENCH1_FRAME_PASSES_LEFT]
    jnz 1b
3:
    mov rcx, [rsp + SUBBENCH1_FRAME_BLOCK]
    mov eax, [rsp + SUBBENCH1_FRAME_RESULTS]
    mov [rcx + SUBBENCH1_BLOCK_RESULTS], eax
    mov eax, [rsp + SUBBENCH1_FRAME_RESULTS + 4]
    mov [rcx + SUBBENCH1_BLOCK_RESULTS + 4], eax
    mov eax, [rsp + SUBBENCH1_FRAME_RESULTS + 8]
    mov [rcx + SUBBENCH1_BLOCK_RESULTS + 8], eax
    LEAVE_BLOCK SUBBENCH1_FRAME_SIZE, SUBBENCH1_BLOCK_MXCSR
    .size \name, . - \name
.endm

/*
 * void name(TSubBench2Block* block rdi), its frame as TimedBlockLayout.h gives it.
 * The draw is plain integer code: what a candidate leaves in DF, MXCSR or
 * the x87 unit cannot change its result.
 */
.macro SUBBENCH2_CALL stringSlot, slot
    mov rsi, [rsp + \stringSlot]
    mov edi, [rsp + SUBBENCH2_FRAME_SEARCH_CHAR]
    mov edx, [rsp + SUBBENCH2_FRAME_START_POS]
    mov rax, [rsp + SUBBENCH2_FRAME_ENTRY_POINT]
    call qword ptr [rax]
    mov [rsp + \slot], eax
.endm

.macro SUBBENCH2_BLOCK_ROUTINE name
    .p2align 4
    .globl \name
    .type \name, @function
\name:
    ENTER_BLOCK SUBBENCH2_FRAME_SIZE
    mov [rsp + SUBBENCH2_FRAME_BLOCK], rdi
    mov rax, [rdi + SUBBENCH2_BLOCK_GROUP_COUNT]
    shl rax, SUBBENCH2_GROUP_SHIFT
    add rax, [rdi + SUBBENCH2_BLOCK_STRINGS]
    mov [rsp + SUBBENCH2_FRAME_GROUPS_END], rax
    mov rax, [rdi + SUBBENCH2_BLOCK_LOOPS]
    mov [rsp + SUBBENCH2_FRAME_PASSES_LEFT], rax
    mov rax, [rdi + SUBBENCH2_BLOCK_ENTRY_POINT]
    mov [rsp + SUBBENCH2_FRAME_ENTRY_POINT], rax
    mov rax, [rdi + SUBBENCH2_BLOCK_DRAW]
    mov [rsp + SUBBENCH2_FRAME_DRAW], rax
    mov eax, [rdi + SUBBENCH2_BLOCK_SEARCH_CHAR]
    mov [rsp + SUBBENCH2_FRAME_SEARCH_CHAR], eax
    /* the four results, two at a time */
    mov rax, [rdi + SUBBENCH2_BLOCK_RESULTS]
    mov [rsp + SUBBENCH2_FRAME_RESULTS], rax
    mov rax, [rdi + SUBBENCH2_BLOCK_RESULTS + 8]
    mov [rsp + SUBBENCH2_FRAME_RESULTS + 8], rax
    cmp qword ptr [rsp + SUBBENCH2_FRAME_PASSES_LEFT], 0
    je 3f
1:
    mov rax, [rsp + SUBBENCH2_FRAME_BLOCK]
    mov rax, [rax + SUBBENCH2_BLOCK_STRINGS]
    mov [rsp + SUBBENCH2_FRAME_GROUP], rax
    cmp rax, [rsp + SUBBENCH2_FRAME_GROUPS_END]
    jae 4f
2:
    mov rcx, [rsp + SUBBENCH2_FRAME_GROUP]
    mov rax, [rcx]
    mov [rsp + SUBBENCH2_FRAME_STRINGS], rax
    mov rax, [rcx + 16]
    mov [rsp + SUBBENCH2_FRAME_STRINGS + 16], rax
    mov rax, [rcx + 24]
    mov [rsp + SUBBENCH2_FRAME_STRINGS + 24], rax
    mov rax, [rcx + 8]
    mov [rsp + SUBBENCH2_FRAME_STRINGS + 8], rax
    mov edi, [rax - 4]           /* the second string's length */
    call qword ptr [rsp + SUBBENCH2_FRAME_DRAW]
    mov [rsp + SUBBENCH2_FRAME_START_POS], eax
    SUBBENCH2_CALL SUBBENCH2_FRAME_STRINGS, SUBBENCH2_FRAME_RESULTS
    SUBBENCH2_CALL SUBBENCH2_FRAME_STRINGS+8, SUBBENCH2_FRAME_RESULTS+4
    SUBBENCH2_CALL SUBBENCH2_FRAME_STRINGS+16, SUBBENCH2_FRAME_RESULTS+8
    SUBBENCH2_CALL SUBBENCH2_FRAME_STRINGS+24, SUBBENCH2_FRAME_RESULTS+12
    mov rax, [rsp + SUBBENCH2_FRAME_GROUP]
    add rax, SUBBENCH2_GROUP_SIZE
    mov [rsp + SUBBENCH2_FRAME_GROUP], rax
    cmp rax, [rsp + SUBBENCH2_FRAME_GROUPS_END]
    jb 2b
4:
    dec qword ptr [rsp + SUBBENCH2_FRAME_PASSES_LEFT]
    jnz 1b
3:
    mov rcx, [rsp + SUBBENCH2_FRAME_BLOCK]
    mov rax, [rsp + SUBBENCH2_FRAME_RESULTS]
    mov [rcx + SUBBENCH2_BLOCK_RESULTS], rax
    mov rax, [rsp + SUBBENCH2_FRAME_RESULTS + 8]
    mov [rcx + SUBBENCH2_BLOCK_RESULTS + 8], rax
    LEAVE_BLOCK SUBBENCH2_FRAME_SIZE, SUBBENCH2_BLOCK_MXCSR
    .size \name, . - \name
.endm

/*
 * The copies' routines, and the same code once more for the relative
 * method's reference. A call instruction's branch prediction learns its
 * target; once it has seen a second one, calls to either are predicted worse
 * for tens of milliseconds. With call instructions of its own the reference
 * leaves a copy's calls as it found them.
 */
    SUBBENCH1_BLOCK_ROUTINE RunSubBench1Block
    SUBBENCH2_BLOCK_ROUTINE RunSubBench2Block
    SUBBENCH1_BLOCK_ROUTINE RunSubBench1ReferenceBlock
    SUBBENCH2_BLOCK_ROUTINE RunSubBench2ReferenceBlock

    .section .note.GNU-stack, "", @progbits
