/* int32_t CallWithDirtyArgumentBits(fn rdi, SearchChar sil, S rdx, StartPos ecx)
 * Sets bits 8-63 of rdi and 32-63 of rdx before calling fn. */
.intel_syntax noprefix
    .text
    .p2align 4
    .globl CallWithDirtyArgumentBits
    .type CallWithDirtyArgumentBits, @function
CallWithDirtyArgumentBits:
    sub rsp, 8                   /* realigns rsp to 16 for the call */
    mov rax, rdi
    movzx r8d, sil
    mov r9d, ecx
    mov rsi, rdx
    movabs rdi, 0xA5A5A5A5A5A5A500
    or rdi, r8
    movabs rdx, 0x5A5A5A5A00000000
    or rdx, r9
    call rax
    add rsp, 8
    ret
    .size CallWithDirtyArgumentBits, . - CallWithDirtyArgumentBits
    .section .note.GNU-stack, "", @progbits
