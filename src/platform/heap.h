// Process-wide settings and housekeeping of the C runtime's heap.
#pragma once

namespace ranvelt {

// Grows the heaps in steps of a few MiB instead of the runtime's 128 KiB.
// Each step changes the process's mappings, which holds up every thread
// that takes a page fault meanwhile; a run whose threads allocate as they
// go met that dozens of times. Only address space is reserved ahead: memory
// becomes resident when it is written, as before. A library leaves this to
// the program that links it.
void GrowHeapsInLargeSteps();

// Gives the pages of freed blocks back to the system, which the runtime
// otherwise keeps for later blocks: after a step that let go of much, so
// that what the next one takes does not come on top of it.
void ReturnFreedMemory();

}  // namespace ranvelt
