/* bool CallObservingHarnessState(void (*routine)(void*) rdi, void* argument rsi, THarnessState* after rdx) */
.intel_syntax noprefix
#include "PreservedRegisters.inc"
    .text
    .p2align 4
    .globl CallObservingHarnessState
    .type CallObservingHarnessState, @function
CallObservingHarnessState:
    SAVE_PRESERVED_REGISTERS
    push rdx                     /* where the state goes */
    sub rsp, 16                  /* [rsp] MXCSR, [rsp + 4] x87 control word as they were; rsp stays 16-aligned */
    stmxcsr dword ptr [rsp]
    fnstcw word ptr [rsp + 4]
    mov rax, rdi
    mov rdi, rsi
    LOAD_PRESERVED_SENTINELS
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
    COMPARE_PRESERVED_SENTINELS rcx, rax
    xor eax, eax
    test rcx, rcx
    sete al
    RESTORE_PRESERVED_REGISTERS
    ret
    .size CallObservingHarnessState, . - CallObservingHarnessState
    .section .note.GNU-stack, "", @progbits
