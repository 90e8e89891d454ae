/*
 * Builds the text told of the map hex under the pointer and the counts of its elements and
 * aircraft by counter picture. BuildHoverText drives both: it fills gUiHexIcons, has MakeHoverText
 * gather the sections one after another in a Text_s buffer, and puts the result in gUiTipText2. It
 * also notes the hex's units in gHoverSource, which DropStaleHoverText later compares with the
 * units then present. The side to move, its fog options, the map mode and the editor and debug
 * flags decide how much is told.
 */
#include "shell/map/hover_text.h"

#include <algorithm>

#include "ai/values/work_grids.h"
#include "air/bases/air_bases.h"
#include "air/start_services.h"
#include "engine/media/draw.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/windows.h"
#include "engine/text/text_conv.h"
#include "forces/leaders/rank_titles.h"
#include "ground/battle/combat_value.h"
#include "ground/move/sea_zones.h"
#include "ground/zoc/zone_control.h"
#include "shell/art/image_loaders.h"
#include "shell/map/paint/map_paint_shading.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_view.h"
#include "shell/map/panel_flags.h"
#include "shell/menus/main_menu_screen.h"
#include "state/game/date_advance.h"
#include "state/messages/game_logs.h"
#include "state/queries/adjacency.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/queries/unit_basics.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/queries/weather_zone.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/name_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/settings/preferences.h"

