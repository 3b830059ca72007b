/*
 * QRV's 8-byte block scans: MMX_4, MMX_6, MMX_8 (MMX only) and SSE_1 (MMX
 * plus PMOVMSKB on a 64-bit register).
 *
 * Shared skeleton, in this order: StartPos <= 0, null string, L = 0 and
 * L < StartPos give 0; f = QrvDynFoldTable[SearchChar]; a byte scan when
 * fewer than T + 1 positions remain; otherwise unaligned 8-byte blocks from
 * offset StartPos - 1, folded arithmetically (bias 0x05, signed compare with
 * 0x65, AND 0x20, subtract), while the offset stays below 8*(L/8) - 7
 * (unsigned), then a byte tail up to L. Blocks never leave the string, so
 * nothing outside positions StartPos..L is read.
 *
 * Registers: rsi = S, edx = position or block offset, edi = f, ebx = L,
 * r12 = table pointer, or the loop limit while blocks run (the tail reads the
 * pointer variable again), mm4 = f in every lane, mm5/mm6/mm7 = 0x05/0x65/0x20
 * in every lane. rbx and r12 are the only preserved registers used.
 */
#include "CandidatePlacement.inc"
#include "QrvArguments.inc"

/* Pair mask: each pair of match lanes saturated to one byte, lanes 0-7 in eax. */
.macro PAIR_MASK
    packsswb mm0, mm0
    movd eax, mm0
.endm

/* Lane mask: bit j of eax is the top bit of match lane j. */
.macro LANE_MASK
    pmovmskb eax, mm0
.endm

/*
 * Lane finders: from the non-zero mask in eax, the lowest matching lane in ecx.
 */

/* Pair-mask bytes in order; 0x80 (odd lane alone) is the only code meaning 2k + 1. */
.macro PAIR_MASK_BYTE_TESTS
    xor ecx, ecx
    test al, al
    jnz 2f
    mov ecx, 2
    test ah, ah
    jnz 1f
    shr eax, 16
    mov ecx, 4
    test al, al
    jnz 2f
    mov ecx, 6
1:
    mov al, ah
2:
    cmp al, 0x80
    jne 3f
    inc ecx
3:
.endm

/* Lowest set bit of the pair mask is 8k (even lane) or 8k + 7 (odd lane). */
.macro PAIR_MASK_BIT_SCAN_CHAIN
    bsf eax, eax
    xor ecx, ecx
    cmp eax, 7
    jb 1f
    mov ecx, 1
    cmp eax, 8
    jb 1f
    mov ecx, 2
    cmp eax, 15
    jb 1f
    mov ecx, 3
    cmp eax, 16
    jb 1f
    mov ecx, 4
    cmp eax, 23
    jb 1f
    mov ecx, 5
    cmp eax, 24
    jb 1f
    mov ecx, 6
    cmp eax, 31
    jb 1f
    mov ecx, 7
1:
.endm

.macro LANE_MASK_BIT_SCAN
    bsf ecx, eax
.endm

/* All eight lanes of \mm from the 32-bit word in ecx. */
.macro WORD_TO_BOTH_HALVES mm
    movd \mm, ecx
    punpckldq \mm, \mm
.endm

/*
 * save_all:    1 = push everything before the first check (MMX_4);
 *              0 = StartPos and null tests before any push, rbx for the
 *                  length tests, r12 once all tests have passed.
 * short_limit: T; the byte scan runs while L - StartPos < T.
 * short_table: how the byte scan reaches the table: each = pointer variable
 *              read for every position, again = read once more before the
 *              loop, kept = the pointer read for f.
 * tail_table:  each = read for every position, once = read before the loop.
 */
/* rbx is pushed for the length tests unless everything was saved at entry. */
.macro QRV_SAVE_RBX_UNLESS_SAVED saved
    .if !\saved
    push rbx
    .endif
.endm

