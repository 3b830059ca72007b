/*
 * uint32_t CallCheckingConvention(fn rdi, SearchChar sil, S rdx, StartPos ecx, int32_t* result r8,
 *                                 uint32_t processMxcsr r9d)
 *
 * Returns the TConventionBreak bits of what the candidate did not keep. Whatever it
 * left, the caller gets back a clear direction flag and the process's MXCSR.
 */
.intel_syntax noprefix
    .text
    .p2align 4
    .globl CallCheckingConvention
    .type CallCheckingConvention, @function
CallCheckingConvention:
    push rbx
    push rbp
    push r12
    push r13
    push r14
    push r15
    push r8                      /* result pointer, at [rsp + 16] */
    push r9                      /* the MXCSR to put back, at [rsp + 8] */
    sub rsp, 8                   /* the candidate's MXCSR, at [rsp]; also realigns rsp to 16 */
    mov rax, rdi
    movzx edi, sil
    mov rsi, rdx
    mov edx, ecx
    movabs rbx, 0x5A5A0101C3C30101
    movabs rbp, 0x5A5A0202C3C30202
    movabs r12, 0x5A5A0303C3C30303
    movabs r13, 0x5A5A0404C3C30404
    movabs r14, 0x5A5A0505C3C30505
    movabs r15, 0x5A5A0606C3C30606
    call rax
    pushfq
    pop r10
    cld
    stmxcsr [rsp]
    ldmxcsr [rsp + 8]
    mov r8, [rsp + 16]
    mov [r8], eax
    movabs rcx, 0x5A5A0101C3C30101
    xor rcx, rbx
    movabs rdx, 0x5A5A0202C3C30202
    xor rdx, rbp
    or rcx, rdx
    movabs rdx, 0x5A5A0303C3C30303
    xor rdx, r12
    or rcx, rdx
    movabs rdx, 0x5A5A0404C3C30404
    xor rdx, r13
    or rcx, rdx
    movabs rdx, 0x5A5A0505C3C30505
    xor rdx, r14
    or rcx, rdx
    movabs rdx, 0x5A5A0606C3C30606
    xor rdx, r15
    or rcx, rdx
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
    pop r15
    pop r14
    pop r13
    pop r12
    pop rbp
    pop rbx
    ret
    .size CallCheckingConvention, . - CallCheckingConvention
    .section .note.GNU-stack, "", @progbits
