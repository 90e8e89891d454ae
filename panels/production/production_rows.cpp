/*
 * Builds the production screen's list as a flat vector of rows, each with its screen line, names
 * and numbers. Lister_c walks the side's nations, and within each the aircraft classes or element
 * codes in display order, takes capacity and units from the tallies made beforehand, and asks the
 * counting functions for pool and built numbers. A shared line counter places the rows, so the
 * sections must run in their screen order. Types are found through a sorted index or, for a plain
 * walk, by scanning the tables; both give the same order.
 */
#include "panels/production/production_rows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "engine/text/text_conv.h"
#include "forces/units/element_combat_class.h"
#include "forces/units/equipment_rules.h"
#include "ground/battle/combat_class_table.h"
#include "state/settings/editor_flags.h"
#include "state/queries/calendar.h"
#include "state/records/game_codes.h"
#include "state/records/game_state.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

// Display order of the element codes in the ground and captured sections. The assertion below
// checks only the length: a code entered twice in place of another would compile, list its types
// twice and drop the other's.
constexpr int kElemCodeOrder[] = {
    0,   78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88, 89,  90,  91,  92,  93,  94,  95, 100,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 12,  13,  14, 63,  64,  65,  15,  69,  68,  72, 35,
    47,  36,  37,  17,  18,  66,  67,  60,  61,  29,  22,  39, 21,  56,  59,  24,  25,  23,  73, 70,
    11,  48,  30,  33,  8,   34,  57,  5,   58,  62,  45,  46, 9,   32,  75,  10,  31,  44,  6,  43,
    4,   2,   74,  3,   1,   40,  53,  50,  38,  42,  26,  27, 76,  49,  16,  7,   41,  20,  28, 19,
    77,  51,  55,  52,  54,  71,  99,  110, 109, 101, 108, 96, 102, 103, 104, 105, 106, 107, 97, 98};
static_assert(std::size(kElemCodeOrder) == kElemTypeNameCount);

// Both ends are included: the special section tries these eleven type ids directly, whatever their
// nation or code.
constexpr int kFirstSpecialType = 1479, kLastSpecialType = 1489;
constexpr int kLevelRows = 6;
// Top to bottom: the two construction levels, then aircraft, ground
// elements, armaments and vehicles.
constexpr int kLevelOrder[kLevelRows] = {kUnitConstructionLevel, kCityConstructionLevel, 3, 2, 0, 1};
// Runs parallel to kLevelOrder, so the two must be reordered together or a label will stand beside
// another level's value.
constexpr const char16_t* kLevelLabels[kLevelRows] = {u"Forts (by Units)", u"Forts (by Cities)", u"Aircraft",
                                                      u"Ground Elements",  u"Armaments",         u"Vehicles"};

ProductionRow_s MakeRow(ProductionRowKind_e kind, int line, int type = 0) {
    ProductionRow_s r;
    r.kind = kind;
    r.line = line;
    r.type = type;
    return r;
}

// An available type keeps its plain name. Otherwise beforeFirst picks the prefix, "**" when it is
// true and "#-" when it is not.
std::u16string Marked(std::u16string name, bool available, bool beforeFirst) {
    if (available) return name;
    return (beforeFirst ? u"**" : u"#-") + name;
}

// Type ids grouped by (nation, class or code), ascending within a key: a
// counting sort over the table, done once per list.
class TypeIndex_c {
  public:
    // An id whose keyOf is negative is left out of the index, and id 0 is never looked at. start_
    // has one slot more than there are keys, so that the last key also has an end.
    TypeIndex_c(int keysPerNation, int count, int (*keyOf)(int id))
        : keys_(keysPerNation), start_(size_t(kPoolNationCount * keysPerNation + 1), 0) {
        std::vector<int> key(size_t(count), -1);
        for (int id = 1; id < count; ++id)
            key[size_t(id)] = keyOf(id);
        // Each count goes one slot to the right of its key, so that the running sum turns slot k
        // into the start of key k and slot k + 1 into its end. Keys 0, 2, 2 out of three give 0,
        // 1, 0, 2 and then 0, 1, 1, 3: key 1 is empty and key 2 holds positions 1 and 2.
        for (int id = 1; id < count; ++id)
            if (key[size_t(id)] >= 0) ++start_[size_t(key[size_t(id)] + 1)];
        for (size_t k = 1; k < start_.size(); ++k)
            start_[k] += start_[k - 1];
        ids_.resize(size_t(start_.back()));
        // A separate write cursor per key, because start_ must stay intact for Of. Filling in id
        // order is what keeps the ids ascending within a key.
        std::vector<int> next(start_.begin(), start_.end() - 1);
        for (int id = 1; id < count; ++id)
            if (const int k = key[size_t(id)]; k >= 0) ids_[size_t(next[size_t(k)]++)] = id;
    }
    // The code must be checked on its own: one past the end would otherwise land in the next
    // nation's keys. The span points into ids_ and is good only while the index lives.
    std::span<const int> Of(int nation, int code) const {
        if (nation < 0 || nation >= kPoolNationCount || code < 0 || code >= keys_) return {};
        const size_t k = size_t(nation * keys_ + code);
        return std::span<const int>(ids_).subspan(size_t(start_[k]), size_t(start_[k + 1] - start_[k]));
    }

