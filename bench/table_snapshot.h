#pragma once
// Whole game tables copied by bytes, with the random streams and the engine
// generator, so that a benchmark puts the game back as it was before each
// iteration.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "state/records/random_streams.h"

inline std::map<int, RandomStreamEntry_s> CopyRandomStreams(const std::map<int, RandomStreamEntry_s>& from) {
    std::map<int, RandomStreamEntry_s> to;
    for (const auto& [key, e] : from)
        to[key] = RandomStreamEntry_s{e.stream ? std::make_unique<TevUnitRandoms_c>(*e.stream) : nullptr,
                                      e.present};
    return to;
}

class TableSnapshot_c {
  public:
    // The table (a global array or record) is copied by every Take.
    template <class T> TableSnapshot_c& Add(T& table) { return AddBytes(&table, sizeof table); }
    TableSnapshot_c& AddBytes(void* table, size_t size) {
        parts_.push_back({table, std::vector<uint8_t>(size)});
        return *this;
    }
    void Take() {
        for (Part_s& p : parts_)
            std::memcpy(p.bytes.data(), p.table, p.bytes.size());
        streams_ = CopyRandomStreams(gRandomStreams);
        engine_ = EngRandomState();
    }
    void Put() const {
        for (const Part_s& p : parts_)
            std::memcpy(p.table, p.bytes.data(), p.bytes.size());
        SetRandomStreams(CopyRandomStreams(streams_));
        EngSeedRandom(engine_);
    }

  private:
    struct Part_s {
        void* table;
        std::vector<uint8_t> bytes;
    };
    std::vector<Part_s> parts_;
    std::map<int, RandomStreamEntry_s> streams_;
    uint32_t engine_ = 1;
};
