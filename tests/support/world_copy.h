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
#include "air/missions/mission_resolution.h"
#include "air/missions/sorties.h"
#include "air/missions/strike_missions.h"
#include "engine/core/random.h"
#include "platform/sys/digest.h"
#include "ground/battle/battle_books.h"
#include "ground/battle/battle_support.h"
#include "ground/move/move_execution.h"
#include "state/records/random_streams.h"
#include "state/messages/game_logs.h"
#include "state/records/block_table.h"
#include "state/records/game_tables.h"

class WorldCopy_c {
  public:
    // Without copies the object only fingerprints the tables as they are.
    // With copies its buffer comes from the ones that earlier copies of the
    // process gave back: a fresh buffer of the whole world faults in every
    // page, and the reference tests take copies case after case.
    explicit WorldCopy_c(bool copies = true);
    ~WorldCopy_c();
    WorldCopy_c(const WorldCopy_c&) = delete;
    WorldCopy_c& operator=(const WorldCopy_c&) = delete;
    // Out of line, in the support library's optimisation (the test sources
    // compile at -O0). Put puts back what the last Take took.
    void Take();
    void Put() const;
    // Word by word: the tables of the full-size game run to tens of
    // megabytes, and a reference test takes a fingerprint after every run.
    uint64_t Fingerprint() const;

  private:
    template <class T> void Add(T& v) { AddBytes(&v, sizeof v); }
    void AddBytes(void* table, size_t size);
    struct Part_s {
        void* table;
        size_t size;
        size_t at; // in the buffer
    };
    std::vector<Part_s> parts_;
    size_t total_ = 0;
    uint8_t* bytes_ = nullptr;
};