  private:
    int keys_;
    std::vector<int> start_, ids_;
};

int AircraftKey(int id) {
    const Aircraft_s& a = gAircraft[id];
    if (a.nat < 0 || a.nat >= kPoolNationCount || a.type >= kAircraftClassNameCount) return -1;
    return a.nat * kAircraftClassNameCount + a.type;
}
// With 120 codes, nation 2 and code 15 give 2 * 120 + 15 = 255. The range checks keep a stray
// record from being filed under another nation's key.
int ElemKey(int id) {
    const GroundElem_s& e = gGroundElems[id];
    if (e.nat < 0 || e.nat >= kPoolNationCount || e.type < 0 || e.type >= kElemTypeNameCount) return -1;
    return e.nat * kElemTypeNameCount + e.type;
}

class Lister_c {
  public:
    // The tallies are held by reference and must outlive the lister. They should be counted for
    // the same filter as is passed here, since pool and built numbers are fetched with filter_
    // while capacity and units come from the tallies.
    Lister_c(const ProductionTallies_s& t, int filter, bool productionFilter, bool plain)
        : t_(t), filter_(filter), productionFilter_(productionFilter), plain_(plain),
          editor_(gEditorMode != 0), side_(gGameState.playerSide) {
        if (!plain_) {
            air_.emplace(kAircraftClassNameCount, kMaxAircraft, AircraftKey);
            ground_.emplace(kElemTypeNameCount, kMaxGroundElems, ElemKey);
        }
    }

    // Can be called once per object, as the rows are moved out and line_ is not reset. The
    // captured section needs the production filter off and a single nation that makes its own
    // types; 19 and 20 fail the test against kProdAllAreas.
    std::vector<ProductionRow_s> List() {
        Section(u"____  AIR   ____", true, [this] { Walk(true); });
        Section(u"____ GROUND ____", true, [this] { Walk(false); });
        Section(u"____ SPECIAL ____", true, [this] { Special(); });
        if (side_ == kSideAxis && (filter_ == kNationGermany || filter_ == kProdAllAreas)) Hiwi();
        const bool nationFilter = filter_ < kProdAllAreas;
        if (!productionFilter_ && nationFilter && !ProducesGermanTypes(filter_))
            Section(u"____ CAPTURED ____", true, [this] { Captured(); });
        Levels();
        return std::move(rows_);
    }

  private:
    const ProductionTallies_s& t_;
    const int filter_;
    const bool productionFilter_, plain_, editor_;
    const int side_;
    std::optional<TypeIndex_c> air_, ground_;
    std::vector<ProductionRow_s> rows_;
    int line_ = 4;

    template <class F> void Section(const char16_t* heading, bool poolTitle, F rows) {
        ProductionRow_s h = MakeRow(ProductionRowKind_e::Heading, line_);
        h.text = heading;
        h.type = poolTitle ? 1 : 0;
        rows_.push_back(std::move(h));
        line_ += 2;
        rows();
        ++line_;
    }

    // Calls each for the matching ids in ascending order in both modes, so the choice of mode
    // changes the work done but not the list.
    template <class Each> void TypesOf(bool air, int nation, int code, Each each) {
        if (!plain_) {
            for (int id : (air ? *air_ : *ground_).Of(nation, code))
                each(id);
            return;
        }
        if (air) {
            for (int id = 1; id < kMaxAircraft; ++id)
                if (gAircraft[id].nat == nation && gAircraft[id].type == code) each(id);
        } else {
            for (int id = 1; id < kMaxGroundElems; ++id)
                if (gGroundElems[id].nat == nation && gGroundElems[id].type == code) each(id);
        }
    }

