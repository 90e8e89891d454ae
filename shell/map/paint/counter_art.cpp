/*
 * Chooses the pictures that make up a unit's counter, its formation colour and its highlight
 * marker. Each picture getter reads the unit, hides what fog of war conceals and picks an index;
 * most turn it into an image slot through Entry, where 0 means no picture and DrawMapImage draws
 * nothing. An art size below 0 stands for the size of the current zoom. Some answers need path
 * searches or combat values that write to game state, so scope objects save that state and put it
 * back. Another scope keeps hex strength sums for one paint. The highlight getter may also put the
 * chosen category aside.
 */
#include "shell/map/paint/counter_art.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/media/draw.h"
#include "engine/media/image_table.h"
#include "forces/units/unit_experience.h"
#include "ground/battle/combat_value.h"
#include "ground/battle/hex_strength.h"
#include "ground/attacks/battle_predicates.h"
#include "ground/move/entry_cost.h"
#include "ground/move/path_search.h"
#include "ground/path_grid.h"
#include "shell/art/art_loading.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/menus/main_menu_screen.h"
#include "state/records/random_streams.h"
#include "state/queries/adjacency.h"
#include "state/queries/crossings.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"
#include "state/records/unit_hex_index.h"
#include "turn/supply/hq_resupply.h"
#include "turn/supply/supply_status.h"

namespace {

// The pseudo-unit of the command-relation reach test: the notional unit of
// every path search.
constexpr int kReachProbeUnit = kScratchUnit;

// A size or entry outside the table answers 0, so callers may pass computed indices without
// testing them first.
int Entry(int s, int e) {
    if (s < 0) s = MapCounterArtSize();
    if (s < 0 || s >= kCounterArtSizeCount || e < 0 || e >= kCounterEntries) return 0;
    return gUiCounterArt[s][e];
}

bool IsOwn(const Unit_s& u) {
    return u.player == MapSideToMove();
}

int SideOption(int side, int word) {
    if (side < 0 || side > 3) return 0;
    return gGameState.options.words[side][word];
}

bool InEditor() {
    return gEditorMode != 0;
}

// ---- formation colours ----

struct NameColour_s {
    const char* text;
    uint32_t colour;
};

bool NameHas(int unit, const char* text) {
    return UnitNameContains(unit, text);
}

// Packs the date into one number that sorts by time: 8 October 1942 gives 19420000 + 1000 + 8 =
// 19421008.
int DateKey() {
    return gGameState.year * 10000 + gGameState.month * 100 + gGameState.day;
}

// The rows are tested from top to bottom and the first match wins, so their order is part of the
// rule. A front named "Southwestern" that no earlier row takes gets 0xFF00B371 up to 7 October
// 1942 and 0xFFFF6699 from the 8th. No match answers -1.
int64_t SovietFrontColour(int front) {
    const bool lateSouthwest = DateKey() >= 19421008;
    const bool beforeOctober42 = DateKey() < 19421001;
    auto any = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (NameHas(front, n)) return true;
        return false;
    };
    if (any({"Karelian"})) return 0xFF0099FF;
    // A name with "Fleet" in it is kept out, else a Northern Fleet command would take the front's
    // colour.
    if ((NameHas(front, "Northern") && !NameHas(front, "Fleet")) || any({"Leningrad"})) return 0xFFFF704D;
    if (any({"Volkhov", "3rd Baltic"})) return 0xFF9F56FF;
    if (any({"Northwest", "Northwestern", "2nd Baltic"})) return 0xFFFFD700;
    if (any({"Reserve", "Kalinin", "1st Baltic"})) return 0xFFC38888;
    if (any({"Western Front", "3rd Belorussian"})) return 0xFF29D4FF;
    if (any({"Bryansk", "Briansk", "2nd Belorussian", "Orel Military"})) return 0xFFEA80FF;
    // The bare "Belorussian" matches the numbered fronts too, so the rows for the 3rd and 2nd must
    // stay above this one.
    if (any({"Central", "Belorussian", "1st Belorussian"})) return 0xFF5EFF5E;
    if (any({"Volga Military"})) return 0xFF90FEFB;
    if (any({"Voronezh", "1st Ukrainian"})) return 0xFF99CEFF;
    if (any({"Steppe", "2nd Ukrainian", "Kharkov"})) return 0xFFEFCA85;
    if ((lateSouthwest && NameHas(front, "Southwestern")) || any({"3rd Ukrainian"})) return 0xFFFF6699;
    if (NameHas(front, "Southwestern") || NameHas(front, "Don") ||
        (beforeOctober42 && NameHas(front, "Stalingrad Front")))
        return 0xFF00B371;
    if (any({"Baltic Military"})) return 0xFFFFD700;
    if (any({"Western Military"})) return 0xFF29D4FF;
    if (any({"Kiev Military"})) return 0xFFFF6699;
    // Must come before the next row, whose bare "Stalingrad" would take the military district from
    // October 1942 on.
    if (any({"Stalingrad Military"})) return 0xFFCCCCFF;
    if (any({"Southern", "Southeastern", "4th Ukrainian", "Odessa"}) ||
        (!beforeOctober42 && NameHas(front, "Stalingrad")))
        return 0xFFBCA3FF;
    if (any({"Caucasus", "Crimea", "North Caucasus"})) return 0xFFBFFF00;
    if (any({"Transcaucasus"})) return 0xFFAA5AA7;
    if (any({"Urals Military"})) return 0xFFFFCCFF;
    if (any({"Moscow Military"})) return 0xFF33FFB4;
    if (any({"Moscow Defense"})) return 0xFFFF3EFF;
    return -1;
}