namespace {

constexpr char16_t kSep[] = u" ~ ";
constexpr char16_t kBlankLine[] = u" ~ ~ ";
constexpr int kPlaneReady = 6;
constexpr int kMaxListedAirGroups = 10;
constexpr int kTravelFerried = 999999;
// Compared with >, so a detection of 5 is the first that names a foreign unit through the fog.
constexpr int kSeenDetection = 4;
constexpr int kMissingPicture = 1999;
constexpr int kLastPicturedElementCode = 95;
constexpr const char16_t* kDirectionNames[6] = {u"E", u"SE", u"SW", u"W", u"NW", u"NE"};
constexpr const char16_t* kSeaZoneNames[5] = {u"Lake Ladoga Zone", u"Baltic Sea Zone", u"Black Sea Zone",
                                              u"Sea of Azov Zone", u"Caspian Sea Zone"};

// The text being built, with the append of the engine's helper.
struct Text_s {
    // The zero fill makes the buffer an empty, ended string before the first append.
    char16_t buf[kHoverTextChars] = {};
    template <class... A> void Add(const char16_t* separator, const char16_t* format, const A&... args) {
        EngAppendText(kHoverTextChars, buf, separator, format, args...);
    }
    template <class... A> void Line(const char16_t* format, const A&... args) { Add(kSep, format, args...); }
};

std::u16string Widened(std::string_view text) {
    return EngWiden(text);
}

// The side to move plays with fog of war.
bool SideHasFog() {
    // Side 2 reads the Soviet option block; any other value reads the Axis one.
    const int block = MapSideToMove() == 2 ? kOptionBlockSoviet : kOptionBlockAxis;
    return gGameState.options.words[block][kOptFogOfWar] != 0;
}

bool SideHasMovementFog() {
    const int block = MapSideToMove() == 2 ? kOptionBlockSoviet : kOptionBlockAxis;
    return gGameState.options.words[block][kOptMovementFow] != 0;
}

bool RiverRailInfoOn() {
    return gPrefs.words[kPrefRiverRailInfo] != 0;
}

// The hexside directions of a mask, each side counted also when the
// neighbour across it carries the bit of the opposite direction.
int SideMask(int x, int y, uint8_t Hex_s::*field) {
    int mask = 0;
    for (int d = 0; d < kHexDirections; ++d) {
        int nx = 0, ny = 0;
        // The neighbour lookup must succeed before nx and ny are used as a hex. A river held only
        // as the W side of the eastern neighbour still sets E here.
        const bool across =
            GetHexNeighbour(x, y, d, &nx, &ny) && (HexAt(nx, ny).*field & (1 << OppositeDirection(d)));
        if ((HexAt(x, y).*field & (1 << d)) || across) mask |= 1 << d;
    }
    return mask;
}

// An empty mask adds no title either. Mask 9, bits 0 and 3, under "Rail:" lists E and W.
void AddDirections(Text_s& t, const char16_t* title, int mask) {
    if (mask == 0) return;
    t.Line(u"%s", title);
    for (int d = 0; d < kHexDirections; ++d)
        if (mask & (1 << d)) t.Add(u" ", u"%s", kDirectionNames[d]);
}

// Starts the text, so its appends pass no separator. Without a location only the terrain and the
// coordinates are told; with one, the shown anti-air count, the port and the urban terrain choose
// the format, and an urban hex mostly leaves out the terrain name in favour of the size class.
void AddFirstLine(Text_s& t, int x, int y, int loc) {
    const int terrain = GetHexTerrain(x, y);
    const std::u16string terrainName = Widened(TerrainName(terrain));
    if (loc <= 0) {
        t.Add(nullptr, u" %s  ~ Hex X %d, Y %d ", terrainName, x, y);
        return;
    }
    const City_s& c = CityAt(loc);
    const std::u16string name = Widened(FieldText(c.name));
    const char16_t* size = LocationSizeClass(c.pop);
    const int aa = CountLocationAaElements(loc);
    // The fog query takes units and locations in one number range, in which locations are shifted
    // up by kUnitRefLocation.
    const bool showAa = !IsHiddenByFogOfWar(loc + kUnitRefLocation) && aa >= 1;
    const bool port = c.portValue > 0;
    const bool urban = terrain >= kTerrainCity && terrain <= kTerrainHeavyUrban;
    if (showAa && port) {
        if (urban)
            t.Add(nullptr, u" %d - %s (%d) (AA:%d) - Port  ~ %s  ~ Hex X %d, Y %d ", loc, name, c.pop, aa,
                  size, x, y);
        else
            t.Add(nullptr, u" %d - %s (%d) (AA:%d) - Port  ~ %s - %s ~ Hex X %d, Y %d ", loc, name, c.pop, aa,
                  terrainName, size, x, y);
    } else if (showAa) {
        if (urban)
            t.Add(nullptr, u" %d - %s (%d) (AA:%d) ~ %s ~ Hex X %d, Y %d ", loc, name, c.pop, aa, size, x, y);
        else
            t.Add(nullptr, u" %d - %s (%d) (AA:%d) ~ %s - %s ~ Hex X %d, Y %d ", loc, name, c.pop, aa,
                  terrainName, size, x, y);
    } else if (port) {
        if (urban)
            t.Add(nullptr, u" %d - %s (%d) - Port  ~ %s ~ Hex X %d, Y %d ", loc, name, c.pop, size, x, y);
        else
            t.Add(nullptr, u" %d - %s (%d) - Port  ~ %s - %s ~ Hex X %d, Y %d ", loc, name, c.pop,
                  terrainName, size, x, y);
    } else if (urban && !gDebugMode) {
        // Debug mode matters only here: an urban location without a port or a shown anti-air count
        // then falls to the last format, which names the terrain.
        t.Add(nullptr, u" %d - %s (%d) ~ %s ~ Hex X %d, Y %d ", loc, name, c.pop, size, x, y);
    } else {
        t.Add(nullptr, u" %d - %s (%d) ~ %s - %s ~ Hex X %d, Y %d ", loc, name, c.pop, terrainName, size, x,
              y);
    }
}

void AddHexsides(Text_s& t, int x, int y, int loc) {
    if (!RiverRailInfoOn()) return;
    AddDirections(t, u"Major River:", SideMask(x, y, &Hex_s::majorRiver));
    AddDirections(t, u"Minor River:", SideMask(x, y, &Hex_s::minorRiver));
    AddDirections(t, u"Impassable:", SideMask(x, y, &Hex_s::impassable));
    const Hex_s& h = HexAt(x, y);
    // The two sides' rail bits are merged and, unlike the rivers, read from this hex alone.
    AddDirections(t, u"Rail:", h.railAxis | h.railSoviet);
    if (loc <= 0) return;
    const GameState_s& gs = gGameState;
    // The list holds the Axis entries first and the Soviet ones from kVpLocationsPerSide on. The
    // loop runs to the end, so a location listed for both sides gets a line for each.
    for (int i = 0; i < kVpLocations; ++i) {
        if (gs.vpLocations[i] != loc) continue;
        if (i < kVpLocationsPerSide)
            t.Line(u"Axis Victory Points  %d / %d ", gs.vpPerTurn[i], gs.vpAtEnd[i]);
        else
            t.Line(u"Soviet Victory Points  %d / %d ", gs.vpPerTurn[i], gs.vpAtEnd[i]);
    }
}

void AddFortRailControl(Text_s& t, int x, int y) {
    const int fort = HexControlAt(x, y).fortPoints;
    // Fifty points make one fort level and the rest is told as a percentage of the next: 137
    // points read "Fort  2 (74%)".
    if (fort > 0 && !IsEnemyHexHidden(x, y)) t.Line(u"Fort  %d (%d%%)", fort / 50, (fort % 50) * 2);
    const Hex_s& h = HexAt(x, y);
    // Axis rail is tested first, and who controls the hex is told only when it has no rail of
    // either side.
    if (h.railAxis != 0) {
        if (h.railDamage > 0)
            t.Line(u"Axis Rail  Damage %d ", h.railDamage);
        else
            t.Line(u"Axis Rail");
    } else if (h.railSoviet != 0) {
        if (h.railDamage > 0)
            t.Line(u"Soviet Rail  Damage %d ", h.railDamage);
        else
            t.Line(u"Soviet Rail");
    } else {
        const int owner = HexControlAt(x, y).owner;
        if (owner == 1) t.Line(u"Axis Control");
        if (owner == 2) t.Line(u"Soviet Control");
    }
}

void AddProductionLines(Text_s& t, int loc) {
    const City_s& c = CityAt(loc);
    t.Add(kBlankLine, u"PRODUCTION");
    for (int s = 0; s < 20; ++s) {
        const int kind = c.factory[s], size = c.fNum[s];
        if (size <= 0 || kind == 0) continue;
        std::u16string name;
        int year = 0, month = 0;
        // The sign of a factory's kind picks the table: 12 is ground element 12, -12 is aircraft
        // 12.
        if (kind > 0) {
            const GroundElem_s& e = GroundElemAt(kind);
            name = Widened(FieldText(e.name));
            year = e.year;
            month = e.month;
        } else {
            const Aircraft_s& a = AircraftAt(-kind);
            name = Widened(FieldText(a.name));
            year = a.year;
            month = a.month;
        }
        // The date test comes first, so a line marked ** tells the size but not the damage.
        if (IsDateBefore(year, month, 1))
            t.Line(u"**%s    %d ", name, size);
        else if (c.damage[s] > 0)
            t.Line(u"%s    %d (%d%%)", name, size, c.damage[s]);
        else
            t.Line(u"%s    %d ", name, size);
    }
    t.Add(nullptr, u" ~ ");
}

// The arrived air groups based on an air base, with their ready and all
// planes counted from the plane table (the hover changes no table).
struct BasePlanes_s {
    int ready = 0, all = 0;
};
BasePlanes_s CountBasePlanes(int base) {
    BasePlanes_s n;
    for (int p = 1; p < kMaxPlanes; ++p) {
        const Plane_s& plane = gPlanes[p];
        // The group id is checked before it is used to look into the air group table.
        if (!IsAirGroupId(plane.group)) continue;
        const AirGroup_s& g = AirGroupAt(plane.group);
        if (g.player == 0 || g.base != base || g.delay >= 1) continue;
        ++n.all;
        n.ready += plane.state == kPlaneReady;
    }
    return n;
}

// The ready planes of a group as its planes stand (the count a recount
// would store), taken without writing it back.
int CountGroupReadyPlanes(int group) {
    int n = 0;
    for (int p = 1; p < kMaxPlanes; ++p)
        n += gPlanes[p].group == group && gPlanes[p].state == kPlaneReady;
    return n;
}

// The turn a unit leaves play: its entry of the game state's list when that
// lies ahead, else its own withdrawal turn (0 none).
int WithdrawalTurn(int unit) {
    // The clamp keeps the index within 0..8191. On turn 20 an entry of 25 is answered, while an
    // entry of 20 or less gives way to the unit's own field; that may be past too, so callers
    // compare the result with the turn.
    const int entry = gGameState.unitWithdrawal[std::clamp(unit, 0, 8191)];
    return entry > gGameState.turn ? entry : UnitAt(unit).withdrawTurn;
}

std::u16string LeaderLine(int leaderId, int unit) {
    const Leader_s& l = LeaderAt(leaderId);
    // An air HQ's leader is averaged over four ratings, with air in place of land and armor; other
    // leaders over five. Ratings 6, 5, 7 and 8 give 26 / 4.0 = 6.5.
    const double rating = IsAirHq(unit) ? (l.morale + l.admin + l.initiative + l.air) / 4.0
                                        : (l.morale + l.admin + l.initiative + l.land + l.armor) / 5.0;
    return EngFormat(u"%s %s %s (%.1f %d:%d)", LeaderTitleText(leaderId), LeaderFirstNameText(leaderId),
                     LeaderSurnameText(leaderId), rating, l.won, l.lost);
}

// Adds one unit as the side to move may see it. An own unit shows movement points, or its frozen
// turns in their place, and supply; a foreign one shows its detection, and its name only without
// hiding fog or when detected well enough. The later parts (withdrawal, air groups, transport
// loads, debug detection) each have their own test and are not tied to the line chosen above them.
void AddUnitBlock(Text_s& t, int id) {
    const GameState_s& gs = gGameState;
    const Unit_s& u = UnitAt(id);
    const bool own = u.player == MapSideToMove();
    // A hidden foreign unit leaves no trace in the text, not even "(?) unit", unless the editor is
    // on or the side plays without fog.
    if (!own && u.hidden != 0 && !gEditorMode && SideHasFog()) return;
    const bool fogHides = IsHiddenByFogOfWar(id);
    const bool airBase = u.hq == kHqAirBase;

    // The two numbers: combat values, or an air base's ready and all planes.
    double attack = 0, defence = 0;
    int attackWhole = 0, defenceWhole = 0;
    if (u.hq == 0) {
        // A routed or weak unit keeps 0 for both numbers.
        if (u.routed == 0 && !IsUnitWeak(id)) {
            const int a = GetUnitCombatValue(id, false, true, true),
                      d = GetUnitCombatValue(id, true, true, true);
            // Combat values come in hundredths. Own units show them with a decimal, foreign ones
            // as whole numbers of at least 1: 1250 is 12.5 or 12, and 60 is 0.6 or 1.
            attack = a / 100.0;
            defence = d / 100.0;
            attackWhole = std::max(1, a / 100);
            defenceWhole = std::max(1, d / 100);
        }
    } else if (airBase && !gEditorMode) {
        const BasePlanes_s n = CountBasePlanes(id);
        attackWhole = n.ready;
        defenceWhole = n.all;
    }

    if (RiverRailInfoOn() && !fogHides) {
        if (u.front > 0 && AreBothSidesComputer())
            t.Add(kBlankLine, u"UNIT #%d  F: %d", id, u.front);
        else
            t.Add(kBlankLine, u"UNIT #%d", id);
    }
    const std::u16string name = Widened(FieldText(u.name));
    const std::u16string type = Widened(FieldText(ObTypeAt(u.type).suffix));
    const int strength = GetUnitStrength(id, false);
    // The stored supply state is one higher than the number shown: 1 reads as SP 0.
    const int supply = u.inSupply - 1;
    if (own && u.hq >= 1 && u.hq <= 4) {
        const int cu = CountHqCombatUnits(id), su = CountHqSupportUnits(id, false);
        if (u.frozen > 0)
            t.Line(u"%s %s   (CU %d, SU %d) Fzn %d, SP %d", name, type, cu, su, int(u.frozen), supply);
        else
            t.Line(u"%s %s   (CU %d, SU %d) MP %d, SP %d", name, type, cu, su, int(u.cur), supply);
        if (IsLeaderId(u.leader) && u.leader > 0) t.Line(u"%s", LeaderLine(u.leader, id));
    } else if (own && airBase) {
        if (u.frozen > 0)
            t.Line(u"%s %s   (%d/%d  %d%%) Fzn %d, SP %d", name, type, attackWhole, defenceWhole, strength,
                   int(u.frozen), supply);
        else
            t.Line(u"%s %s   (%d/%d  %d%%) MP %d, SP %d", name, type, attackWhole, defenceWhole, strength,
                   int(u.cur), supply);
    } else if (own) {
        if (u.frozen > 0)
            t.Line(u"%s %s   (%.1f/%.1f  %d%%) Fzn %d, SP %d", name, type, attack, defence, strength,
                   int(u.frozen), supply);
        else
            t.Line(u"%s %s   (%.1f/%.1f  %d%%) MP %d, SP %d", name, type, attack, defence, strength,
                   int(u.cur), supply);
    } else if (!fogHides || u.detect > kSeenDetection) {
        // Reached also under fog when detection is above kSeenDetection; the whole numbers are
        // used here, so an air base shows its ready and all planes.
        t.Line(u"%s %s   (%d/%d) Det %d, SP %d", name, type, attackWhole, defenceWhole, int(u.detect),
               supply);
    } else {
        t.Line(u"(?) unit        Det %d", int(u.detect));
    }

    const int leaves = WithdrawalTurn(id);
    // Drops a withdrawal turn of 0 or one already past, so the difference below is at least 1: on
    // turn 20, leaving on 25 reads "in 5 turns".
    if (own && leaves > gs.turn) {
        const GameDate_s d = DateTurnsAhead(leaves - gs.turn);
        t.Line(u"Withdraws in %d turns (T:%d %d-%2.2d-%2.2d)", leaves - gs.turn, leaves, d.year, d.month,
               d.day);
    }

    if (airBase && (own || u.detect > kSeenDetection || gEditorMode || !SideHasFog())) {
        int listed = 0;
        // The limit counts groups listed, not groups looked at, so skipped groups take none of the
        // ten places.
        for (int g = 1; g < kMaxAirGroups && listed < kMaxListedAirGroups; ++g) {
            const AirGroup_s& a = gAirGroups[g];
            if (a.player == 0 || a.base != id || a.delay >= 1) continue;
            ++listed;
            // A ferried group gets a star and a flat 100%, and its travel percentage is not asked
            // for.
            const bool ferried = a.traveled == kTravelFerried;
            // Outside the editor the base's planes were just counted from
            // the plane table: the group's ready count is that one.
            const int ready = gEditorMode ? int(a.ready) : CountGroupReadyPlanes(g);
            t.Line(u"   %s  %d x %s (%s%d%%)", Widened(FieldText(a.name)), ready,
                   Widened(FieldText(AircraftAt(a.airType).name)), ferried ? u"*" : u"",
                   ferried ? 100 : GetAirGroupTravelPercent(g));
        }
    }

    if (gs.mapMode == kMapModeAirTransport && own) {
        if (u.hq == 0) {
            t.Line(u"supply  %d%%", ClampedPercent(u.sup, u.sNeed, 999, 0));
            t.Line(u"fuel       %d%%", ClampedPercent(u.fuel, u.fNeed, 999, 0));
            t.Line(u"ammo   %d%%", ClampedPercent(u.ammo, u.aNeed, 999, 0));
        } else if (u.hq <= 4) {
            // For these HQs the element slots 1 and 2 are read as the supply and fuel dumps.
            t.Line(u"supply dumps   %d", int(u.sqd[1].num));
            t.Line(u"fuel dumps        %d", int(u.sqd[2].num));
        }
    }
    if (gDebugMode) {
        if (u.hidden != 0)
            t.Line(u"DL %d  (HIDDEN)", int(u.detect));
        else
            t.Line(u"DL %d", int(u.detect));
    }
}

// Tells the movement points left or needed as the move grid holds them, provided that one of the
// first three places of the selection holds a unit.
void AddMoveCost(Text_s& t, int x, int y) {
    const GameState_s& gs = gGameState;
    const UnitList_s& sel = gs.selection;
    bool present = false;
    for (int i = 0; i < 3 && i < sel.count; ++i)
        present |= sel.ids[i] > 0;
    if (!present) return;
    const int v = MoveGridValueAt(x, y);
    // Grid values are one above the number shown, so 7 reads "MP: 6", 1 reads "MP: 0", and 0 or
    // less adds no line. A hex with detected units of the other side gets none either.
    if (v <= 0 || ListDetectedUnitsInHex(x, y, UnitListFilter::kOtherSide) > 0) return;
    // With both fog options on in the normal mode, the number appears only if the selection's
    // target has a side stack next to it and this hex can be traced to that target.
    if (gs.mapMode == kMapModeNormal && SideHasMovementFog() && SideHasFog() &&
        !(HasAdjacentSideStack(sel.targetX, sel.targetY, MapSideToMove()) && CanTraceToMoveTarget(x, y)))
        return;
    t.Line(u" ~ MP: %d", v - 1);
}

void AddSea(Text_s& t, int x, int y, int loc) {
    const bool port = loc > 0 && CityAt(loc).portValue > 0;
    if (GetHexTerrain(x, y) != kTerrainWater && !port) return;
    const int zone = GetSeaZone(x, y);
    // Zones 0 to 4 are the ones with a name; any other would index past kSeaZoneNames. Zone 2 is
    // the Black Sea.
    if (zone < 0 || zone > 4) return;
    const int side = std::clamp<int>(MapSideToMove(), 0, 3);
    t.Add(kBlankLine, u"%s ", kSeaZoneNames[zone]);
    t.Line(u"shipping available  %d", gGameState.seaCapacity[zone][side]);
    // Shipping is told even when it is 0, amphibious capacity only above 0.
    if (gGameState.amphibCapacity[zone][side] > 0)
        t.Line(u"amphib available    %d", gGameState.amphibCapacity[zone][side]);
}

} // namespace