    // Sets the final line, replacing the 0 that the row was made with; rows must therefore be
    // pushed in display order.
    void Push(ProductionRow_s row) {
        row.line = line_++;
        rows_.push_back(std::move(row));
    }
    // Called only once a row is known to be listed, so a class with nothing to show gets no
    // heading. The caller's flag starts afresh for each class of each nation.
    void TypeHeading(bool& shown, const char* name) {
        if (shown || !gUiShowTypes) return;
        shown = true;
        ProductionRow_s h = MakeRow(ProductionRowKind_e::TypeHeading, 0);
        h.text = EngWiden(name) + u":";
        Push(std::move(h));
    }

    ProductionRow_s AirRow(int a) const {
        ProductionRow_s r = MakeRow(ProductionRowKind_e::Air, 0, a);
        r.capacity = t_.aircraftCapacity[size_t(a)];
        r.damaged = t_.aircraftDamaged[size_t(a)];
        r.pool = GetAircraftPoolCount(filter_, a);
        r.built = GetAircraftBuiltCount(filter_, a);
        r.units = t_.aircraftGroups[size_t(a)];
        return r;
    }
    ProductionRow_s GroundRow(ProductionRowKind_e kind, int e) const {
        ProductionRow_s r = MakeRow(kind, 0, e);
        r.capacity = t_.elemCapacity[size_t(e)];
        r.damaged = t_.elemDamaged[size_t(e)];
        r.pool = GetFilterElementPoolCount(filter_, e);
        r.built = GetElementBuiltCount(filter_, e);
        r.units = t_.elemUnits[size_t(e)];
        return r;
    }
    // Capacity lists a type even if it is unavailable. Without capacity, the production filter
    // drops an unavailable type before the editor or any pool, built or unit count can keep it.
    bool Listed(const ProductionRow_s& r, bool available) const {
        if (r.capacity > 0) return true;
        if (productionFilter_ && !available) return false;
        return editor_ || r.pool > 0 || r.built > 0 || r.units > 0;
    }
    bool UsedOrEditor(const ProductionRow_s& r) const {
        return editor_ || r.pool > 0 || r.built > 0 || r.units > 0;
    }

    void Walk(bool air) {
        for (const int n : ProductionScreenNations(side_)) {
            int typeNation = n;
            if (ProducesGermanTypes(n)) {
                // These nations come last in the screen's order and their types are Germany's,
                // already listed under Germany for filter 19. Leaving the walk here avoids listing
                // them again and skips no other nation.
                if (filter_ == kProdAllAreas || filter_ == kProdCaptured) return;
                // With such a nation as the filter, Germany's types are listed but the counts are
                // still taken for filter_. For Poland the rows show German types with Poland's
                // pools, and the nation column shows the type's own code.
                typeNation = kNationGermany;
            }
            if (filter_ != kProdAllAreas && filter_ != n) continue;
            if (air) {
                for (int cls = 0; cls < kAircraftClassNameCount; ++cls) {
                    bool heading = false;
                    TypesOf(true, typeNation, cls, [&](int a) {
                        ProductionRow_s r = AirRow(a);
                        if (!Listed(r, IsAircraftAvailable(a, true))) return;
                        TypeHeading(heading, AircraftClassName(cls));
                        r.nation = EngWiden(NationCode(gAircraft[a].nat));
                        r.text = MarkedAircraftName(a);
                        Push(std::move(r));
                    });
                }
            } else {
                for (const int code : kElemCodeOrder) {
                    if (ElemTypeName(code)[0] == 0) continue; // a code without a name lists nothing
                    bool heading = false;
                    TypesOf(false, typeNation, code, [&](int e) {
                        ProductionRow_s r = GroundRow(ProductionRowKind_e::Ground, e);
                        if (!Listed(r, IsElementAvailable(e, true))) return;
                        TypeHeading(heading, ElemTypeName(code));
                        r.nation = EngWiden(NationCode(gGroundElems[e].nat));
                        r.text = MarkedElementName(e);
                        Push(std::move(r));
                    });
                }
            }
        }
    }