// "16th Army" contains "6th Army", so its row has to stand before the shorter name; keep that
// order when adding rows.
const NameColour_s kGermanArmies[] = {
    {"18th Army", 0xFF9961FF},  {"16th Army", 0xFFCD69C9},  {"4th Panzer", 0xFFF400A1},
    {"4th Army", 0xFF006BD6},   {"3rd Panzer", 0xFFAAFF55}, {"9th Army", 0xFF00B371},
    {"2nd Panzer", 0xFF00FFFF}, {"2nd Army", 0xFF1AA3FF},   {"6th Army", 0xFFBCA3FF},
    {"1st Panzer", 0xFFFF3F00}, {"17th Army", 0xFFB55E67},  {"11th Army", 0xFF8C1AFF},
};
const NameColour_s kHungarianArmies[] = {
    {"1st Hun. Army", 0xFFFF6699}, {"2nd Hun. Army", 0xFF87CEFF}, {"3rd Hun. Army", 0xFFE8B3FF}};
const NameColour_s kItalianArmies[] = {
    {"2nd Ital. Army", 0xFFAA5AA7}, {"8th Ital. Army", 0xFF55FF55}, {"9th Ital. Army", 0xFF7191F9}};
const NameColour_s kRumanianArmies[] = {{"3rd Rum. Army", 0xFFCCFFCC}, {"4th Rum. Army", 0xFFCCCCFF}};
const NameColour_s kFinnishArmies[] = {{"Karelian Fin. Army", 0xFFFF9F00},
                                       {"Southeastern Fin. Army", 0xFF00FF7F},
                                       {"Aunus Fin. Army", 0xFFFF9F00},
                                       {"Kannas Fin. Army", 0xFF00FF7F}};
const NameColour_s kGermanCommands[] = {
    {"101st RHG", 0xFFFFFF66}, {"102nd RHG", 0xFFFF6633}, {"103rd RHG", 0xFF66FFBB}};

// The answer is 64 bits wide so that -1 stays apart from every 32-bit colour: white, 0xFFFFFFFF,
// comes back as 4294967295.
template <size_t N> int64_t FirstRow(int unit, const NameColour_s (&rows)[N]) {
    for (const NameColour_s& r : rows)
        if (NameHas(unit, r.text)) return r.colour;
    return -1;
}

// An army detachment named after its commander: the HQ's name holds the
// surname of its own leader.
bool NamedAfterCommander(int army) {
    const Unit_s& u = UnitAt(army);
    if (!IsLeaderId(u.leader)) return false;
    // One byte longer than the name field and zero-filled, so a surname that fills the whole field
    // still ends in a zero.
    char surname[sizeof(LeaderAt(u.leader).name) + 1] = {};
    std::memcpy(surname, LeaderAt(u.leader).name, sizeof(LeaderAt(u.leader).name));
    return surname[0] != 0 && NameHas(army, surname);
}

int64_t AxisArmyColour(int army) {
    int64_t c = -1;
    switch (UnitAt(army).nat) {
    case kNationGermany:
        c = FirstRow(army, kGermanArmies);
        // Tested only after the table: "18th Army" contains "8th Army" and must have found its own
        // row by then.
        if (c == -1 && (NameHas(army, "8th Army") || NamedAfterCommander(army))) c = 0xFF8C1AFF;
        if (c == -1) c = FirstRow(army, kGermanCommands);
        return c;
    case kNationHungary:
        return FirstRow(army, kHungarianArmies);
    case kNationItaly:
        return FirstRow(army, kItalianArmies);
    case kNationRumania:
        return FirstRow(army, kRumanianArmies);
    case kNationFinland:
        return FirstRow(army, kFinnishArmies);
    default:
        return -1;
    }
}

// The unit itself or one of its next `steps` superiors, whichever first has
// the HQ level; 0 none.
int SuperiorWithLevel(int unit, int level, int steps) {
    int id = unit;
    // Looks at steps + 1 units: with 2 steps the unit, its superior and that one's superior. A
    // link that is no unit id ends the search with 0.
    for (int i = 0; i <= steps; ++i) {
        if (!IsUnitId(id)) return 0;
        if (UnitAt(id).hq == level) return id;
        id = UnitAt(id).hhq;
    }
    return 0;
}

// ---- highlight ----

int gShownCategoryWord = 0; // the saved word when last looked at
// Holds only for the word in gShownCategoryWord; ShownHighlightCategory clears it as soon as the
// saved word differs.
bool gCategoryPutAside = false;

// Put aside under the word in force, which may not have been looked at yet
// since it changed.
void PutCategoryAside() {
    // Without this, a word that changed but was not yet looked at would make the next
    // ShownHighlightCategory drop the flag set below.
    gShownCategoryWord = gGameState.mapDisplay_341472;
    gCategoryPutAside = true;
}

