#pragma once
// SDL's own allocations (surfaces, texture pixels, image loads) in the
// address-sanitizer build. There every block of more than a few hundred
// kilobytes is a mapping of its own, given back to the system once it leaves
// the allocator's quarantine, so each start of the game's screens (a test
// case at a time) faults in its font pages, shapes and back buffer afresh.
// Blocks of 256 KB and more that SDL frees are kept, up to 256 MB in all, and
// handed back to the next request of the same size; while kept they are
// poisoned, so that a use after SDL freed one is still caught. In the other
// builds the system allocator already keeps such blocks and nothing changes.

// Routes SDL's allocations through the kept blocks (once; harmless after
// allocations were made: a block SDL took before is freed as any other).
void SdlKeepLargeBlocks();

// Whether the kept blocks are in use (the address-sanitizer build).
bool SdlKeepsLargeBlocks();
