/*
 * A run of timed blocks: one block routine run Count times in a row, each
 * run timed with the time-stamp counter. The loop's state lives in preserved
 * registers: the block routine saves and restores them around the candidate,
 * as it does DF, MXCSR and the x87 unit, so nothing a candidate breaks
 * reaches this loop. Between two readings only the block runs; one reading
 * ends a block and starts the next.
 */
.intel_syntax noprefix
#include "PreservedRegisters.inc"
#include "TimedBlockLayout.h"

/* rax = the time-stamp counter once every earlier instruction has finished; rdx is lost. */
.macro READ_TIME_STAMP
    lfence
    rdtsc
    shl rdx, 32
    or rax, rdx
.endm

    .text

/* void RunTimedBlocks(TTimedBlockRun* run rdi); rbx run, rbp the caller's stack, r12 next tick slot, r13 blocks left,
   r14 last reading */
    .p2align 4
    .globl RunTimedBlocks
    .type RunTimedBlocks, @function
RunTimedBlocks:
    SAVE_PRESERVED_REGISTERS
    mov rbp, rsp
    mov rax, [rdi + TIMED_BLOCK_RUN_STACK_PLACE]
    and eax, 0xFF0               /* a 16-aligned place in the page, so rsp stays 16-aligned for the calls */
    and rsp, -4096
    sub rsp, 4096                /* below the caller's frame */
    or rsp, rax
    mov rbx, rdi
    mov r12, [rdi + TIMED_BLOCK_RUN_TICKS]
    mov r13, [rdi + TIMED_BLOCK_RUN_COUNT]
    test r13, r13
    jz 9f
    READ_TIME_STAMP
    mov r14, rax
1:
    mov rdi, [rbx + TIMED_BLOCK_RUN_BLOCK]
    call qword ptr [rbx + TIMED_BLOCK_RUN_ROUTINE]
    READ_TIME_STAMP
    mov r15, rax
    sub rax, r14
    mov [r12], rax
    mov r14, r15
    add r12, 8
    dec r13
    jnz 1b
9:
    mov rsp, rbp
    RESTORE_PRESERVED_REGISTERS
    ret
    .size RunTimedBlocks, . - RunTimedBlocks

    .section .note.GNU-stack, "", @progbits
