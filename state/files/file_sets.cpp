/*
 * Saves and loads fixed groups of tables as named block files under the data folder, and imports
 * units from an old file of fixed layout. A set call puts its own save version in force through
 * VersionScope_c, then passes a file name and block numbers to WriteSet or ReadSet, which build
 * the path and the id list for the block store. Most sets span several files; a file that fails
 * does not stop the ones after it. The import works without the store: it fills the unit table
 * straight from byte offsets and then rebuilds the hex index.
 */
#include "state/files/file_sets.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "state/records/game_codes.h"
#include "engine/files/data_path.h"
#include "engine/files/engine_files.h"
#include "engine/text/format.h"
#include "state/files/block_store.h"
#include "state/records/game_tables.h"
#include "state/game/post_load.h"
#include "state/hooks/store_hooks.h"
#include "state/stacks/hex_chains.h"
#include "state/records/unit_hex_index.h"

// SaveGenericData reads these flags but does not clear them, so a second call writes the same
// files again unless they are reset in between.
GenericDataChanged_s gGenericDataChanged = {};

namespace {

// The save version for the length of one file-set call.
class VersionScope_c {
  public:
    // The store's calls take no version, so it goes through the global gSaveVersion. The
    // destructor puts the game's own version back on every way out, early returns included.
    explicit VersionScope_c(uint32_t version) : saved_(gSaveVersion) { gSaveVersion = version; }
    ~VersionScope_c() { gSaveVersion = saved_; }
    VersionScope_c(const VersionScope_c&) = delete;
    VersionScope_c& operator=(const VersionScope_c&) = delete;

  private:
    uint32_t saved_;
};

// An id list in the store's form: the count, then the ids.
std::vector<int32_t> List(std::initializer_list<int32_t> ids) {
    // The braces make one element that holds the count; parentheses would make that many zeros.
    // Ids 5, 6, 7 give the list 3, 5, 6, 7.
    std::vector<int32_t> list{int32_t(ids.size())};
    list.insert(list.end(), ids.begin(), ids.end());
    return list;
}

bool DataFile(char16_t (&path)[kEngPathChars], const char16_t* name) {
    return EngDataPath(path, 0, false, u"%s", name);
}

bool WriteSet(const char16_t* name, std::initializer_list<int32_t> ids, char16_t (&path)[kEngPathChars]) {
    // The temporary list lives until the whole expression is done, so its pointer is good for the
    // length of the call. The path goes back to the caller for its message.
    return DataFile(path, name) && WriteBlockFileDefault(path, List(ids).data());
}

bool ReadSet(const char16_t* name, std::initializer_list<int32_t> ids) {
    char16_t path[kEngPathChars];
    // True means that at least one listed block was copied, not that all of them were.
    return DataFile(path, name) && LoadBlocks(path, List(ids).data());
}

void Report(const char16_t* text) {
    ShowStoreMessage(text);
}
void ReportSaved(const char16_t* path) {
    ShowStoreMessage(EngFormat(u"saving to path: ~ %s", path).c_str());
}

// True when the file reads whole and its first chunk has the given size.
bool FirstChunkHasSize(const char16_t* name, uint32_t size, bool& readable) {
    char16_t path[kEngPathChars];
    BlockPayload_s payload;
    std::vector<BlockChunk_s> chunks;
    // The two outcomes are kept apart: a sound file whose first table has another size answers
    // false but leaves readable true. Nothing is copied into the tables.
    readable = DataFile(path, name) && ReadBlockFilePayload(path, payload, nullptr) &&
               ScanBlockPayload(payload.Span(), chunks, nullptr);
    return readable && !chunks.empty() && chunks.front().header.size == size;
}

} // namespace

bool SaveScriptRecords() {
    if (gGameState.turn > 2) return false;
    VersionScope_c version(kSaveVersionOpeningMoves);
    char16_t path[kEngPathChars];
    return WriteSet(u"scriptRec.dat", {kScriptRecBlock}, path);
}

bool LoadScriptRecords() {
    VersionScope_c version(kSaveVersionOpeningMoves);
    return ReadSet(u"scriptRec.dat", {kScriptRecBlock});
}

