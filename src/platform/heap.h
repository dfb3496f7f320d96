// Process-wide settings of the C runtime's heap, for the programs' main().
#pragma once

namespace ranvelt {

// Grows the heaps in steps of a few MiB instead of the runtime's 128 KiB.
// Each step changes the process's mappings, which holds up every thread
// that takes a page fault meanwhile; a run whose threads allocate as they
// go met that dozens of times. Only address space is reserved ahead: memory
// becomes resident when it is written, as before. A library leaves this to
// the program that links it.
void GrowHeapsInLargeSteps();

}  // namespace ranvelt
