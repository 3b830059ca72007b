/* bool CallCheckingPreservedRegisters(fn rdi, SearchChar sil, S rdx, StartPos ecx, int32_t* result r8) */
.intel_syntax noprefix
    .text
    .p2align 4
    .globl CallCheckingPreservedRegisters
    .type CallCheckingPreservedRegisters, @function
CallCheckingPreservedRegisters:
    push rbx
    push rbp
    push r12
    push r13
    push r14
    push r15
    push r8                      /* result pointer; also realigns rsp to 16 for the call */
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
    pop r8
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
    sete al
    pop r15
    pop r14
    pop r13
    pop r12
    pop rbp
    pop rbx
    ret
    .size CallCheckingPreservedRegisters, . - CallCheckingPreservedRegisters
    .section .note.GNU-stack, "", @progbits
