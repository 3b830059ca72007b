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

    .section .rodata
    .p2align 1
ProcessX87ControlWord:
    .word 0x1332

    .text

/* Saves the preserved registers; the frame below them keeps rsp 16-aligned for the calls. */
.macro ENTER_BLOCK frameSize
    SAVE_PRESERVED_REGISTERS
    sub rsp, \frameSize
.endm

/* Puts back what a candidate may have changed: DF, MXCSR (from the block in rcx), x87 and MMX. */
.macro LEAVE_BLOCK frameSize
    cld
    ldmxcsr dword ptr [rcx + 32]
    emms
    fninit
    fldcw word ptr [rip + ProcessX87ControlWord]
    add rsp, \frameSize
    RESTORE_PRESERVED_REGISTERS
    ret
.endm

/*
 * void RunSubBench1Block(TSubBench1Block* block rdi)
 * frame: [0] block, [8] current call, [16] end of calls, [24] passes left,
 *        [32] entry point, [40] [44] [48] r1 r2 r3,
 *        [56] S and [64] SearchChar of the current call, copied once for its three calls
 */
.macro SUBBENCH1_CALL startPos, slot
    mov edi, [rsp + 64]
    mov rsi, [rsp + 56]
    mov edx, \startPos
    mov rax, [rsp + 32]
    call qword ptr [rax]
    mov [rsp + \slot], eax
.endm

    .p2align 4
    .globl RunSubBench1Block
    .type RunSubBench1Block, @function
RunSubBench1Block:
    ENTER_BLOCK 72
    mov [rsp], rdi
    mov rax, [rdi + 8]
    shl rax, 4
    add rax, [rdi]
    mov [rsp + 16], rax
    mov rax, [rdi + 16]
    mov [rsp + 24], rax
    mov rax, [rdi + 24]
    mov [rsp + 32], rax
    mov eax, [rdi + 36]
    mov [rsp + 40], eax
    mov eax, [rdi + 40]
    mov [rsp + 44], eax
    mov eax, [rdi + 44]
    mov [rsp + 48], eax
    cmp qword ptr [rsp + 24], 0
    je 3f
1:
    mov rax, [rsp]
    mov rax, [rax]
    mov [rsp + 8], rax
    cmp rax, [rsp + 16]
    jae 4f
2:
    mov rcx, [rsp + 8]
    mov rax, [rcx]
    mov [rsp + 56], rax
    movzx eax, byte ptr [rcx + 8]
    mov [rsp + 64], eax
    SUBBENCH1_CALL 1, 40
    SUBBENCH1_CALL 2, 44
    SUBBENCH1_CALL 3, 48
    mov rax, [rsp + 8]
    add rax, 16
    mov [rsp + 8], rax
    cmp rax, [rsp + 16]
    jb 2b
4:
    dec qword ptr [rsp + 24]
    jnz 1b
3:
    mov rcx, [rsp]
    mov eax, [rsp + 40]
    mov [rcx + 36], eax
    mov eax, [rsp + 44]
    mov [rcx + 40], eax
    mov eax, [rsp + 48]
    mov [rcx + 44], eax
    LEAVE_BLOCK 72
    .size RunSubBench1Block, . - RunSubBench1Block

/*
 * void RunSubBench2Block(TSubBench2Block* block rdi)
 * frame: [0] block, [8] current group, [16] end of groups, [24] passes left,
 *        [32] entry point, [40] draw, [48] search char, [52] start position p,
 *        [56] [60] [64] [68] r1 r2 r3 r4, [88] .. [112] the current group's four strings
 * The draw is plain integer code: what a candidate leaves in DF, MXCSR or
 * the x87 unit cannot change its result.
 */
.macro SUBBENCH2_CALL stringSlot, slot
    mov rsi, [rsp + \stringSlot]
    mov edi, [rsp + 48]
    mov edx, [rsp + 52]
    mov rax, [rsp + 32]
    call qword ptr [rax]
    mov [rsp + \slot], eax
.endm

    .p2align 4
    .globl RunSubBench2Block
    .type RunSubBench2Block, @function
RunSubBench2Block:
    ENTER_BLOCK 120
    mov [rsp], rdi
    mov rax, [rdi + 8]
    shl rax, 5
    add rax, [rdi]
    mov [rsp + 16], rax
    mov rax, [rdi + 16]
    mov [rsp + 24], rax
    mov rax, [rdi + 24]
    mov [rsp + 32], rax
    mov rax, [rdi + 40]
    mov [rsp + 40], rax
    mov eax, [rdi + 36]
    mov [rsp + 48], eax
    mov rax, [rdi + 48]
    mov [rsp + 56], rax
    mov rax, [rdi + 56]
    mov [rsp + 64], rax
    cmp qword ptr [rsp + 24], 0
    je 3f
1:
    mov rax, [rsp]
    mov rax, [rax]
    mov [rsp + 8], rax
    cmp rax, [rsp + 16]
    jae 4f
2:
    mov rcx, [rsp + 8]
    mov rax, [rcx]
    mov [rsp + 88], rax
    mov rax, [rcx + 16]
    mov [rsp + 104], rax
    mov rax, [rcx + 24]
    mov [rsp + 112], rax
    mov rax, [rcx + 8]
    mov [rsp + 96], rax
    mov edi, [rax - 4]           /* the second string's length */
    call qword ptr [rsp + 40]
    mov [rsp + 52], eax
    SUBBENCH2_CALL 88, 56
    SUBBENCH2_CALL 96, 60
    SUBBENCH2_CALL 104, 64
    SUBBENCH2_CALL 112, 68
    mov rax, [rsp + 8]
    add rax, 32
    mov [rsp + 8], rax
    cmp rax, [rsp + 16]
    jb 2b
4:
    dec qword ptr [rsp + 24]
    jnz 1b
3:
    mov rcx, [rsp]
    mov rax, [rsp + 56]
    mov [rcx + 48], rax
    mov rax, [rsp + 64]
    mov [rcx + 56], rax
    LEAVE_BLOCK 120
    .size RunSubBench2Block, . - RunSubBench2Block

    .section .note.GNU-stack, "", @progbits
