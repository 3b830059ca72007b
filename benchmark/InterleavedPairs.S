/*
 * Pairs of timed blocks: the copy's, then the reference's, each timed with
 * the time-stamp counter. The loop's state lives in preserved registers:
 * the block routine saves and restores them around the candidate, as it
 * does DF, MXCSR and the x87 unit, so nothing a candidate breaks reaches
 * this loop. Nothing else runs between two readings.
 */
.intel_syntax noprefix
#include "PreservedRegisters.inc"

/* rax = the time-stamp counter once every earlier instruction has finished; rdx is lost. */
.macro READ_TIME_STAMP
    lfence
    rdtsc
    shl rdx, 32
    or rax, rdx
.endm

    .text

/* void RunInterleavedPairs(TInterleavedPairs* pairs rdi); rbx pairs, r12 next tick slot, r13 pairs left */
    .p2align 4
    .globl RunInterleavedPairs
    .type RunInterleavedPairs, @function
RunInterleavedPairs:
    SAVE_PRESERVED_REGISTERS
    sub rsp, 8                   /* rsp 16-aligned for the calls */
    mov rbx, rdi
    mov r12, [rdi + 32]
    mov r13, [rdi + 24]
    test r13, r13
    jz 9f
1:
    READ_TIME_STAMP
    mov r14, rax
    mov rdi, [rbx + 8]
    call qword ptr [rbx]
    READ_TIME_STAMP
    mov r15, rax
    sub rax, r14
    mov [r12], rax
    mov rdi, [rbx + 16]
    call qword ptr [rbx]
    READ_TIME_STAMP
    sub rax, r15
    mov [r12 + 8], rax
    add r12, 16
    dec r13
    jnz 1b
9:
    add rsp, 8
    RESTORE_PRESERVED_REGISTERS
    ret
    .size RunInterleavedPairs, . - RunInterleavedPairs

    .section .note.GNU-stack, "", @progbits
