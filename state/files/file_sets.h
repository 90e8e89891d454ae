#pragma once
#include <cstdint>

#include "state/settings/editor_flags.h"

// The fixed file sets built on the block file store: the recorded opening
// moves, the generic data, the developer map and unit files, the legacy data
// set and the import of an old unit file. Names are built in "dat".

// "scriptRec.dat", block 27 under version 8; written only while the turn is
// 2 or less.
bool SaveScriptRecords();
bool LoadScriptRecords();

// The editor's generic data (version 3, set by the caller), while it is open
// in the editor, with or without units. Only the files whose tables were
// changed are written (see gGenericDataChanged).
bool SaveGenericData();
bool LoadGenericData();
// The three generic data files can be read and at least one has the current
// size of its table.
bool CheckGenericDataFiles();

// "tvmap.dat", "tvdevice.dat", "tvac.dat", "tvunit.dat", written and read
// under a fixed version so that they never depend on the game in memory.
bool SaveMapAndData();
bool LoadMapAndData();

// The old data set, under version 3. Answers the result of the last file.
bool LoadLegacyDataSet();

// The reading part of the developer import of an old unit file (the dialog
// that asks for the file, "Load Old TEV data:", comes with the screens):
// only a file of exactly 56,092 bytes is taken; the unit table is cleared
// first and the hex chains rebuilt after.
bool LoadOldDataDialog(const char16_t* path);
constexpr int kOldDataFileSize = 56092;

// Editor state read by SaveGenericData.
struct GenericDataChanged_s {
    bool devices;  // "tvdevice.dat" (blocks 5, 6, 7)
    bool aircraft; // "tvac.dat" (block 6)
    bool leaders;  // "tvleader.dat" (block 13)
    bool obTypes;  // "tvob.dat" (block 9)
};
extern GenericDataChanged_s gGenericDataChanged;

// The fixed version of the developer map and unit files.
constexpr uint32_t kDevDataVersion = 8;