// The bounds belong to the smaller class: 4 is a Town, 5 and 14 a City, 15 and 25 Light-Urban, 26
// Heavy-Urban. Zero counts as a Town.
const char16_t* LocationSizeClass(int population) {
    if (population <= 4) return u"Town";
    if (population <= 14) return u"City";
    if (population <= 25) return u"Light-Urban";
    return u"Heavy-Urban";
}

namespace {

// Battle sites show the battle's own summary, which the battle screens
// give; the hover adds nothing there. Outside the play area (its maxima
// exclusive) and off the played map nothing is told.
bool HoverTellsOfHex(int x, int y) {
    if (gGameState.mapMode == kMapModeBattleSites) return false;
    return gUiHoverEnabled && IsHexInPlayArea(x, y) && IsHexOnRulesMap(x, y);
}

} // namespace

// Calls the sections in the order they are read; AddFirstLine must stay first, as the others
// append behind separators. The units come from the caller's stack and are not listed anew here.
// The answer is empty where HoverTellsOfHex says no.
std::u16string MakeHoverText(int x, int y, const UnitList_s& stack) {
    const GameState_s& gs = gGameState;
    if (!HoverTellsOfHex(x, y)) return {};

    Text_s t;
    const int loc = GetLocationAtHex(x, y);
    AddFirstLine(t, x, y, loc);
    AddHexsides(t, x, y, loc);
    AddFortRailControl(t, x, y);
    if (gUiHideUnits) {
        t.Line(u"Weather Zone  %d", GetWeatherZone(x, y));
        // The number shown falls as the grid value rises: 15400 reads as 600.
        t.Line(u"Defense: %d (%d)", 16000 - MoveGridValueAt(x, y), FrontLineIndexAt(x, y));
    }

    const int owner = HexControlAt(x, y).owner;
    // Production takes the place of the unit blocks, for a city not held by the side to move while
    // choosing a bombing target, or for any location while factories are shown.
    if (loc > 0 && ((gs.mapMode == kMapModeBombCity && owner != MapSideToMove()) || gUiShowFactories)) {
        AddProductionLines(t, loc);
    } else if (!gUiHideUnits) {
        for (int i = 0; i < stack.count && i < 40; ++i)
            if (IsUnitId(stack.ids[i]) && stack.ids[i] > 0) AddUnitBlock(t, stack.ids[i]);
    }

    AddMoveCost(t, x, y);
    if (gUiMoverCode == kMoverAiStrength || gUiHideUnits)
        t.Add(kSep, u" ~ THREAT LEVEL: %d / %d / %d", GetHexSideStrength(x, y, 1),
              GetHexSideStrength(x, y, 2), GetHexStrengthBalance(x, y));
    if (const int dist = SupplyGridAt(x, y); dist > 0) {
        // The grids hold thousandths and the division drops the rest: 12500 reads 12, and 900
        // reads 0.
        t.Line(u" ~ Off Rail MP: %d", dist / 1000);
        t.Add(u"", u" ~ Off Rail Range: %d", RailGridAt(x, y) / 1000);
    }
    AddSea(t, x, y, loc);
    return std::u16string(t.buf);
}

