/*
 * QRV's 16-byte-block families: SSE2_7, _8, _9, _10 and SSE3_3, _4, _5.
 *
 * All seven are one routine: the argument checks, a byte-by-byte scan while
 * at most sixteen positions remain, a loop over unaligned 16-byte blocks that
 * folds a-z arithmetically, and a byte-by-byte tail. They differ only in the
 * block load and copy, the table, and the layout of the short scan, which is
 * what the benchmark compares between them.
 *
 * Registers: rsi S, edx StartPos and then the 1-based position p, ecx L,
 * eax the folded search byte f, edi the block offset i, r11d the block
 * limit, r8 the dynamic table, r9 and r10 scratch. Only caller-saved
 * registers are used, so no check has anything to save or restore.
 */
#include "CandidatePlacement.inc"
#include "QrvArguments.inc"

/*
 * Loads the table's base into \table when the table is reached through the
 * pointer variable \pointer; a table addressed directly needs nothing.
 */
.macro QRV_TABLE_BASE table, pointer
    .ifnb \pointer
    mov \table, qword ptr [rip + \pointer]
    .endif
.endm

/*
 * Compares fold(S[p]) with f; ZF is set on a match. "load" reads the table
 * entry into a register first, "direct" compares f with the entry in memory.
 */
.macro QRV_TEST_POSITION form, table
    movzx r9d, byte ptr [rsi + rdx - 1]
    .ifc \form, load
    movzx r9d, byte ptr [\table + r9]
    cmp r9d, eax
    .else
    .ifc \form, direct
    cmp al, byte ptr [\table + r9]
    .else
    .error "test form must be load or direct"
    .endif
    .endif
.endm

/*
 * Scans p .. L (p <= L on entry) and jumps to \found with p in edx at the
 * first match; falls through when there is none. With \second given, each
 * pass tests two positions, the second in form \second.
 */
.macro QRV_SCAN_POSITIONS table, found, first, second
.Lpass\@:
    QRV_TEST_POSITION \first, \table
    je \found
    add edx, 1
    cmp edx, ecx
    .ifnb \second
    ja .Lnone\@
    QRV_TEST_POSITION \second, \table
    je \found
    add edx, 1
    cmp edx, ecx
    .endif
    jbe .Lpass\@            /* unsigned: p + 1 may pass 2^31 - 1 */
.Lnone\@:
.endm

/*
 * One whole routine. \load and \copy are the block load and the register
 * copy taken for the fold; \table is the table's base in addresses, loaded
 * from \pointer when given; \first and \second lay out the short scan.
 */
.macro QRV_BLOCK16_ROUTINE load, copy, table, pointer, first, second
    QRV_ARGUMENTS ecx, .Lzero\@, .Lzero\@, jz  /* L < StartPos is signed, so a negative L gives 0 too */
    mov edx, edx            /* the upper half of rdx is undefined on entry */
    QRV_TABLE_BASE \table, \pointer
    movzx eax, dil
    movzx eax, byte ptr [\table + rax]
    mov r9d, ecx
    sub r9d, edx
    cmp r9d, 16
    jge .Lblocks\@
    QRV_SCAN_POSITIONS \table, .Lfound\@, \first, \second
.Lzero\@:
    xor eax, eax
    ret
.Lfound\@:
    mov eax, edx
    ret

.Lblocks\@:
    /* f in both bytes of a word, then in all sixteen lanes */
    mov r10d, eax
    shl r10d, 8
    or r10d, eax
    movd xmm2, r10d
    pshuflw xmm2, xmm2, 0
    pshufd xmm2, xmm2, 0
    movd xmm3, dword ptr [rip + .Lbias\@]
    pshufd xmm3, xmm3, 0
    movd xmm4, dword ptr [rip + .Lthreshold\@]
    pshufd xmm4, xmm4, 0
    movd xmm5, dword ptr [rip + .Lcasebit\@]
    pshufd xmm5, xmm5, 0
    lea edi, [rdx - 1]
    lea r11d, [rcx - 15]
.Lblock\@:
    \load xmm0, xmmword ptr [rsi + rdi]
    \copy xmm1, xmm0
    /* biased by 5, exactly a-z exceed 0x65 as signed bytes */
    paddb xmm1, xmm3
    pcmpgtb xmm1, xmm4
    pand xmm1, xmm5
    psubb xmm0, xmm1
    pcmpeqb xmm0, xmm2
    pmovmskb r9d, xmm0
    add edi, 16
    test r9d, r9d
    jnz .Lhit\@
    cmp edi, r11d
    jb .Lblock\@            /* the next block still ends at or before L */

    cmp edi, ecx
    je .Lzero\@
    lea edx, [rdi + 1]
    QRV_TABLE_BASE \table, \pointer
    QRV_SCAN_POSITIONS \table, .Lfound\@, load
    jmp .Lzero\@

.Lhit\@:
    bsf r9d, r9d
    lea eax, [rdi + r9 - 15]
    ret

    /* This copy's own per-lane words, widened by PSHUFD at set-up. */
    .p2align 2
.Lbias\@:
    .long 0x05050505
.Lthreshold\@:
    .long 0x65656565
.Lcasebit\@:
    .long 0x20202020
.endm

.macro QRV_SSE2_7_BODY
    QRV_BLOCK16_ROUTINE load=movdqu, copy=movdqu, table=QrvFoldTable, first=load
.endm
.macro QRV_SSE2_8_BODY
    QRV_BLOCK16_ROUTINE load=movdqu, copy=movdqu, table=QrvFoldTable, first=load, second=load
.endm
.macro QRV_SSE2_9_BODY
    QRV_BLOCK16_ROUTINE load=movdqu, copy=movdqu, table=QrvFoldTable, first=direct, second=load
.endm
.macro QRV_SSE2_10_BODY
    QRV_BLOCK16_ROUTINE load=movdqu, copy=movdqu, table=QrvFoldTable, first=direct, second=direct
.endm
.macro QRV_SSE3_3_BODY
    QRV_BLOCK16_ROUTINE load=lddqu, copy=movdqa, table=r8, pointer=QrvDynFoldTable, first=load
.endm
.macro QRV_SSE3_4_BODY
    QRV_BLOCK16_ROUTINE load=lddqu, copy=movdqa, table=QrvFoldTable, first=load
.endm
.macro QRV_SSE3_5_BODY
    QRV_BLOCK16_ROUTINE load=lddqu, copy=movdqa, table=QrvFoldTable, first=direct
.endm

#define GLYPHTRACE_PLACED_KIND QRV_SSE2
#include "PlaceFamilies.inc"
#define GLYPHTRACE_PLACED_KIND QRV_SSE3
#include "PlaceFamilies.inc"

    .section .note.GNU-stack, "", @progbits
