#include "state/game/renumber_refs.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "state/queries/hex_queries.h"
#include "state/records/game_state.h"
#include "state/records/game_tables.h"
#include "state/records/unit_hex_index.h"

namespace {

constexpr int kLocationRefBase = 8192;

// The new value of one reference under the operation, or, while probing a
// delete, whether the reference names the record whose references would be
// handed to the record before it.
struct Mover_s {
    bool insert;
    int t, n;
    bool probe = false;
    // Slot 0 is every table's "none": at a delete of slot 0 it is record 1
    // whose references would fall onto it.
    int Victim() const { return t < 1 ? 1 : t; }
    mutable int named = 0;

    // References outside the shifted slots (locations past the editor's
    // 2000) stay; a reference to the deleted record names the one before it.
    int32_t Plain(int32_t v) const {
        if (v <= 0 || v < t || v >= n) return v;
        if (insert) return v + 1 >= n ? 0 : v + 1;
        return v - 1;
    }
    // A factory upgrade stores its target + 1; 1 is the explicit "none",
    // which stays whatever t is.
    int32_t Strict(int32_t v) const {
        if (v <= 1) return v;
        const int32_t target = Plain(v - 1);
        return target == 0 ? 1 : target + 1;
    }
    int32_t Magnitude(int32_t v) const { return v >= 0 ? v : -Plain(-v); }
    int32_t Apply(int32_t v, RefRule_e rule) const {
        switch (rule) {
        case RefRule_e::Strict:
            return Strict(v);
        case RefRule_e::Magnitude:
            return Magnitude(v);
        case RefRule_e::Plain:
            break;
        }
        return Plain(v);
    }
    bool Names(int32_t v, RefRule_e rule) const {
        switch (rule) {
        case RefRule_e::Strict:
            return v > 1 && v - 1 == Victim();
        case RefRule_e::Magnitude:
            return v < 0 && -v == Victim();
        case RefRule_e::Plain:
            break;
        }
        return v == Victim();
    }
    // References to places and slots that the record tables do not list
    // (locations, the command HQ slots): one to a deleted record is none,
    // since the record before it is no stand-in for a place or a post.
    int32_t Dropping(int32_t v) const {
        if (!insert && v == t && v > 0) return 0;
        return Plain(v);
    }
    // A record of the renumbered table itself: its own references go with it
    // when it is the one deleted, so a probe passes over it.
    bool Skips(int id) const { return probe && id == t; }
};

template <class I> void Move(I& field, const Mover_s& m, RefRule_e rule) {
    if (m.probe) {
        if (m.Names(field, rule)) ++m.named;
        return;
    }
    field = static_cast<I>(m.Apply(field, rule));
}
template <class I, size_t N> void MoveAll(I (&fields)[N], const Mover_s& m, RefRule_e rule) {
    for (I& f : fields)
        Move(f, m, rule);
}
template <class I> void Drop(I& field, const Mover_s& m) {
    if (!m.probe) field = static_cast<I>(m.Dropping(field));
}
template <class I, size_t N> void DropAll(I (&fields)[N], const Mover_s& m) {
    for (I& f : fields)
        Drop(f, m);
}

using VisitFn = void (*)(const Mover_s& m);

struct RefRow_s {
    int type;
    RefField_s field;
    VisitFn visit;
};

constexpr RefRule_e P = RefRule_e::Plain;
constexpr RefRule_e S = RefRule_e::Strict;
constexpr RefRule_e M = RefRule_e::Magnitude;

// Every reference field, by the table it names, in the order of adjusting.
const RefRow_s kRefRows[] = {
    {kRenumberDevices,
     {"airGroups", "wpn", P},
     [](const Mover_s& m) {
         for (AirGroup_s& g : gAirGroups)
             MoveAll(g.wpn, m, P);
     }},
    {kRenumberDevices,
     {"groundElements", "wpn", P},
     [](const Mover_s& m) {
         for (GroundElem_s& e : gGroundElems)
             MoveAll(e.wpn, m, P);
     }},
    {kRenumberDevices,
     {"aircraft", "wpn", P},
     [](const Mover_s& m) {
         for (Aircraft_s& a : gAircraft)
             MoveAll(a.wpn, m, P);
     }},

    {kRenumberAircraft,
     {"airGroups", "airType", P},
     [](const Mover_s& m) {
         for (AirGroup_s& g : gAirGroups)
             Move(g.airType, m, P);
     }},
    {kRenumberAircraft,
     {"locations", "factory", M},
     [](const Mover_s& m) {
         for (City_s& c : gCities.city)
             MoveAll(c.factory, m, M);
     }},
    {kRenumberAircraft,
     {"aircraft", "upgrade importFrom photo sym", P},
     [](const Mover_s& m) {
         for (int id = 1; id < kMaxAircraft; ++id) {
             if (m.Skips(id)) continue;
             Aircraft_s& a = gAircraft[id];
             Move(a.upgrade, m, P);
             Move(a.importFrom, m, P);
             Move(a.photo, m, P);
             Move(a.sym, m, P);
         }
     }},
    {kRenumberAircraft,
     {"aircraft", "factoryUpgrade", S},
     [](const Mover_s& m) {
         for (int id = 1; id < kMaxAircraft; ++id)
             if (!m.Skips(id)) Move(gAircraft[id].factoryUpgrade, m, S);
     }},
    // A type of a nation without its own picture shows itself: numbered as
    // the records stand before they move.
    {kRenumberAircraft,
     {"aircraft", "photo sym (fill)", P},
     [](const Mover_s& m) {
         if (m.probe) return;
         for (int id = 1; id < kMaxAircraft; ++id) {
             Aircraft_s& a = gAircraft[id];
             if (a.nat <= 0) continue;
             if (a.photo == 0) a.photo = int16_t(id);
             if (a.sym == 0) a.sym = int16_t(id);
         }
     }},

    {kRenumberElements,
     {"units", "sqd.u", P},
     [](const Mover_s& m) {
         for (Unit_s& u : gUnits)
             for (Squad_s& s : u.sqd)
                 Move(s.u, m, P);
     }},
    {kRenumberElements,
     {"groundElements", "upgrade importFrom photo sym", P},
     [](const Mover_s& m) {
         for (int id = 0; id < kMaxGroundElems; ++id) {
             if (m.Skips(id)) continue;
             GroundElem_s& e = gGroundElems[id];
             Move(e.upgrade, m, P);
             Move(e.importFrom, m, P);
             Move(e.photo, m, P);
             Move(e.sym, m, P);
         }
     }},
    {kRenumberElements,
     {"groundElements", "factoryUpgrade", S},
     [](const Mover_s& m) {
         for (int id = 0; id < kMaxGroundElems; ++id)
             if (!m.Skips(id)) Move(gGroundElems[id].factoryUpgrade, m, S);
     }},
    {kRenumberElements,
     {"obTypes", "sqd", P},
     [](const Mover_s& m) {
         for (ObType_s& o : gObTypes)
             MoveAll(o.sqd, m, P);
     }},
    // Negative kinds are aircraft and never reach the plain rule's range.
    {kRenumberElements,
     {"locations", "factory", P},
     [](const Mover_s& m) {
         for (City_s& c : gCities.city)
             MoveAll(c.factory, m, P);
     }},

    {kRenumberUnits,
     {"units", "subTo", P},
     [](const Mover_s& m) {
         for (int id = 0; id < kMaxUnits; ++id)
             if (!m.Skips(id)) Move(gUnits[id].subTo, m, P);
     }},
    {kRenumberUnits,
     {"units", "hhq", P},
     [](const Mover_s& m) {
         for (int id = 0; id < kMaxUnits; ++id)
             if (!m.Skips(id) && gUnits[id].hhq < kLocationRefBase) Move(gUnits[id].hhq, m, P);
     }},
    {kRenumberUnits,
     {"airGroups", "prim base", P},
     [](const Mover_s& m) {
         for (AirGroup_s& g : gAirGroups) {
             Move(g.prim, m, P);
             Move(g.base, m, P);
         }
     }},
    {kRenumberUnits,
     {"leaders", "unit", P},
     [](const Mover_s& m) {
         for (int id = 1; id < kMaxLeaders; ++id)
             Move(gLeaders[id].unit, m, P);
     }},
    {kRenumberUnits,
     {"gameState", "commandHq", P},
     [](const Mover_s& m) {
         for (auto& side : gGameState.aiHqSlots)
             DropAll(side, m);
     }},

    {kRenumberObTypes,
     {"units", "type", P},
     [](const Mover_s& m) {
         for (Unit_s& u : gUnits)
             Move(u.type, m, P);
     }},
    {kRenumberObTypes,
     {"obTypes", "upgrade", P},
     [](const Mover_s& m) {
         for (int id = 0; id < kMaxObTypes; ++id)
             if (!m.Skips(id)) Move(gObTypes[id].upgrade, m, P);
     }},

    {kRenumberAirGroups,
     {"airGroups", "subTo", P},
     [](const Mover_s& m) {
         for (int id = 0; id < kMaxAirGroups; ++id)
             if (!m.Skips(id)) Move(gAirGroups[id].subTo, m, P);
     }},

    {kRenumberLocations,
     {"units", "hhq (8192 + location)", P},
     [](const Mover_s& m) {
         if (m.probe) return;
         for (Unit_s& u : gUnits) {
             if (u.hhq <= kLocationRefBase) continue;
             const int32_t loc = m.Dropping(u.hhq - kLocationRefBase);
             u.hhq = int16_t(loc == 0 ? 0 : loc + kLocationRefBase);
         }
     }},
    {kRenumberLocations,
     {"units", "supplyDumpCity", P},
     [](const Mover_s& m) {
         for (Unit_s& u : gUnits)
             Drop(u.supplyDumpCity, m);
     }},

    // The victory locations and the computer opponent's objectives and
    // targets are locations as well.
    {kRenumberLocations,
     {"gameState", "vpLocations aiObjectives aiSlotTarget", P},
     [](const Mover_s& m) {
         GameState_s& gs = gGameState;
         DropAll(gs.vpLocations, m);
         for (auto& side : gs.aiObjectives)
             for (auto& slot : side)
                 DropAll(slot, m);
         for (auto& side : gs.aiSlotTarget)
             DropAll(side, m);
     }},

    {kRenumberLeaders,
     {"units", "leader", P},
     [](const Mover_s& m) {
         for (Unit_s& u : gUnits)
             Move(u.leader, m, P);
     }},
};

struct TableSpan_s {
    int type;
    int slots; // the slot count the tabs pass, at most the table's size
    uint8_t* base;
    size_t recordSize;
};

TableSpan_s SpanOf(int type) {
    auto span = [type](auto* table, int slots) {
        using R = std::remove_pointer_t<decltype(table)>;
        return TableSpan_s{type, slots, reinterpret_cast<uint8_t*>(table), sizeof(R)};
    };
    switch (type) {
    case kRenumberDevices:
        return span(gDevices, kMaxDevices);
    case kRenumberAircraft:
        return span(gAircraft, kMaxAircraft);
    case kRenumberElements:
        return span(gGroundElems, kMaxGroundElems);
    case kRenumberUnits:
        return span(gUnits, kMaxUnits);
    case kRenumberObTypes:
        return span(gObTypes, kMaxObTypes);
    case kRenumberAirGroups:
        return span(gAirGroups, kMaxAirGroups);
    case kRenumberLocations:
        return span(gCities.city, kEditorLocationSlots);
    case kRenumberLeaders:
        return span(gLeaders, kMaxLeaders);
    default:
        break;
    }
    return {type, 0, nullptr, 0};
}

bool ValidCall(const TableSpan_s& s, int position, int slotCount) {
    return s.base != nullptr && slotCount > 0 && slotCount <= s.slots && position >= 0 &&
           position < slotCount;
}

void AdjustReferences(int type, const Mover_s& m) {
    for (const RefRow_s& row : kRefRows)
        if (row.type == type) row.visit(m);
}

// Moves records [from, from + count) to start at to; memmove keeps the
// overlap safe in either direction.
void MoveRecords(uint8_t* base, size_t size, int from, int to, int count) {
    if (count <= 0) return;
    std::memmove(base + size_t(to) * size, base + size_t(from) * size, size_t(count) * size);
}

void ShiftRecords(const TableSpan_s& s, bool insert, int t, int n) {
    if (insert) {
        MoveRecords(s.base, s.recordSize, t, t + 1, n - 1 - t);
    } else {
        MoveRecords(s.base, s.recordSize, t + 1, t, n - 1 - t);
        std::memset(s.base + size_t(n - 1) * s.recordSize, 0, s.recordSize);
    }
    if (s.type != kRenumberUnits) return;
    for (uint8_t* bytes : {gGameState.unitStatus, gGameState.unitWithdrawal}) {
        if (insert) {
            MoveRecords(bytes, 1, t, t + 1, n - 1 - t);
        } else {
            MoveRecords(bytes, 1, t + 1, t, n - 1 - t);
            bytes[n - 1] = 0;
        }
    }
}

void AfterShift(int type) {
    if (type == kRenumberUnits) RebuildUnitHexIndex();
    if (type == kRenumberLocations) RelinkCityHexes();
}

// A record that can take over references: a unit needs a formation type
// (a free unit slot may keep stray bytes), any other record any data.
bool HoldsRecord(int type, int slot) {
    if (type == kRenumberUnits) return slot > 0 && slot < kMaxUnits && gUnits[slot].type != 0;
    return IsRenumberSlotInUse(type, slot);
}

bool LosesReferences(int type, int t, int n) {
    // Locations follow rules of their own: a deleted place is none.
    if (type == kRenumberLocations) return false;
    // Record 1 would become slot 0, the table's "none".
    if (t == 0 && IsRenumberSlotInUse(type, 1)) return true;
    if (t >= 2 && HoldsRecord(type, t - 1)) return false;
    const Mover_s probe{false, t, n, true};
    AdjustReferences(type, probe);
    return probe.named > 0;
}

bool Renumber(int type, int t, int n, bool insert) {
    const TableSpan_s s = SpanOf(type);
    if (!ValidCall(s, t, n)) return false;
    if (insert && IsRenumberSlotInUse(type, n - 1)) return false;
    if (!insert && LosesReferences(type, t, n)) return false;
    AdjustReferences(type, Mover_s{insert, t, n});
    ShiftRecords(s, insert, t, n);
    AfterShift(type);
    return true;
}

} // namespace