bool BelongsToCategory(int unit, int category) {
    const Unit_s& u = UnitAt(unit);
    const int ob = GetUnitObType(unit);
    switch (category) {
    case 2:
        return u.hq == kHqAirBase;
    case 3:
        return IsArmorOrSpArtilleryUnit(unit) || ob == kObTypeMechanized || ob == kObTypeMotorizedInfantry;
    case 4:
        return ob == kObTypeCavalry;
    case 5:
        return IsInfantryTypeUnit(unit);
    case 6:
        return IsSecurityUnit(unit);
    case 7:
        return IsAntiTankUnit(unit) || IsArtilleryTypeUnit(unit);
    case 8:
        return ob == kObTypeFort;
    case 9:
        return u.hq == kHqConstruction;
    case 10:
        return IsPartisanUnit(unit);
    default:
        return false;
    }
}

// Answers a marker index for the highlight row, or -1 for no marker. Category 1 gives the HQ
// levels different markers; the other categories only ask whether the unit belongs and use marker
// 0.
int CategoryMarker(int unit, int category) {
    if (category == 1) {
        switch (UnitAt(unit).hq) {
        case kHqHighCommand:
            return 0;
        case kHqArmyGroup:
            return 1;
        case kHqArmy:
            return 3;
        case kHqCorps:
            return 2;
        default:
            return -1;
        }
    }
    return BelongsToCategory(unit, category) ? 0 : -1;
}

// The air base of the side standing on the air selection's hex, 0 none.
int AirBaseOnAirSelectionHex(int side) {
    const UnitList_s& a = gGameState.airSelection;
    UnitList_s bases{};
    if (ListAirBaseUnitsInHex(a.x, a.y, side, &bases) < 1) return 0;
    return bases.ids[0];
}

bool IsFlaggedInSelection(int unit) {
    const UnitList_s& s = gGameState.selection;
    // Looks at 40 entries at most, whatever the count says. A unit that is listed with flag 0 does
    // not count.
    for (int i = 0; i < std::clamp(s.count, 0, 40); ++i)
        if (s.ids[i] == unit && s.flags[i] != 0) return true;
    return false;
}

bool DropReaches(int base, int unit, int range);

// Rule 5 of the highlight: the units an air base in supply mode can reach.
// Answers 0 or 1 for the marker, -1 when the unit does not qualify, -2
// when the base does not.
int AirSupplyMarker(int unit) {
    int found = 0;
    // Side 2 is asked only when side 1 has no air base on the hex.
    for (int side = 1; side <= 2 && found == 0; ++side)
        found = AirBaseOnAirSelectionHex(side);
    if (found == 0) return -2;
    const Unit_s& b = UnitAt(found);
    const int terrain = GetUnitHexTerrain(found);
    if (!(b.inSupply == 0 || b.inSupply == 151) || b.airSupplyTons < 0 || !IsFlaggedInSelection(found) ||
        !(terrain == kTerrainClear || terrain == kTerrainLightWoods || terrain == kTerrainCity))
        return -2;
    const Unit_s& u = UnitAt(unit);
    if (u.player != b.player || !IsUnitOnMap(unit) || !(u.inSupply == 0 || u.inSupply == 151)) return -1;
    const int range = AirSupplyRange(found);
    // The plain distance is tested first, so the supply path is traced only for units within
    // range.
    if (UnitDistance(found, unit) > range || !DropReaches(found, unit, range)) return -1;
    // Only 0 and 151 get this far, so marker 1 means 151.
    return u.inSupply == 0 ? 0 : 1;
}

// While one lives, a path search asked for the display leaves no trace: the
// path grid and the notional unit of the searches are put back at its end.
class PathProbeScope_c {
  public:
    PathProbeScope_c() : keep_(gUnits[kReachProbeUnit]), generation_(gPathGeneration) {
        // One buffer serves all scopes, which spares an allocation per search. Two scopes must
        // therefore never live at once: the inner one would overwrite the grid that the outer one
        // still has to put back.
        static std::unique_ptr<PathCell_s[]> buffer(new PathCell_s[kWorkGridCells]);
        saved_ = buffer.get();
        std::memcpy(saved_, gPathGrid, sizeof(gPathGrid));
    }
    ~PathProbeScope_c() {
        gUnits[kReachProbeUnit] = keep_;
        // Called after the unit's row is written back, just as ReachesByPath calls it after
        // placing the probe, because the row's hex has changed again.
        NoteUnitPositionChange();
        std::memcpy(gPathGrid, saved_, sizeof(gPathGrid));
        // The grid and its generation number were saved together and have to go back together.
        gPathGeneration = generation_;
    }
    // A copy would run the restore a second time, so copying is barred.
    PathProbeScope_c(const PathProbeScope_c&) = delete;
    PathProbeScope_c& operator=(const PathProbeScope_c&) = delete;

  private:
    Unit_s keep_;
    int32_t generation_;
    PathCell_s* saved_ = nullptr;
};

