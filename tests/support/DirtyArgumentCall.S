/*
 * bool CallWithDirtyArgumentRegisters(fn rdi, SearchChar sil, S rdx, StartPos ecx, int32_t* result r8)
 *
 * Calls a candidate with junk in the argument bits the calling convention
 * leaves undefined (rdi above the low byte, rdx above the low 32 bits), as a
 * compiled caller may, and tells whether the direction flag came back clear.
 */
.intel_syntax noprefix
    .text
    .p2align 4
    .globl CallWithDirtyArgumentRegisters
    .type CallWithDirtyArgumentRegisters, @function
CallWithDirtyArgumentRegisters:
    push r8                      /* result pointer; also realigns rsp to 16 for the call */
    mov rax, rdi
    movabs rdi, 0xA5A5A5A5A5A5A500
    mov dil, sil
    mov rsi, rdx
    movabs rdx, 0x5A5A5A5A00000000
    mov ecx, ecx
    or rdx, rcx
    call rax
    pop r8
    mov [r8], eax
    pushfq
    pop rax
    cld                          /* never hand a set flag back to compiled code */
    shr eax, 10
    and eax, 1
    xor eax, 1
    ret
    .size CallWithDirtyArgumentRegisters, . - CallWithDirtyArgumentRegisters
    .section .note.GNU-stack, "", @progbits
