#pragma once
// Large buffers and tables. Every page touched for the first time costs a
// fault; on some machines (virtual ones above all) a fault costs as much as
// inflating several kilobytes. A table of tens of megabytes backed by 2 MB
// pages takes a few hundred faults instead of tens of thousands.
#include <cstddef>

// A buffer of bytes from the system (not cleared: its first touch is the
// caller's), on 2 MB pages where the system offers them; nullptr when there is
// no memory. Freed with SysFreeLarge and the same size.
void* SysAllocLarge(size_t bytes);
void SysFreeLarge(void* p, size_t bytes);

// Asks for 2 MB pages under the whole 2 MB steps inside [p, p + bytes) of
// memory not yet touched (static tables); advice only, nothing else changes.
void SysPreferLargePages(void* p, size_t bytes);

// The same for every 2 MB step of the zero-initialised statics of the program
// and its libraries (the game tables, the report rows, the undo buffers);
// done once, before the program's static constructors.
void SysPreferLargePagesForStatics();
