#pragma once
// Every saved game table (the block registry's, but the version word) and
// the air war's globals, copied by bytes: the start that a fast form of a
// step and its plain form both run from, and a fingerprint of what they
// leave, with the saved random streams and the engine generator.
#include <cstdint>
#include <cstring>
#include <vector>

#include "air/combat/strike_state.h"
#include "air/groups/plane_records.h"
#include "air/mission_tallies.h"
#include "air/missions/air_mission_map.h"
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "air/missions/strike_missions.h"
#include "engine/random.h"
#include "platform/sys/digest.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_support.h"
#include "ground/move/move_execution.h"
#include "state/files/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"

class WorldCopy_c {
  public:
    // Without copies the object only fingerprints the tables as they are.
    explicit WorldCopy_c(bool copies = true) : copies_(copies) {
        for (int b = 0; b < kBlockCount; ++b)
            if (b != 1) AddBytes(gBlockTable[b].data, gBlockTable[b].size);
        Add(gCurrentBattle).Add(gStagingGroup).Add(gMissionCancelReason).Add(gAirWarTally);
        Add(gAirMissionKind).Add(gChosenFactorySlot).Add(gInterdictionActive).Add(gCombatPhase);
        Add(gEscortedFlight).Add(gMissionTally).Add(gBattleAirHq).Add(gFlakElements).Add(gPlaneHighWater);
        Add(gCurrentMissionType).Add(gAutoAirMission).Add(gPilotCount).Add(gPlaneHint);
    }
    void Take() {
        for (Part_s& p : parts_)
            std::memcpy(p.bytes.data(), p.table, p.bytes.size());
    }
    void Put() const {
        for (const Part_s& p : parts_)
            std::memcpy(p.table, p.bytes.data(), p.bytes.size());
    }
    // Word by word: the tables of the full-size game run to tens of
    // megabytes, and a reference test takes a fingerprint after every run.
    uint64_t Fingerprint() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* data, size_t n) { h = DigestWords(h ^ n, data, n); };
        for (const Part_s& p : parts_)
            mix(p.table, p.size);
        for (int key : {kUnitRandomStream, kLeaderRandomStream, kAirGroupRandomStream}) {
            TevUnitRandoms_c* s = FindRandomStream(key);
            if (s == nullptr) continue;
            std::vector<uint8_t> bytes(s->Size());
            uint32_t at = 0;
            s->Save(bytes.data(), bytes.size(), &at);
            mix(bytes.data(), at);
        }
        const uint32_t engine = EngRandomState();
        mix(&engine, sizeof engine);
        return h;
    }

  private:
    template <class T> WorldCopy_c& Add(T& v) { return AddBytes(&v, sizeof v); }
    WorldCopy_c& AddBytes(void* table, size_t size) {
        parts_.push_back({table, size, std::vector<uint8_t>(copies_ ? size : 0)});
        return *this;
    }
    struct Part_s {
        void* table;
        size_t size;
        std::vector<uint8_t> bytes;
    };
    bool copies_;
    std::vector<Part_s> parts_;
};