bool SaveGenericData() {
    // The generic tables stand apart from any unit table: a data set opened
    // without units (no unit file) is saved all the same.
    if (!gEditorGenericOpen) return false;
    // Written under the version the reader uses, whatever game is in memory.
    VersionScope_c version(kSaveVersionGenericData);
    char16_t path[kEngPathChars];
    bool ok = true;
    if (gGenericDataChanged.devices) {
        if (WriteSet(u"tvdevice.dat", {kBlockDevices, kBlockAircraft, kBlockGroundElems}, path)) {
            ReportSaved(path);
        } else {
            Report(u"### ERROR : tvdevice.dat failed to save ###");
            ok = false;
        }
    }
    // The aircraft table lies in both tvdevice.dat and tvac.dat. A change to aircraft alone writes
    // only tvac.dat, which is enough because LoadGenericData reads that file later and its copy
    // stands.
    if (gGenericDataChanged.aircraft) {
        if (WriteSet(u"tvac.dat", {kBlockAircraft}, path)) {
            ReportSaved(path);
        } else {
            Report(u"### ERROR : tvac.dat failed to save ###");
            ok = false;
        }
    }
    if (gGenericDataChanged.leaders) {
        if (WriteSet(u"tvleader.dat", {kBlockLeaders}, path)) {
            ReportSaved(path);
        } else {
            Report(u"### ERROR : tvleader.dat failed to save ###");
            ok = false;
        }
    }
    if (gGenericDataChanged.obTypes) {
        if (WriteSet(u"tvob.dat", {kBlockObTypes}, path)) {
            ReportSaved(path);
        } else {
            Report(u"### ERROR : tvob.dat failed to save ###");
            ok = false;
        }
    }
    return ok;
}

bool LoadGenericData() {
    bool ok;
    {
        // The scope ends before the two repair steps below, which therefore run under the game's
        // own version. They run even when a file failed to load.
        VersionScope_c version(kSaveVersionGenericData);
        ok = ReadSet(u"tvdevice.dat", {kBlockDevices, kBlockAircraft, kBlockGroundElems});
        // ReadSet stands before "&& ok" so that this file is read even when an earlier one failed.
        ok = ReadSet(u"tvob.dat", {kBlockObTypes}) && ok;
        ok = ReadSet(u"tvac.dat", {kBlockAircraft}) && ok;
        ok = ReadSet(u"tvleader.dat", {kBlockLeaders}) && ok;
    }
    // The scenario's HQs name their leaders, whatever the leader file says,
    // and a last year without a month ends with that year.
    LinkLeadersToHqs();
    ClampEquipmentEndDates();
    return ok;
}

bool CheckGenericDataFiles() {
    struct File_s {
        const char16_t* name;
        uint32_t size;
    };
    static const File_s files[] = {
        {u"tvdevice.dat", gBlockTable[kBlockDevices].size},
        {u"tvob.dat", gBlockTable[kBlockObTypes].size},
        {u"tvac.dat", gBlockTable[kBlockAircraft].size},
    };
    bool current = false;
    for (const File_s& f : files) {
        bool readable = false;
        // The call must come first: after one match, a leading "current ||" would skip it,
        // readable would stay false and the check would fail on a good file.
        current = FirstChunkHasSize(f.name, f.size, readable) || current;
        if (!readable) return false;
    }
    return current;
}

bool SaveMapAndData() {
    if (gUnitCount < 1) return false;
    VersionScope_c version(kDevDataVersion);
    char16_t path[kEngPathChars];
    bool ok = true;
    if (!WriteSet(u"tvmap.dat", {kBlockHexes, kBlockCities, kBlockMapGeometry}, path)) {
        Report(u"### ERROR : tvmap.dat failed to save ###");
        ok = false;
    }
    // This file and tvac.dat have the same names as those of SaveGenericData, so each of the two
    // saves replaces the other's, here under kDevDataVersion.
    if (!WriteSet(u"tvdevice.dat", {kBlockDevices, kBlockAircraft, kBlockGroundElems}, path)) {
        Report(u"### ERROR : tvdevice.dat failed to save ###");
        ok = false;
    }
    if (WriteSet(u"tvac.dat", {kBlockAircraft}, path)) {
        ReportSaved(path);
    } else {
        Report(u"### ERROR : tvac.dat failed to save ###");
        ok = false;
    }
    if (!WriteSet(u"tvunit.dat", {kBlockUnits, kBlockObTypes, kBlockAirGroups, kBlockLeaders}, path)) {
        Report(u"### ERROR : tvunit.dat failed to save ###");
        ok = false;
    }
    return ok;
}