// Whether a Corps HQ with 20 points from d's hex reaches u's hex.
bool ReachesByPath(int d, int u) {
    const PathProbeScope_c keep;
    Unit_s& probe = gUnits[kReachProbeUnit];
    const Unit_s& hq = UnitAt(d);
    // Starts from an empty record so that nothing left in the scratch row by an earlier search can
    // affect this one.
    probe = Unit_s{};
    probe.player = hq.player;
    probe.nat = hq.nat;
    probe.x = GetUnitHexX(d);
    probe.y = GetUnitHexY(d);
    probe.morale = 99;
    probe.hq = kHqCorps;
    probe.type = hq.type;
    NoteUnitPositionChange();
    const bool mountain =
        GetUnitObType(u) == kObTypeMountainInfantry && GetUnitHexTerrain(u) == kTerrainMountains;
    // The probe moves as a motorized unit, except towards mountain infantry standing in mountains,
    // for which it goes on foot.
    probe.motorized = mountain ? 0 : 1;
    probe.move = probe.cur = 20;
    const int steps = FindUnitPath(kReachProbeUnit, 20, probe.x, probe.y, GetUnitHexX(u), GetUnitHexY(u),
                                   nullptr, kPathCostMode);
    // A negative step count means that no path was found; 0 steps still counts as reached.
    return steps >= 0;
}

// A supply drop from the base reaches the unit: a supply path within the
// base's range at 100 movement points.
bool DropReaches(int base, int unit, int range) {
    const PathProbeScope_c keep;
    int d = 0, m = 0;
    return TraceSupplyPath(unit, GetUnitHexX(base), GetUnitHexY(base), &d, &m, range, 100, 1, true);
}

// ---- display values ----

// What a shown combat value leaves behind: the unit's value words, the
// value caches and draws on the random streams (a fogged value draws on the
// unit's stream). The streams keep their own undo marks, so only the rows
// actually drawn on are copied.
struct ShownValues_s {
    int32_t combatValue[2], reconValue[2];
};
struct DisplaySnapshot_s {
    std::vector<ShownValues_s> units;
    std::vector<int32_t> cvCache, cvShown;
};
DisplaySnapshot_s gDisplaySnapshot;
constexpr int kDisplayStreams[] = {kUnitRandomStream, kLeaderRandomStream, kAirGroupRandomStream};
// Counts the live DisplayValueScope_c objects. There is a single snapshot, so only the outermost
// scope fills it and restores from it.
int gDisplayDepth = 0;

// ---- value bar sums of a paint ----

constexpr int kMemoSides = 3;
int gMemoDepth = 0;
bool gPlainValueBars = false;
// A sum is kept for the paint whose stamp it carries.
uint32_t gMemoStamp = 0;
// Both arrays hold one entry per work grid cell and side, at cell * 3 + side: cell 10 with side 2
// is entry 32.
std::vector<uint32_t> gMemoStamps;
std::vector<int32_t> gMemoSums;
int64_t gBarSums = 0, gBarSumsKept = 0;

// Inside a memo scope a hex's sum is worked out once per side and then reused, so units changed
// during a paint do not alter a sum already kept. With no scope alive, with plain value bars, or
// for a cell or side outside the arrays, it is summed afresh.
int HexStrengthShown(int x, int y, int side) {
    const int cell = WorkGridIndex(x, y);
    if (gMemoDepth == 0 || gPlainValueBars || cell < 0 || side < 0 || side >= kMemoSides) {
        ++gBarSums;
        return SumHexCombatStrength(x, y, side, false);
    }
    const size_t i = size_t(cell) * kMemoSides + size_t(side);
    if (gMemoStamps[i] == gMemoStamp) {
        ++gBarSumsKept;
        return gMemoSums[i];
    }
    ++gBarSums;
    gMemoSums[i] = SumHexCombatStrength(x, y, side, false);
    gMemoStamps[i] = gMemoStamp;
    return gMemoSums[i];
}

} // namespace

// Art sizes run against the zoom: before the clamp, zooms 2000, 4000, 8000, 10000 and 12000 give
// sizes 5, 4, 2, 1 and 0.
int MapCounterArtSize() {
    return std::clamp(6 - MapZoomIndex(gMapGeometry.zoom), 0, kCounterArtSizeCount - 1);
}

bool SideToMoveHasFog() {
    return SideOption(MapSideToMove(), kOptFogOfWar) != 0;
}

// Detection level 4 hides what needs level 5 but shows what needs level 3. Units that the fog does
// not hide pass at any level.
bool IsFoggedBelow(int unit, int level) {
    return IsHiddenByFogOfWar(unit) && UnitAt(unit).detect < level;
}

bool IsUnitIdentified(int unit) {
    const Unit_s& u = UnitAt(unit);
    return u.detect > 4 || IsOwn(u) || !SideToMoveHasFog();
}