int RenumberSlotCount(int tableType) {
    return SpanOf(tableType).slots;
}

bool IsRenumberSlotInUse(int tableType, int slot) {
    const TableSpan_s s = SpanOf(tableType);
    if (s.base == nullptr || slot < 0 || slot >= s.slots) return false;
    const uint8_t* r = s.base + size_t(slot) * s.recordSize;
    for (size_t i = 0; i < s.recordSize; ++i)
        if (r[i] != 0) return true;
    return tableType == kRenumberUnits &&
           (gGameState.unitStatus[slot] != 0 || gGameState.unitWithdrawal[slot] != 0);
}

void ClearRenumberSlot(int tableType, int slot) {
    const TableSpan_s s = SpanOf(tableType);
    if (s.base == nullptr || slot < 0 || slot >= s.slots) return;
    std::memset(s.base + size_t(slot) * s.recordSize, 0, s.recordSize);
    if (tableType != kRenumberUnits) return;
    gGameState.unitStatus[slot] = 0;
    gGameState.unitWithdrawal[slot] = 0;
}

bool RenumberRefsForInsert(int tableType, int position, int slotCount) {
    return Renumber(tableType, position, slotCount, true);
}

bool IsDeleteLosingReferences(int tableType, int position, int slotCount) {
    return ValidCall(SpanOf(tableType), position, slotCount) &&
           LosesReferences(tableType, position, slotCount);
}

bool RenumberRefsForDelete(int tableType, int position, int slotCount) {
    return Renumber(tableType, position, slotCount, false);
}

int ListReferenceFields(int tableType, RefField_s* out, int max) {
    int count = 0;
    for (const RefRow_s& row : kRefRows) {
        if (row.type != tableType) continue;
        if (out != nullptr && count < max) out[count] = row.field;
        ++count;
    }
    return count;
}