bool LoadMapAndData() {
    VersionScope_c version(kDevDataVersion);
    const bool map = ReadSet(u"tvmap.dat", {kBlockHexes, kBlockCities, kBlockMapGeometry});
    // Run only when map data came in, and before the other files are read.
    if (map) InitHexMap();
    bool ok = map;
    ok = ReadSet(u"tvdevice.dat", {kBlockDevices, kBlockAircraft, kBlockGroundElems}) && ok;
    ok = ReadSet(u"tvac.dat", {kBlockAircraft}) && ok;
    ok = ReadSet(u"tvunit.dat", {kBlockUnits, kBlockObTypes, kBlockAirGroups, kBlockLeaders}) && ok;
    return ok;
}

bool LoadLegacyDataSet() {
    VersionScope_c version(kSaveVersionGenericData);
    if (ReadSet(u"tvhex.dat", {kBlockHexes, kBlockMapGeometry})) InitHexMap();
    ReadSet(u"tvcity.dat", {kBlockCities});
    ReadSet(u"tvcontrol.dat", {kBlockHexControl});
    ReadSet(u"tvdevice.dat", {kBlockDevices, kBlockAircraft, kBlockGroundElems});
    ReadSet(u"tvac.dat", {kBlockAircraft});
    ReadSet(u"tvunit.dat", {kBlockUnits});
    ReadSet(u"tvair.dat", {kBlockAirGroups});
    ReadSet(u"tvleader.dat", {kBlockLeaders});
    return ReadSet(u"tvob.dat", {kBlockObTypes});
}

bool LoadOldDataDialog(const char16_t* path) {
    // The whole file is read and its size checked before the unit table is touched.
    std::vector<uint8_t> file(kOldDataFileSize);
    // The offsets below are fixed and reach at most 51,899 (51700 + 199), so this one size check
    // covers every access.
    if (!path || !EngReadFile(path, file.data(), kOldDataFileSize, true, kOldDataFileSize) ||
        gLastReadSize != kOldDataFileSize) {
        ShowStoreMessage(u"Not an old unit file.");
        return false;
    }
    static const int16_t kNationOf[8] = {kNationGermany, kNationGermany, kNationFinland, kNationRumania,
                                         kNationHungary, kNationItaly,   kNationSoviet,  kNationSoviet};
    std::memset(gUnits, 0, sizeof gUnits);
    NoteUnitPositionChange();
    gUnitCount = 0;
    for (int k = 1; k <= 199; ++k) {
        // Rows of 10 bytes start at 48260, so row 199 is at 50240; a row whose first byte is 0 is
        // passed over.
        if (file[size_t(48260 + 10 * (k - 1))] == 0) continue;
        for (int i = 1; i <= 799; ++i) {
            // The byte at 21450 + i names the row that entry i belongs to. Entries of one row
            // share its position and nation and end up next to each other in the unit table.
            if (file[size_t(21450 + i)] != k) continue;
            // Slot 0 stays empty: the first unit goes to slot 1 and the count is one past the last
            // unit. With no unit found the count stays 0.
            if (gUnitCount == 0) gUnitCount = 1;
            // This leaves only the inner loop; later rows stop here too at their first match, so
            // nothing is written past the table.
            if (gUnitCount >= kMaxUnits) break; // the table is full
            Unit_s& u = gUnits[gUnitCount++];
            std::memcpy(u.name, &file[size_t(12659 + 9 * (i - 1))], 9);
            // The 9 bytes in the file need not hold a closing zero.
            u.name[9] = 0;
            u.x = 2 * file[size_t(51450 + k)];
            u.y = 2 * file[size_t(51700 + k)];
            // Doubled bytes can reach 510. If either coordinate is outside the work grid both
            // become 0, before the index is rebuilt from them.
            if (u.x >= kWorkGridColumns || u.y >= kWorkGridRows) {
                u.x = 0; // beyond the map: off it
                u.y = 0;
            }
            u.type = 1;
            const uint8_t nat = file[size_t(50450 + k)];
            u.nat = nat < 8 ? kNationOf[nat] : 0;
        }
    }
    RebuildUnitHexIndex();
    return true;
}