// The special German and Soviet frames need an identified unit, so that the frame gives nothing
// away: an unidentified Soviet unit with guards 1 gets the ordinary frame 9. A nation without a
// case shares frame 0 with the plain German units.
int GetCounterFrameImage(int unit, int s) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = UnitAt(unit);
    int cls = 0;
    switch (u.nat) {
    case kNationGermany:
        if (IsUnitIdentified(unit)) {
            if (u.guards == 3)
                cls = 1;
            else if (u.guards == 4)
                cls = 2;
            else if (u.guards == 5 || u.guards == 6)
                cls = 3;
        }
        break;
    case kNationFinland:
        cls = 8;
        break;
    case kNationItaly:
        cls = 4;
        break;
    case kNationRumania:
        cls = 6;
        break;
    case kNationHungary:
        cls = 7;
        break;
    case kNationSlovakia:
        cls = 5;
        break;
    case kNationSoviet:
        cls = u.guards == 1 && IsUnitIdentified(unit) ? 10 : 9;
        break;
    default:
        break;
    }
    return Entry(s, cls);
}

int GetCounterTypeImage(int unit, int s) {
    if (!IsUnitId(unit)) return 0;
    const Unit_s& u = UnitAt(unit);
    // Resolved here rather than left to Entry, because the test for size 5 below needs the real
    // size.
    if (s < 0) s = MapCounterArtSize();
    // Air bases keep their own symbol even when fogged.
    if (IsFoggedBelow(unit, 3) && u.hq != kHqAirBase) return Entry(s, kCounterUnknownType);
    // Indexed by the unit's type and sized by kObTypeLast, so a new type needs its entry here or
    // it falls back to symbol 0. Types may share a symbol: 9, 10 and 11 all use 15.
    static constexpr int kSymbol[kObTypeLast + 1] = {0, 0, 1,  2,  3, 4, 5,  6,  7,  15, 15, 15, 19,
                                                     8, 9, 10, 11, 6, 6, 12, 13, 20, 14, 16, 17};
    const int ob = GetUnitObType(unit);
    int index = ob >= 0 && ob <= kObTypeLast ? kSymbol[ob] : 0;
    if (IsPartisanUnit(unit) && !IsUnitReady(unit)) index += 2;
    // At size 5, that of the lowest zoom, own units all carry symbol 0 and others carry none.
    // Units fogged below level 3 were already answered above with the unknown symbol.
    if (s == 5) {
        if (!IsOwn(u)) return 0;
        index = 0;
    }
    return Entry(s, kCounterTypeFirst + index);
}

int GetCounterSizeImage(int unit, int s) {
    if (!IsUnitId(unit) || IsFoggedBelow(unit, 5)) return 0;
    const Unit_s& u = UnitAt(unit);
    const int e = std::clamp(GetUnitEchelon(unit), 0, 7);
    // Picks between two rows of the same eight echelon pictures.
    const bool second = u.guards == 3 || u.guards == 4 || u.player == kSideSoviet;
    return Entry(s, (second ? kCounterSizeSecond : kCounterSizeFirst) + e);
}

int GetCounterMoveImage(int unit, int s) {
    if (!IsUnitId(unit) || IsFoggedBelow(unit, 7)) return 0;
    const Unit_s& u = UnitAt(unit);
    // An own unit that has spent movement, or has none to begin with, shows the "can move on"
    // picture or nothing. With 10 of 16 points left it needs an enterable neighbour hex; with 16
    // of 16 it shows as not moved. Other sides' units always take the last return.
    if ((u.cur < u.move || u.move == 0) && IsOwn(u)) {
        if (u.cur < 1 || !CanUnitMoveFurther(unit)) return 0;
        return Entry(s, kCounterCanMoveOn);
    }
    return Entry(s, kCounterNotMoved);
}

// Turns the value chosen in the preferences into one of five pictures, 0 the best for the
// percentages. Each picture covers 15 points: morale 62 gives (100 - 62) / 15 = 2. Values above
// 100 go negative and are clamped to 0, and 40 or less gives 4.
int GetCounterInfoImage(int unit, int s) {
    if (!IsUnitId(unit) || IsFoggedBelow(unit, 7)) return 0;
    const Unit_s& u = UnitAt(unit);
    int b = 0;
    switch (gPrefs.words[kPrefUnitDisplay]) {
    case 0:
        return 0;
    case 1:
        b = (100 - u.morale) / 15;
        break;
    case 2:
        b = (100 - PeekUnitAverageExperience(unit)) / 15;
        break;
    case 3:
        b = (100 - ClampedPercent(int64_t(u.sup) + u.ammo, int64_t(u.sNeed) + u.aNeed, 999, 0)) / 15;
        break;
    case 4:
        b = (100 - ClampedPercent(u.fuel, u.fNeed, 999, 0)) / 15;
        break;
    case 5: {
        b = CountHqSupportUnits(unit, false);
        // A unit that is no HQ skips picture 1: one support unit gives 2, three give 4. An HQ
        // counts in sixes, so 13 support units give 2.
        if (u.hq == 0) {
            if (b > 0) ++b;
        } else {
            b /= 6;
        }
        break;
    }
    default:
        b = 0;
        break;
    }
    b = std::clamp(b, 0, 4);
    return Entry(s, kCounterInfoFirst + b);
}

