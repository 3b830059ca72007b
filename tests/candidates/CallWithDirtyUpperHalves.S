/*
 * int32_t CallWithDirtyUpperHalves(fn rdi, SearchChar sil, S rdx, StartPos ecx)
 *
 * Calls fn with set bits above SearchChar in rdi and above StartPos in rdx:
 * the calling convention leaves those bits undefined, so a candidate must
 * use only dil and edx.
 */
.intel_syntax noprefix
    .text
    .p2align 4
    .globl CallWithDirtyUpperHalves
    .type CallWithDirtyUpperHalves, @function
CallWithDirtyUpperHalves:
    mov rax, rdi
    movzx edi, sil
    movabs r8, 0x5A5A5A5A5A5A5A00
    or rdi, r8
    mov rsi, rdx
    mov edx, ecx
    movabs r8, 0xA5A5A5A500000000
    or rdx, r8
    jmp rax
    .size CallWithDirtyUpperHalves, . - CallWithDirtyUpperHalves
    .section .note.GNU-stack, "", @progbits
