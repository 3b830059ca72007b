/*
 * uint32_t CallCheckingConvention(fn rdi, SearchChar sil, S rdx, StartPos ecx, int32_t* result r8,
 *                                 uint32_t processMxcsr r9d)
 *
 * Returns the TConventionBreak bits of what the candidate did not keep. Whatever it
 * left, the caller gets back a clear direction flag and the process's MXCSR.
 */
.intel_syntax noprefix
#include "PreservedRegisters.inc"
    .text
    .p2align 4
    .globl CallCheckingConvention
    .type CallCheckingConvention, @function
CallCheckingConvention:
    SAVE_PRESERVED_REGISTERS
    push r8                      /* result pointer, at [rsp + 16] */
    push r9                      /* the MXCSR to put back, at [rsp + 8] */
    sub rsp, 8                   /* the candidate's MXCSR, at [rsp]; also realigns rsp to 16 */
    mov rax, rdi
    movzx edi, sil
    mov rsi, rdx
    mov edx, ecx
    LOAD_PRESERVED_SENTINELS
    call rax
    pushfq
    pop r10
    cld
    stmxcsr [rsp]
    ldmxcsr [rsp + 8]
    mov r8, [rsp + 16]
    mov [r8], eax
    COMPARE_PRESERVED_SENTINELS rcx, rdx
    xor eax, eax
    test rcx, rcx
    setnz al                     /* bit 0: a preserved register changed */
    xor ecx, ecx
    test r10d, 0x400
    setnz cl
    lea eax, [rax + 2 * rcx]     /* bit 1: the direction flag was left set */
    mov r11d, [rsp]
    xor r11d, [rsp + 8]
    xor ecx, ecx
    test r11d, 0xFFC0
    setnz cl
    lea eax, [rax + 4 * rcx]     /* bit 2: MXCSR control bits changed (its status flags may) */
    add rsp, 24
    RESTORE_PRESERVED_REGISTERS
    ret
    .size CallCheckingConvention, . - CallCheckingConvention
    .section .note.GNU-stack, "", @progbits