int GetCounterValueBarImage(int unit, int s) {
    if (!IsUnitId(unit) || InEditor()) return 0;
    const Unit_s& u = UnitAt(unit);
    int v = 0;
    if (gPrefs.words[kPrefUnitCounterInfo] == 0) {
        // The bar shows the strength of the unit's whole side in the hex, not of the unit alone,
        // so stacked counters of one side show the same bar.
        v = HexStrengthShown(GetUnitHexX(unit), GetUnitHexY(unit), u.player) / 2;
    } else {
        if (u.cur < 1) return 0;
        v = u.cur / 4;
    }
    v = std::clamp(v, 0, 11);
    // The pictures are stored from the highest value down: a strength of 9 gives v = 4 and the
    // fourth picture before the last, while 22 or more gives the eleventh before it.
    return Entry(s, kCounterValueLast - v);
}

int GetCounterExtraImage(int unit, int s) {
    if (!IsUnitId(unit) || InEditor() || UnitAt(unit).routed == 0) return 0;
    if (s < 0) s = MapCounterArtSize();
    // The routed pictures have a table of their own, so the bounds test of Entry is repeated here.
    return s >= 0 && s < kCounterArtSizeCount ? gUiRoutedArt[s] : 0;
}

uint32_t GetCounterTextColor(int unit) {
    const Unit_s& u = UnitAt(unit);
    if (u.nat == kNationFinland || u.nat == kNationSoviet) return 0xFFFFFFFF;
    // The same condition as IsUnitIdentified, so the text turns white exactly when the frame
    // getter picks frame 1 or 2. The two must change together.
    if (u.nat == kNationGermany && (u.guards == 3 || u.guards == 4) &&
        (u.detect >= 5 || IsOwn(u) || !SideToMoveHasFog()))
        return 0xFFFFFFFF;
    return 0xFF000000;
}

// A colour set on the unit or on the nearest superior that has one wins over the name tables.
// Those are asked only when the chain holds no colour; -1 means no formation colour.
int64_t GetFormationColor(int unit) {
    if (!IsUnitId(unit)) return -1;
    const Unit_s& u = UnitAt(unit);
    if (!IsOwn(u) || (IsHiddenByFogOfWar(unit) && u.detect <= 4) || gPrefs.words[kPrefArmyColours] == 0)
        return -1;
    int id = unit;
    // The limit of ten ends the walk even if the superiors form a ring.
    for (int step = 0; step < 10; ++step) {
        if (id <= 0 || id >= kUnitRefLocation || !IsUnitId(id)) break;
        // The cast to 32 unsigned bits comes first so that a colour with its top bit set does not
        // turn negative and pass for -1.
        if (UnitAt(id).unitColor != 0) return int64_t(uint32_t(UnitAt(id).unitColor));
        const int up = UnitAt(id).hhq;
        if (up == id) break;
        id = up;
    }
    if (u.player == kSideSoviet) {
        // Army groups are sought up to three links above a Soviet unit, armies up to two links
        // above an Axis one.
        const int front = SuperiorWithLevel(unit, kHqArmyGroup, 3);
        return front ? SovietFrontColour(front) : -1;
    }
    const int army = SuperiorWithLevel(unit, kHqArmy, 2);
    return army ? AxisArmyColour(army) : -1;
}

// One open neighbour is enough. A neighbour is closed when it holds three units or an enemy combat
// unit; otherwise it is open if the movement points left pay its entry cost, or if the unit can go
// there by rail.
bool CanUnitMoveFurther(int unit) {
    if (!IsUnitId(unit)) return false;
    const Unit_s& u = UnitAt(unit);
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    const int side = MapSideToMove();
    const auto railOf = [side](const Hex_s& h) { return side == kSideSoviet ? h.railSoviet : h.railAxis; };
    const Hex_s& here = HexAt(x, y);
    // Rail movement needs more than 30 strategic points, or any at all once the unit is loaded.
    const bool strategic = u.curStrat > 30 || (u.loaded != 0 && u.curStrat != 0);
    for (int dir = 0; dir < 6; ++dir) {
        int nx = 0, ny = 0;
        if (!GetHexNeighbour(x, y, dir, &nx, &ny)) continue;
        if (ListUnitsInHex(nx, ny, UnitListFilter::kAll) >= 3) continue;
        if (ListCombatUnitsInHex(nx, ny, GetOtherSide(u.player)) > 0) continue;
        if (GetAdjacentHexEntryCost(unit, nx, ny, true) <= u.cur) return true;
        const Hex_s& there = HexAt(nx, ny);
        if (strategic && railOf(here) != 0 && railOf(there) != 0 && here.railDamage == 0 &&
            there.railDamage == 0)
            return true;
    }
    return false;
}