// Fills gUiHexIcons, indexed by picture: word 0 is the number of different pictures, the words
// below kHexIconSideWord count ground elements, that word holds the negated owner, and those above
// it count aircraft. The list is emptied first, so an early return leaves no counts of the hex
// before.
void BuildHexIconList(const UnitList_s& stack, int x, int y) {
    std::fill(std::begin(gUiHexIcons), std::end(gUiHexIcons), 0);
    const int owner = HexControlAt(x, y).owner;
    if (SideHasFog() && owner != MapSideToMove()) return;
    if (stack.count <= 0) {
        // Clearing the pinned flag makes the refresh happen once, not again for each empty hex the
        // pointer then crosses.
        if (gUiHexIconsPinned) {
            gUiHexIconsPinned = 0;
            EngRefreshWindow(kScreenMap, true);
            gUiHexIconsStale = 1;
        }
        gUiHexIconsX = 0;
        gUiHexIconsY = 0;
        return;
    }
    gUiHexIconsSide = -owner;
    gUiHexIcons[kHexIconSideWord] = -owner;
    const int side = MapSideToMove();
    auto addElements = [](const Unit_s& u) {
        for (const Squad_s& s : u.sqd) {
            // Ready and damaged elements, each count below 0 taken as 0.
            const int n = std::max<int>(s.num, 0) + std::max<int>(s.dam, 0);
            if (s.u <= 0 || n <= 0) continue;
            int picture = LoadElementCounterImage(s.u);
            // An element without a picture is left out if its type is above 95; otherwise it is
            // counted under the shared picture 1999.
            if (picture <= 0) {
                if (GroundElemAt(s.u).type > kLastPicturedElementCode) continue;
                picture = kMissingPicture;
            }
            // The upper bound keeps ground pictures from running into the side word and the
            // aircraft words.
            if (picture >= 1 && picture < kHexIconSideWord) gUiHexIcons[picture] += n;
        }
    };
    for (int i = 0; i < stack.count && i < 40; ++i) {
        const int id = stack.ids[i];
        if (!IsUnitId(id) || id <= 0) continue;
        const Unit_s& u = UnitAt(id);
        // One such unit empties the whole list, including what units before it in the stack had
        // added, so no partial count hints at the rest.
        if (u.player != side && (SideHasFog() || u.hidden != 0)) {
            std::fill(std::begin(gUiHexIcons), std::end(gUiHexIcons), 0);
            return;
        }
        addElements(u);
        if (u.hq == kHqAirBase) {
            for (int g = 1; g < kMaxAirGroups; ++g) {
                const AirGroup_s& a = gAirGroups[g];
                if (a.player == 0 || a.base != id || a.delay >= 1) continue;
                const int picture = LoadAircraftCounterImage(a.airType);
                // Aircraft picture 3 is counted three words past the side word. The planes are
                // taken from the group's stored counts here, not from the plane table as in the
                // text.
                const int word = kHexIconSideWord + picture;
                if (picture >= 1 && word < kHexIconWords)
                    gUiHexIcons[word] += a.ready + a.damaged + a.reserve;
            }
        }
        // Every HQ, an air base too, brings the units standing off the map
        // with it.
        if (u.hq > 0) {
            // Goes one step down only: a subordinate HQ adds its own elements, but the units under
            // it are not followed. Units with a delay still running are left out.
            for (int k = 1; k < gUnitCount && k < kMaxUnits; ++k) {
                const Unit_s& sub = gUnits[k];
                if (sub.type > 0 && sub.hhq == id && sub.x < 1 && sub.delay <= 0 && sub.player == u.player)
                    addElements(sub);
            }
        }
    }
    int count = 0;
    // Counts pictures, not elements: 30 of one and 5 of another make 2. The side word is passed
    // over because it holds no count.
    for (int e = 1; e < kHexIconWords; ++e)
        count += e != kHexIconSideWord && gUiHexIcons[e] > 0;
    gUiHexIcons[0] = count;
    gUiHexIconsX = x;
    gUiHexIconsY = y;
}

