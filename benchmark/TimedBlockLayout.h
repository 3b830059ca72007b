#pragma once
// Where the timed blocks' assembly finds things: the offsets of the blocks' fields, which TimedBlocks.h
// and TimedBlockRuns.h check against their structures, and the slots of each routine's own stack frame. Plain #defines,
// so that TimedBlocks.S and C++ include the same names.

// TSubBench1Call: one (S, SearchChar) pair, 1 << SUBBENCH1_CALL_SHIFT bytes.
#define SUBBENCH1_CALL_S 0
#define SUBBENCH1_CALL_SEARCH_CHAR 8
#define SUBBENCH1_CALL_SHIFT 4
#define SUBBENCH1_CALL_SIZE (1 << SUBBENCH1_CALL_SHIFT)

// TSubBench1Block
#define SUBBENCH1_BLOCK_CALLS 0
#define SUBBENCH1_BLOCK_CALL_COUNT 8
#define SUBBENCH1_BLOCK_LOOPS 16
#define SUBBENCH1_BLOCK_ENTRY_POINT 24
#define SUBBENCH1_BLOCK_MXCSR 32
#define SUBBENCH1_BLOCK_RESULTS 36 // three 32-bit results

// RunSubBench1Block's frame; the S and SearchChar of the current call are copied once for its three calls.
#define SUBBENCH1_FRAME_BLOCK 0
#define SUBBENCH1_FRAME_CALL 8
#define SUBBENCH1_FRAME_CALLS_END 16
#define SUBBENCH1_FRAME_PASSES_LEFT 24
#define SUBBENCH1_FRAME_ENTRY_POINT 32
#define SUBBENCH1_FRAME_RESULTS 40 // three 32-bit results
#define SUBBENCH1_FRAME_S 56
#define SUBBENCH1_FRAME_SEARCH_CHAR 64
#define SUBBENCH1_FRAME_SIZE 72

// A group of SubBench2's strings: four pointers, 1 << SUBBENCH2_GROUP_SHIFT bytes.
#define SUBBENCH2_GROUP_SHIFT 5
#define SUBBENCH2_GROUP_SIZE (1 << SUBBENCH2_GROUP_SHIFT)

// TSubBench2Block
#define SUBBENCH2_BLOCK_STRINGS 0
#define SUBBENCH2_BLOCK_GROUP_COUNT 8
#define SUBBENCH2_BLOCK_LOOPS 16
#define SUBBENCH2_BLOCK_ENTRY_POINT 24
#define SUBBENCH2_BLOCK_MXCSR 32
#define SUBBENCH2_BLOCK_SEARCH_CHAR 36
#define SUBBENCH2_BLOCK_DRAW 40
#define SUBBENCH2_BLOCK_RESULTS 48 // four 32-bit results

// RunSubBench2Block's frame; the current group's four strings are copied once for its four calls.
#define SUBBENCH2_FRAME_BLOCK 0
#define SUBBENCH2_FRAME_GROUP 8
#define SUBBENCH2_FRAME_GROUPS_END 16
#define SUBBENCH2_FRAME_PASSES_LEFT 24
#define SUBBENCH2_FRAME_ENTRY_POINT 32
#define SUBBENCH2_FRAME_DRAW 40
#define SUBBENCH2_FRAME_SEARCH_CHAR 48
#define SUBBENCH2_FRAME_START_POS 52
#define SUBBENCH2_FRAME_RESULTS 56 // four 32-bit results
#define SUBBENCH2_FRAME_STRINGS 88 // four pointers
#define SUBBENCH2_FRAME_SIZE 120

// TTimedBlockRun: the relative method's run of timed blocks (TimedBlockRuns.h).
#define TIMED_BLOCK_RUN_ROUTINE 0
#define TIMED_BLOCK_RUN_BLOCK 8
#define TIMED_BLOCK_RUN_COUNT 16
#define TIMED_BLOCK_RUN_TICKS 24
#define TIMED_BLOCK_RUN_STACK_PLACE 32

// What the routines push before their frame (six preserved registers) and the return address: with
// it each frame keeps rsp 16-aligned at the calls.
#define TIMED_BLOCK_SAVED_BYTES (7 * 8)