// Answers how the unit stands to the flagged units of the selection: 4 it is one of them, 2 under
// the same command, 0 commanded but out of reach, 1 it is the superior of one, 3 both have the
// same superior, -1 no relation. Apart from 4, which ends the search, a later flagged unit can
// replace the answer of an earlier one.
int GetCommandRelationMarker(const UnitList_s& selection, int unit, int x, int y) {
    if (ListUnitsInHex(x, y, UnitListFilter::kSideToMove) == 0 || selection.count <= 0 || !IsUnitId(unit))
        return -1;
    const Unit_s& u = UnitAt(unit);
    int result = -1;
    for (int i = 0; i < std::min(selection.count, 40); ++i) {
        const int d = selection.ids[i];
        if (selection.flags[i] == 0 || !IsUnitId(d)) continue;
        if (d == unit) return 4;
        const Unit_s& dd = UnitAt(d);
        const bool commands = u.hhq == d;
        const bool subOf = u.subTo == d || dd.subTo == unit || (u.subTo > 0 && u.subTo == dd.subTo);
        const bool sameCorps = u.corps > 0 && u.corps == dd.corps && u.corpsGds == dd.corpsGds;
        if (!commands && !subOf && !sameCorps) {
            if (result < 4) {
                if (dd.hhq == unit)
                    result = 1;
                else if (dd.hhq == u.hhq)
                    result = 3;
            }
            continue;
        }
        result = 2;
        if (commands && !IsSupportUnit(unit) && !IsPartisanUnit(unit) &&
            (u.hq == 0 || u.hq == kHqAirBase || u.hq == kHqConstruction)) {
            // At distance 0 or 1 the unit is in reach without a search, from 2 to 5 a path must be
            // found, and from 6 on it is out of reach. This keeps the costly search to the middle
            // distances.
            const int distance = UnitDistance(d, unit);
            if (distance >= 6)
                result = 0;
            else if (distance >= 2 && !ReachesByPath(d, unit))
                result = 0;
        }
    }
    return result;
}

// Asking has an effect: the first call after the saved word has changed brings a category that was
// put aside back into view.
int ShownHighlightCategory() {
    const int word = gGameState.mapDisplay_341472;
    if (word != gShownCategoryWord) {
        gShownCategoryWord = word;
        gCategoryPutAside = false;
    }
    return gCategoryPutAside ? 0 : word;
}

// The rules are tried in order and the first that applies answers, so moving one changes which
// marker wins. The answer is an image slot, 0 for no marker.
int GetUnitHighlightState(int unit, int s) {
    if (!IsUnitId(unit)) return 0;
    if (s < 0) s = MapCounterArtSize();
    const Unit_s& u = UnitAt(unit);
    const bool own = IsOwn(u);
    const int mode = gGameState.mapMode;
    const bool airMode = mode >= 1 && mode <= 7 && mode != 4;
    const int x = GetUnitHexX(unit), y = GetUnitHexY(unit);
    // An index above 5 falls back to marker 0, as the 6 of withdrawing units does. With clears
    // set, the category also stays hidden for the units painted afterwards, until the saved word
    // changes.
    const auto marker = [s](int p, bool clears) {
        if (clears) PutCategoryAside();
        return Entry(s, kCounterHighlightFirst + (p > 5 ? 0 : p));
    };
    // 1 and 2: no combat unit of its side in its hex (a combat unit counts
    // itself) next to the enemy, or fighting.
    if (IsUnitOnMap(unit) && own && ListCombatUnitsInHex(x, y, u.player) == 0 &&
        IsEnemyAdjacent(x, y, u.player))
        return marker(0, true);
    if (u.fighting != 0) return own ? marker(3, true) : marker(0, false);
    // 3 to 6: the air views.
    if (airMode && own && u.hq == kHqAirBase && x == gGameState.airSelection.x &&
        y == gGameState.airSelection.y)
        return marker(2, true);
    if (mode == kMapModeAirTransport && own && u.hq == kHqAirBase) return 0;
    bool skipToRelation = false;
    if (mode == kMapModeAirTransport) {
        const int p = AirSupplyMarker(unit);
        if (p >= 0) return marker(p, true);
        // When the unit fails the test (-1), the air, rail and computer-move rules are passed
        // over; when the base fails (-2), they still apply.
        skipToRelation = p == -1;
    }
    if (!skipToRelation) {
        if (airMode && own && u.hq == kHqAirBase) return marker(3, true);
        if (gUiShowRailInfo && u.hq == kHqConstruction) return marker(3, true);
        if (gGameState.aiMoving) return 0;
    }
    // 7: the relation to the selected stack.
    const int relation = GetCommandRelationMarker(gGameState.selection, unit, x, y);
    // While a stack is selected, unrelated units get no marker and related ones show their
    // relation. Only size 6 goes on to the supply states, with the relation left as the last
    // resort.
    if (gGameState.selection.count > 0) {
        if (relation < 0) return 0;
        if (s != 6) return marker(relation, true);
    }
    // 8: supply states.
    if (s == 6 || gUiShowSupplyStates) {
        const int g = SupplyGridAt(x, y);
        const bool partisan = IsPartisanUnit(unit);
        const bool offGrid = partisan || g < 1 || g > 100000;
        // The order of these tests matters. A unit with inSupply 120 on grid value 0 gets marker
        // 0, but with inSupply 60 on grid value 200000 it gets marker 3, although that value also
        // counts as off the grid.
        if (u.inSupply == 151 && offGrid) return marker(1, true);
        if (u.inSupply > 50 && g > 50000) return marker(3, true);
        if (offGrid) {
            if (u.inSupply == 0 || u.inSupply > 101) return marker(0, true);
        } else if (IsUnitIsolated(unit)) {
            return marker(0, true);
        }
    }
    // 9: unit modes.
    if (gUiShowUnitModes && own) {
        if (u.withdraw != 0) return marker(6, true);
        if (u.hq == 0) {
            // Units with ids from 8192 on have no status looked up and count as 0.
            const int status = unit < 8192 ? gGameState.unitStatus[unit] : 0;
            if (status == kUnitStatusRefit) return marker(2, true);
            if (status == kUnitStatusReserve) return marker(4, true);
            if (status == kUnitStatusStatic) return marker(5, true);
        }
    }
    // 10: the highlighted category.
    const int category = ShownHighlightCategory();
    // A fogged unit is left out, since its marker would give away its type; air bases are exempt,
    // as in GetCounterTypeImage.
    if (category >= 1 && category <= 10 && !(IsFoggedBelow(unit, 3) && u.hq != kHqAirBase)) {
        const int p = CategoryMarker(unit, category);
        // The category's own marker must not put the category aside, hence false.
        if (p >= 0) return marker(p, false);
    }
    return relation >= 0 ? marker(relation, false) : 0;
}

