/* bool CallObservingHarnessState(void (*routine)(void*) rdi, void* argument rsi, THarnessState* after rdx) */
.intel_syntax noprefix
    .text
    .p2align 4
    .globl CallObservingHarnessState
    .type CallObservingHarnessState, @function
CallObservingHarnessState:
    push rbx
    push rbp
    push r12
    push r13
    push r14
    push r15
    push rdx                     /* where the state goes */
    sub rsp, 16                  /* [rsp] MXCSR, [rsp + 4] x87 control word as they were; rsp stays 16-aligned */
    stmxcsr dword ptr [rsp]
    fnstcw word ptr [rsp + 4]
    mov rax, rdi
    mov rdi, rsi
    movabs rbx, 0x5A5A0101C3C30101
    movabs rbp, 0x5A5A0202C3C30202
    movabs r12, 0x5A5A0303C3C30303
    movabs r13, 0x5A5A0404C3C30404
    movabs r14, 0x5A5A0505C3C30505
    movabs r15, 0x5A5A0606C3C30606
    call rax
    mov rdx, [rsp + 16]
    /* Read before any compiled code can run, then put back: a damaged state is reported, not suffered. */
    pushfq
    pop rax
    mov [rdx], rax
    stmxcsr dword ptr [rdx + 8]
    fnstenv [rdx + 12]
    cld
    ldmxcsr dword ptr [rsp]
    emms
    fninit
    fldcw word ptr [rsp + 4]
    add rsp, 24
    movabs rcx, 0x5A5A0101C3C30101
    xor rcx, rbx
    movabs rax, 0x5A5A0202C3C30202
    xor rax, rbp
    or rcx, rax
    movabs rax, 0x5A5A0303C3C30303
    xor rax, r12
    or rcx, rax
    movabs rax, 0x5A5A0404C3C30404
    xor rax, r13
    or rcx, rax
    movabs rax, 0x5A5A0505C3C30505
    xor rax, r14
    or rcx, rax
    movabs rax, 0x5A5A0606C3C30606
    xor rax, r15
    or rcx, rax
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
    .size CallObservingHarnessState, . - CallObservingHarnessState
    .section .note.GNU-stack, "", @progbits