    void Special() {
        for (int e = kFirstSpecialType; e <= kLastSpecialType && e < kMaxGroundElems; ++e) {
            ProductionRow_s r = GroundRow(ProductionRowKind_e::Special, e);
            // Availability and the production filter play no part here, and the names carry no
            // availability mark.
            if (r.capacity <= 0 && !UsedOrEditor(r)) continue;
            r.nation = EngWiden(NationCode(gGroundElems[e].nat));
            r.text = EngWidenField(gGroundElems[e].name, sizeof gGroundElems[e].name);
            Push(std::move(r));
        }
    }

    void Hiwi() {
        const GameState_s& gs = gGameState;
        ProductionRow_s r = MakeRow(ProductionRowKind_e::Hiwi, 0);
        r.nation = u"GE";
        r.text = u"Hilfswilliger (Hiwi)";
        // The active mode shows hiwiReturned and the transit mode hiwiTransferPool: 300 and 200
        // show as 300, 200 or, with both, 500. The sum is made in 64 bits and clamped afterwards,
        // so two large pools cannot overflow int.
        const int64_t pool = gUiPoolMode == kPoolModeActive ? gs.hiwiReturned
                             : gUiPoolMode == kPoolModeTransit
                                 ? gs.hiwiTransferPool
                                 : int64_t(gs.hiwiReturned) + gs.hiwiTransferPool;
        r.pool = int(std::clamp<int64_t>(pool, INT32_MIN, INT32_MAX));
        r.built = gs.hiwiRecruited;
        r.units = t_.hiwiUnits;
        Push(std::move(r));
        // Leaves the blank line that Section would add, since this row is pushed without a section
        // of its own.
        ++line_;
    }

    // Listed without type headings, which only the air and ground sections
    // have.
    void Captured() {
        for (const int enemy : ProductionScreenNations(side_ == kSideAxis ? kSideSoviet : kSideAxis)) {
            // The Soviets capture the types of the six fighting Axis nations.
            if (enemy > kLastAxisAllyNation && enemy != kNationSoviet) continue;
            for (const int code : kElemCodeOrder) {
                if (ElemTypeName(code)[0] == 0) continue;
                const int cls = GetElementCombatClass(code);
                // The combat class depends on the code alone, so a skipped class drops all types
                // of that code at once.
                if (cls == 1 || cls == 4 || cls == 5) continue;
                TypesOf(false, enemy, code, [&](int e) {
                    ProductionRow_s r = GroundRow(ProductionRowKind_e::Captured, e);
                    // Factory capacity alone does not list a captured type; outside the editor it
                    // needs a pool, built or unit count under the filter nation, while the nation
                    // column names the enemy nation it came from.
                    if (!UsedOrEditor(r)) return;
                    r.nation = EngWiden(NationCode(gGroundElems[e].nat));
                    r.text = MarkedElementName(e);
                    Push(std::move(r));
                });
            }
        }
    }

    void Levels() {
        ProductionRow_s h = MakeRow(ProductionRowKind_e::Heading, line_);
        h.text = u"____ PRODUCTION LEVEL ____";
        rows_.push_back(std::move(h));
        // A side other than the Soviets reads the Axis levels, which keeps the row index valid.
        const int side = side_ == kSideSoviet ? kSideSoviet : kSideAxis;
        for (int i = 0; i < kLevelRows; ++i) {
            ProductionRow_s r = MakeRow(ProductionRowKind_e::Level, line_ + 2 + i, kLevelOrder[i]);
            r.nation = u"-";
            r.text = kLevelLabels[i];
            r.pool = DecodeProductionLevel(gGameState.productionLevels[side - 1][kLevelOrder[i]]);
            rows_.push_back(std::move(r));
        }
        line_ += 2 + kLevelRows;
    }
};

} // namespace

std::span<const int> ProductionElemCodeOrder() {
    return kElemCodeOrder;
}

std::u16string MarkedAircraftName(int a) {
    const Aircraft_s& t = AircraftAt(a);
    return Marked(EngWidenField(t.name, sizeof t.name), IsAircraftAvailable(a, true),
                  IsDateBefore(t.year, t.month, 1));
}

std::u16string MarkedElementName(int e) {
    const GroundElem_s& t = GroundElemAt(e);
    return Marked(EngWidenField(t.name, sizeof t.name), IsElementAvailable(e, true),
                  IsDateBefore(t.year, t.month, 1));
}

std::vector<ProductionRow_s> ListProductionRows(const ProductionTallies_s& t, int filter,
                                                bool productionFilter, bool plainWalk) {
    return Lister_c(t, filter, productionFilter, plainWalk).List();
}