// Nested scopes share the sums of the outermost one. The arrays are allocated on first use and
// kept; their stamps start at 0, which no paint uses, so fresh entries never match.
HexStrengthMemo_c::HexStrengthMemo_c() : outer_(gMemoDepth++ == 0) {
    if (!outer_) return;
    if (gMemoStamps.empty()) {
        gMemoStamps.assign(size_t(kWorkGridCells) * kMemoSides, 0);
        gMemoSums.assign(size_t(kWorkGridCells) * kMemoSides, 0);
    }
    // A new stamp forgets every sum of the paint before; on the stamp's
    // wrap the stamps are cleared so that no old one matches.
    if (++gMemoStamp == 0) {
        std::fill(gMemoStamps.begin(), gMemoStamps.end(), 0u);
        gMemoStamp = 1;
    }
}

HexStrengthMemo_c::~HexStrengthMemo_c() {
    --gMemoDepth;
}

void SetPlainValueBars(bool plain) {
    gPlainValueBars = plain;
}

bool PlainValueBars() {
    return gPlainValueBars;
}

// Both counts only grow, so the figures for one paint are the difference between two calls.
void ValueBarSums(int64_t* summed, int64_t* kept) {
    if (summed) *summed = gBarSums;
    if (kept) *kept = gBarSumsKept;
}

// Saves what combat values worked out for display may change, so that looking at the map does not
// alter the game. Inner scopes only count the depth and leave the restore to the outermost one.
DisplayValueScope_c::DisplayValueScope_c() : outer_(gDisplayDepth++ == 0) {
    if (!outer_) return;
    DisplaySnapshot_s& s = gDisplaySnapshot;
    const int n = UnitTableEnd();
    s.units.resize(size_t(n));
    for (int id = 0; id < n; ++id) {
        const Unit_s& u = gUnits[id];
        s.units[size_t(id)] = {{u.combatValue[0], u.combatValue[1]}, {u.reconValue[0], u.reconValue[1]}};
    }
    // Copies both rows of the cache as one flat run of 2 * kMaxUnits values; the destructor writes
    // them back the same way.
    s.cvCache.assign(&gUnitCvCache[0][0], &gUnitCvCache[0][0] + 2 * kMaxUnits);
    s.cvShown.assign(&gUnitCvShown[0][0], &gUnitCvShown[0][0] + 2 * kMaxUnits);
    for (int key : kDisplayStreams)
        if (TevUnitRandoms_c* stream = FindRandomStream(key)) stream->BeginUndo();
}

DisplayValueScope_c::~DisplayValueScope_c() {
    --gDisplayDepth;
    if (!outer_) return;
    DisplaySnapshot_s& s = gDisplaySnapshot;
    // Runs over the rows that were saved, not over the table's present end, so the snapshot is
    // never read past its size.
    for (size_t id = 0; id < s.units.size(); ++id) {
        Unit_s& u = gUnits[id];
        const ShownValues_s& v = s.units[id];
        u.combatValue[0] = v.combatValue[0];
        u.combatValue[1] = v.combatValue[1];
        u.reconValue[0] = v.reconValue[0];
        u.reconValue[1] = v.reconValue[1];
    }
    std::copy(s.cvCache.begin(), s.cvCache.end(), &gUnitCvCache[0][0]);
    std::copy(s.cvShown.begin(), s.cvShown.end(), &gUnitCvShown[0][0]);
    // Closes the undo marks set by the constructor, over the same list of streams; a stream that
    // is not found is passed over.
    for (int key : kDisplayStreams)
        if (TevUnitRandoms_c* stream = FindRandomStream(key)) stream->EndUndo();
}

// A slot of 0 or less, or one without an image record, gives an empty answer.
Opaque_s OpaqueOf(int slot) {
    const EngImage_s* r = slot > 0 ? EngImageRecord(slot) : nullptr;
    if (r == nullptr) return {};
    int right = 0, bottom = 0;
    EngImageOpaqueBounds(slot, right, bottom);
    return {r->opaqueLeft, r->opaqueTop, r->opaqueWidth};
}

void DrawMapImage(int slot, int x, int y, uint32_t tint) {
    // Lets callers pass on a getter's 0 without testing it.
    if (slot <= 0) return;
    EngDrawImageEx(slot, float(x), float(y), &gClipRect, tint, 0.0f, kEngScaleOne, false, nullptr);
}