namespace {

// The units a hover text was built from: the hex's units, each with its
// formation type, and the text itself. The text is rebuilt only when the
// pointer moves, so an order that changes the hex's units under a resting
// pointer would leave it telling of units that are gone.
struct HoverSource_s {
    int x = 0, y = 0, count = 0;
    int32_t ids[kUnitListMax] = {}, types[kUnitListMax] = {};
    std::u16string text;
};
HoverSource_s gHoverSource;

// The count is clamped before the sort and the copy, so both stay inside the arrays. The types are
// kept beside the ids so that a unit whose formation type changes under the same id is noticed
// too.
void TakeHexUnits(int x, int y, HoverSource_s& s) {
    UnitList_s now{};
    ListUnitsInHex(x, y, UnitListFilter::kAll, &now);
    s.x = x;
    s.y = y;
    s.count = std::clamp(now.count, 0, kUnitListMax);
    // By id: a stack's order within the hex may change without a unit
    // coming or going.
    std::sort(now.ids, now.ids + s.count);
    for (int i = 0; i < s.count; ++i) {
        s.ids[i] = now.ids[i];
        s.types[i] = UnitAt(now.ids[i]).type;
    }
}

} // namespace

// Entry point for a pointer on a new hex; the icon list and the text are made from the same stack.
void BuildHoverText(int x, int y, const UnitList_s& stack) {
    // Where nothing is told the icon list stays as it was.
    if (!HoverTellsOfHex(x, y)) {
        gUiTipText2.clear();
        return;
    }
    if (gGameState.selection.count == 0)
        BuildHexIconList(stack, x, y);
    else
        gUiHexIcons[0] = 0;
    std::u16string text = MakeHoverText(x, y, stack);
    // Leaves one of the kTipTextChars places free for an ending zero.
    if (text.size() > kTipTextChars - 1) text.resize(kTipTextChars - 1);
    gUiTipText2 = std::move(text);
    // The units are listed anew instead of taken from the stack, so that the later comparison sets
    // two lists made in the same way against each other.
    TakeHexUnits(x, y, gHoverSource);
    // Copied after the cut, since DropStaleHoverText compares it with gUiTipText2 as shown.
    gHoverSource.text = gUiTipText2;
}

// Clears the hover text once the units of its hex have changed, and answers whether it did so.
bool DropStaleHoverText() {
    // A text that differs from the remembered one was not put there by the last BuildHoverText, so
    // it is left alone.
    if (gUiTipText2.empty() || gUiTipText2 != gHoverSource.text) return false;
    HoverSource_s now;
    TakeHexUnits(gHoverSource.x, gHoverSource.y, now);
    const int n = now.count;
    // The counts are compared first, which lets the same n serve both sides. One unit replaced by
    // another leaves the count equal but is caught by the ids.
    if (n == gHoverSource.count && std::equal(now.ids, now.ids + n, gHoverSource.ids) &&
        std::equal(now.types, now.types + n, gHoverSource.types))
        return false;
    gUiTipText2.clear();
    // With both texts empty, a second call stops at the first test and answers false.
    gHoverSource.text.clear();
    return true;
}