.macro QRV_BLOCK8_BODY save_all, short_limit, short_table, tail_table, form_mask, find_lane
    .if \save_all
    push rbx
    push r12
    .endif
    xor eax, eax
    QRV_ARGUMENTS ebx, .Learly\@, .Llength\@, jz, "QRV_SAVE_RBX_UNLESS_SAVED \save_all"
    .if !\save_all
    push r12
    .endif

    mov edx, edx                        /* StartPos >= 1: clear the upper half for addressing */
    mov r12, qword ptr [rip + QrvDynFoldTable]
    movzx edi, dil
    movzx edi, byte ptr [r12 + rdi]
    mov ecx, ebx
    sub ecx, edx
    cmp ecx, \short_limit
    jae .Lblocks\@

    .ifc \short_table, again
    mov r12, qword ptr [rip + QrvDynFoldTable]
    .endif
.Lshort\@:
    .ifc \short_table, each
    mov r12, qword ptr [rip + QrvDynFoldTable]
    .endif
    movzx ecx, byte ptr [rsi + rdx - 1]
    movzx ecx, byte ptr [r12 + rcx]
    cmp ecx, edi
    je .Lat\@
    inc edx
    cmp edx, ebx                        /* unsigned: cannot wrap at L = 2^31 - 1 */
    jbe .Lshort\@
    jmp .Lnone\@

.Lblocks\@:
    mov r12d, ebx
    and r12d, -8
    sub r12d, 7
    dec edx
    imul ecx, edi, 0x01010101
    WORD_TO_BOTH_HALVES mm4
    mov ecx, 0x05050505
    WORD_TO_BOTH_HALVES mm5
    mov ecx, 0x65656565
    WORD_TO_BOTH_HALVES mm6
    mov ecx, 0x20202020
    WORD_TO_BOTH_HALVES mm7
.Lblock\@:
    movq mm0, qword ptr [rsi + rdx]
    movq mm1, mm0
    paddb mm1, mm5
    pcmpgtb mm1, mm6
    pand mm1, mm7
    psubb mm0, mm1
    pcmpeqb mm0, mm4
    \form_mask
    add edx, 8
    test eax, eax
    jnz .Lin_block\@
    cmp edx, r12d
    jb .Lblock\@
    emms

    cmp edx, ebx
    je .Lnone\@
    .ifc \tail_table, once
    mov r12, qword ptr [rip + QrvDynFoldTable]
    .endif
.Ltail\@:
    .ifc \tail_table, each
    mov r12, qword ptr [rip + QrvDynFoldTable]
    .endif
    movzx ecx, byte ptr [rsi + rdx]
    movzx ecx, byte ptr [r12 + rcx]
    inc edx
    cmp ecx, edi
    je .Lat\@
    cmp edx, ebx
    jb .Ltail\@
    jmp .Lnone\@

.Lin_block\@:
    emms
    \find_lane
    lea eax, [rdx + rcx - 7]            /* (i - 8) + lane + 1, edx already i */
    jmp .Lreturn\@
.Lat\@:
    mov eax, edx
    jmp .Lreturn\@

    .if \save_all
.Learly\@:
.Llength\@:
    .endif
.Lnone\@:
    xor eax, eax
.Lreturn\@:
    pop r12
    pop rbx
    ret
    .if !\save_all
.Llength\@:
    xor eax, eax
    pop rbx
.Learly\@:
    ret
    .endif
.endm

.macro QRV_MMX_4_BODY
    QRV_BLOCK8_BODY save_all=1, short_limit=8, short_table=each, tail_table=each, form_mask=PAIR_MASK, find_lane=PAIR_MASK_BYTE_TESTS
.endm
.macro QRV_MMX_6_BODY
    QRV_BLOCK8_BODY save_all=0, short_limit=8, short_table=again, tail_table=once, form_mask=PAIR_MASK, find_lane=PAIR_MASK_BYTE_TESTS
.endm
.macro QRV_MMX_8_BODY
    QRV_BLOCK8_BODY save_all=0, short_limit=16, short_table=kept, tail_table=once, form_mask=PAIR_MASK, find_lane=PAIR_MASK_BIT_SCAN_CHAIN
.endm
.macro QRV_SSE_1_BODY
    QRV_BLOCK8_BODY save_all=0, short_limit=8, short_table=kept, tail_table=once, form_mask=LANE_MASK, find_lane=LANE_MASK_BIT_SCAN
.endm

#define GLYPHTRACE_PLACED_KIND QRV_MMX
#include "PlaceFamilies.inc"
#define GLYPHTRACE_PLACED_KIND QRV_SSE
#include "PlaceFamilies.inc"

    .section .note.GNU-stack, "", @progbits
