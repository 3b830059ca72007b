/*
 * The fixed routine every copy is timed against by the relative method. It
 * is the contract's plain byte loop, written out in assembly so that its
 * machine code, and so its calibrated score, stays the same whatever the
 * compiler or its flags do; it is never registered as a candidate. Case is
 * folded with a conditional move, so its time does not depend on how well
 * the branch predictor has learnt the mix of cases in a workload.
 */
.intel_syntax noprefix

    .text

/* int32_t GlyphtraceTimingReference(uint8_t SearchChar dil, const uint8_t* S rsi, int32_t StartPos edx) */
    .p2align 4
    .globl GlyphtraceTimingReference
    .type GlyphtraceTimingReference, @function
GlyphtraceTimingReference:
    xor eax, eax
    test edx, edx
    jle 9f
    test rsi, rsi
    jz 9f
    mov ecx, [rsi - 4]           /* the length; StartPos > length covers length <= 0 */
    cmp edx, ecx
    jg 9f
    movzx edi, dil
    lea r8d, [rdi - 97]
    cmp r8d, 25
    ja 1f
    sub edi, 32
1:
    movsxd rdx, edx              /* the 1-based position */
    movsxd rcx, ecx
2:
    movzx r8d, byte ptr [rsi + rdx - 1]
    lea r9d, [r8 - 97]
    lea r10d, [r8 - 32]
    cmp r9d, 25
    cmovbe r8d, r10d
    cmp r8d, edi
    je 4f
    inc rdx
    cmp rdx, rcx
    jle 2b
    ret
4:
    mov eax, edx
9:
    ret
    .size GlyphtraceTimingReference, . - GlyphtraceTimingReference

    .section .note.GNU-stack, "", @progbits
