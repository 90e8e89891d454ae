#pragma once
// The pass that runs over the tables just read from a file: counts clamped
// to their tables, links and coordinates that point outside their tables
// zeroed, every text field terminated inside its width, the play area held
// inside the work grid. A file written by this program passes unchanged.
#include "state/records/block_table.h"

// copied[b] is the bytes a load wrote from the start of block b's own table
// (0 when it wrote none). Only the records they reach are repaired: a load
// through the game's registry writes every table whole, and a registry cut
// to the used part of each table (the fuzz targets') leaves the rest as it
// was.
void SanitiseLoadedBlocks(const uint32_t (&copied)[kBlockCount]);

// The aircraft weapon-slot repair after block 6: a slot without a device
// holds no count and no facing; counts of 250 or more and facings above 12
// become 0; a device id outside the device table empties the slot.
void RepairAircraftWeaponSlots(void* table, uint32_t size, uint32_t stride);
