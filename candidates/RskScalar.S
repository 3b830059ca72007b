/*
 * RSK's scalar scans. i = StartPos - 1 is a 0-based index: each step reads
 * S[i + 1] (the byte at S + i), increments i and, on a match, returns the
 * new i, which is the byte's 1-based position. The loop runs while i < L.
 *
 * In:  dil SearchChar, rsi S, edx StartPos.  Out: eax.
 * Scratch only (rax, rcx, rdx, rsi, rdi, r8-r11): no preserved register is touched.
 * Common registers: ecx L, edx i (its upper half zeroed by the first write).
 */
#include "CandidatePlacement.inc"

/* Null string, then one unsigned test of i against L: rejects StartPos <= 0 and StartPos > L. */
.macro RSK_ARGUMENTS zero
    test rsi, rsi
    jz \zero
    mov ecx, dword ptr [rsi - 4]
    dec edx
    cmp edx, ecx
    jae \zero
.endm

.macro RSK_RETURNS zero, found
\zero:
    xor eax, eax
    ret
\found:
    mov eax, edx
    ret
.endm

/* ---- Branch-free lower-case fold after a bit pre-test ---------------------- */

/* value32 (a zero-extended byte) += 32 exactly for A-Z, without a branch. */
.macro RSK_LOWER_CASE value32, scratch32, scratch8
    mov \scratch32, \value32
    sub \scratch8, 65
    cmp \scratch8, 26            /* borrow exactly when the byte is in A-Z */
    sbb \scratch32, \scratch32
    and \scratch32, 32
    add \value32, \scratch32
.endm

.macro RSK_IA32_1_BODY
    test rsi, rsi
    jz .Lzero\@
    mov ecx, dword ptr [rsi - 4]
    dec edx                      /* OF makes jl right for StartPos = -2^31 too */
    jl .Lzero\@
    cmp edx, ecx
    jge .Lzero\@
    movzx edi, dil
    RSK_LOWER_CASE edi, r8d, r8b
.Lstep\@:
    movzx eax, byte ptr [rsi + rdx]
    inc edx
    mov r9d, eax
    or r9d, 32
    and r9d, edi
    cmp r9d, edi
    jne .Lnext\@                 /* cannot be the letter's lower case */
    RSK_LOWER_CASE eax, r8d, r8b
    cmp eax, edi
    je .Lfound\@
.Lnext\@:
    cmp edx, ecx
    jl .Lstep\@
    RSK_RETURNS .Lzero\@, .Lfound\@
.endm

/* ---- RskFoldTable scans ---------------------------------------------------- */

/* f = the table entry of the search byte, into eax. */
.macro RSK_FOLDED_SEARCH_BYTE table
    movzx edi, dil
    movzx eax, byte ptr [\table + rdi]
.endm

/* One byte per step; falls through when i reaches L. */
.macro RSK_TABLE_STEPS table, found
.Lstep\@:
    movzx r8d, byte ptr [rsi + rdx]
    inc edx
    cmp al, byte ptr [\table + r8]
    je \found
    cmp edx, ecx
    jb .Lstep\@
.endm

/*
 * Byte mode when E = S + L + 3 lies in the first four bytes of a page, so
 * that a four-byte pass never reads past the page of S[L]. pageBits is the
 * part of E the mask is applied to (r9 or its low 16 bits r9w).
 */
.macro RSK_PAGE_TEST pageBits, blockMode
    lea r9, [rsi + rcx + 3]
    test \pageBits, 0xFFC
    jnz \blockMode
.endm

/*
 * The end of a four-byte pass: the next pass while i < L, else 0. Then the
 * results: a match at byte k of a pass (edx = i): k = 1 is i + 1; for k >= 2
 * the byte may lie after S[L], and then no byte of the string matched, so 0.
 */
.macro RSK_BLOCK_PASS_END zero, pass, k1, k2, k3, k4
    add edx, 4
    cmp edx, ecx
    jb \pass
    jmp \zero
\k4:
    inc edx
\k3:
    inc edx
\k2:
    inc edx
    cmp edx, ecx
    jae \zero
\k1:
    lea eax, [rdx + 1]
    ret
.endm

/* Four bytes per pass; each next byte is read before the previous comparison is acted on. */
.macro RSK_TABLE_BLOCKS table, zero
.Lpass\@:
    movzx r8d, byte ptr [rsi + rdx]
    cmp al, byte ptr [\table + r8]
    movzx r9d, byte ptr [rsi + rdx + 1]
    je .Lk1\@
    cmp al, byte ptr [\table + r9]
    movzx r8d, byte ptr [rsi + rdx + 2]
    je .Lk2\@
    cmp al, byte ptr [\table + r8]
    movzx r9d, byte ptr [rsi + rdx + 3]
    je .Lk3\@
    cmp al, byte ptr [\table + r9]
    je .Lk4\@
    RSK_BLOCK_PASS_END \zero, .Lpass\@, .Lk1\@, .Lk2\@, .Lk3\@, .Lk4\@
