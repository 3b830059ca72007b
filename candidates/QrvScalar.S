/*
 * QRV's scalar table scans. The string address is moved back by one so that
 * position p addresses its own byte; p runs from StartPos while p <= L.
 * The families differ in the table, its access path, the positions tested
 * per pass and whether the table entry is loaded before it is compared.
 *
 * In:  dil SearchChar, rsi S, edx StartPos.  Out: eax.
 * Scratch only (rax, rcx, rdx, rsi, rdi, r8-r10): no preserved register is touched.
 */
#include "CandidatePlacement.inc"
#include "QrvArguments.inc"

/* Compares the folded byte at position rdx with f in eax; leaves ZF set on a match. */
.macro QRV_COMPARE table, loadEntry
    movzx r9d, byte ptr [rsi + rdx]
    .if \loadEntry
    movzx r10d, byte ptr [\table + r9]
    cmp r10d, eax
    .else
    cmp al, byte ptr [\table + r9]
    .endif
.endm

/*
 * table: r8 for QrvDynFoldTable (its pointer is read into r8 once per call),
 * or a fixed table's symbol. Positions and L are positive, so p > L is an
 * unsigned test, which stays right even when L is the largest length.
 */
.macro QRV_SCAN table, perPass, loadEntry
    QRV_ARGUMENTS ecx, .Lzero\@, .Lzero\@, jle
    .ifc \table, r8
    mov r8, qword ptr [rip + QrvDynFoldTable]
    .endif
    movzx edi, dil
    movzx eax, byte ptr [\table + rdi]
    mov edx, edx                 /* p indexes below; the caller leaves the upper half undefined */
    dec rsi
.Lpass\@:
    .rept \perPass - 1
    QRV_COMPARE \table, \loadEntry
    je .Lfound\@
    inc edx
    cmp edx, ecx
    ja .Lzero\@
    .endr
    QRV_COMPARE \table, \loadEntry
    je .Lfound\@
    inc edx
    cmp edx, ecx
    jbe .Lpass\@
.Lzero\@:
    xor eax, eax
    ret
.Lfound\@:
    mov eax, edx
    ret
.endm

.macro QRV_IA32_16_BODY
    QRV_SCAN r8, 1, 0
.endm
.macro QRV_IA32_17_BODY
    QRV_SCAN r8, 2, 0
.endm
.macro QRV_IA32_20_BODY
    QRV_SCAN QrvFoldTable, 2, 0
.endm
.macro QRV_IA32_26_BODY
    QRV_SCAN QrvFoldTable, 6, 1
.endm
.macro QRV_IA32_27_BODY
    QRV_SCAN QrvFoldTable, 6, 0
.endm

#define GLYPHTRACE_PLACED_KIND QRV_IA32
#include "PlaceFamilies.inc"

    .section .note.GNU-stack, "", @progbits