.endm

/* table: RskFoldTable by fixed address, or a register holding its address. */
.macro RSK_TABLE_PAGED_SCAN table, pageBits
    RSK_ARGUMENTS .Lzero\@
    .ifnc \table, RskFoldTable
    mov \table\()d, offset RskFoldTable   /* non-PIE: the address fits 32 bits */
    .endif
    RSK_FOLDED_SEARCH_BYTE \table
    RSK_PAGE_TEST \pageBits, .Lblock\@
    RSK_TABLE_STEPS \table, .Lfound\@
    RSK_RETURNS .Lzero\@, .Lfound\@
.Lblock\@:
    RSK_TABLE_BLOCKS \table, .Lzero\@
.endm

.macro RSK_IA32_2_BODY
    RSK_ARGUMENTS .Lzero\@
    RSK_FOLDED_SEARCH_BYTE RskFoldTable
    RSK_TABLE_STEPS RskFoldTable, .Lfound\@
    RSK_RETURNS .Lzero\@, .Lfound\@
.endm

.macro RSK_IA32_3_BODY
    RSK_TABLE_PAGED_SCAN RskFoldTable, r9
.endm

.macro RSK_IA32_4_BODY
    RSK_TABLE_PAGED_SCAN r10, r9w
.endm

/* ---- Two comparands -------------------------------------------------------- */

/* upper into r10d, lower into r11d. */
.macro RSK_COMPARANDS
    movzx r10d, dil
    mov r11d, r10d
    lea r8d, [r10 - 65]
    cmp r8d, 25
    ja .Lnotupper\@
    add r11d, 32
    jmp .Ldone\@
.Lnotupper\@:
    lea r8d, [r10 - 97]
    cmp r8d, 25
    ja .Ldone\@
    sub r10d, 32
.Ldone\@:
.endm

/* Jumps to target when the byte in r8b equals upper or lower, upper tested first. */
.macro RSK_MATCH_COMPARANDS target
    cmp r8b, r10b
    je \target
    cmp r8b, r11b
    je \target
.endm

/* One byte per step; falls through when i reaches L. */
.macro RSK_COMPARAND_STEPS found
.Lstep\@:
    movzx r8d, byte ptr [rsi + rdx]
    inc edx
    RSK_MATCH_COMPARANDS \found
    cmp edx, ecx
    jb .Lstep\@
.endm

.macro RSK_IA32_5_BODY
    RSK_ARGUMENTS .Lzero\@
    RSK_COMPARANDS
    RSK_COMPARAND_STEPS .Lfound\@
    RSK_RETURNS .Lzero\@, .Lfound\@
.endm

/* Two bytes per pass; the second may be the zero byte after S[L], so its match is checked against L. */
.macro RSK_IA32_6_BODY
    RSK_ARGUMENTS .Lzero\@
    RSK_COMPARANDS
.Lpass\@:
    movzx r8d, byte ptr [rsi + rdx]
    inc edx
    RSK_MATCH_COMPARANDS .Lfound\@
    movzx r8d, byte ptr [rsi + rdx]
    inc edx
    RSK_MATCH_COMPARANDS .Lsecond\@
    cmp edx, ecx
    jb .Lpass\@
    RSK_RETURNS .Lzero\@, .Lfound\@
.Lsecond\@:
    cmp edx, ecx
    jbe .Lfound\@
    jmp .Lzero\@
.endm

/* Four bytes per pass, each compared before the next is read. */
.macro RSK_COMPARAND_BLOCKS zero
.Lpass\@:
    movzx r8d, byte ptr [rsi + rdx]
    RSK_MATCH_COMPARANDS .Lk1\@
    movzx r8d, byte ptr [rsi + rdx + 1]
    RSK_MATCH_COMPARANDS .Lk2\@
    movzx r8d, byte ptr [rsi + rdx + 2]
    RSK_MATCH_COMPARANDS .Lk3\@
    movzx r8d, byte ptr [rsi + rdx + 3]
    RSK_MATCH_COMPARANDS .Lk4\@
    RSK_BLOCK_PASS_END \zero, .Lpass\@, .Lk1\@, .Lk2\@, .Lk3\@, .Lk4\@
.endm

.macro RSK_IA32_7_BODY
    RSK_ARGUMENTS .Lzero\@
    RSK_COMPARANDS
    RSK_PAGE_TEST r9, .Lblock\@
    RSK_COMPARAND_STEPS .Lfound\@
    RSK_RETURNS .Lzero\@, .Lfound\@
.Lblock\@:
    RSK_COMPARAND_BLOCKS .Lzero\@
.endm

#define GLYPHTRACE_PLACED_KIND RSK_IA32
#include "PlaceFamilies.inc"

    .section .note.GNU-stack, "", @progbits
