/*
 * Turns Soviet units and the member divisions of corps into Guards according to their battle
 * record and the share of Guards already present. A pass over the unit table fetches the year's
 * limits, decides for each unit whether it is due, and leaves the change of type, flag and number
 * to ConvertUnitToGuards, which applies its own exclusions and limits again. Corps members are
 * only numbers inside the corps record, so each one is built up as a temporary unit to be measured
 * and numbered. The win test draws from a unit's random stream, so the order and number of tests
 * affect the outcome. A tally of shares is reachable through a file-wide pointer during the pass
 * only.
 */
#include "forces/renames/guards_conversion.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/text/text_conv.h"
#include "forces/leaders/rank_titles.h"
#include "forces/units/unit_numbers.h"
#include "state/records/random_streams.h"
#include "state/messages/event_messages.h"
#include "state/queries/build_limits.h"
#include "state/queries/calendar.h"
#include "state/queries/hex_queries.h"
#include "state/queries/unit_categories.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/settings/game_options.h"
#include "state/records/unit_hex_index.h"

namespace {

// The record that stands in for a member division of a corps while its
// new number is found.
constexpr int kScratchDivision = 8191;
// A member's score must reach 8 plus a draw below 8, so somewhere from 8 to 15, and also be above
// 9.
constexpr int kCorpsMemberThreshold = 8;
constexpr int kMaxGuardsArmies = 11;
constexpr int kMaxGuardsTankArmies = 6;
// Replaces the yearly share limit for mobile units, whatever the year.
constexpr int kMotorizedShareLimit = 35;

bool NameHasAny(int unit, std::initializer_list<const char*> texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [unit](const char* t) { return UnitNameContains(unit, t); });
}

bool FullNameHasAny(int unit, std::initializer_list<const char*> texts) {
    return std::any_of(texts.begin(), texts.end(),
                       [unit](const char* t) { return UnitFullNameContains(unit, t); });
}

// While the whole table is converted: the kept share facts of every unit.
// Only the unit being converted and the scratch division change, so those
// two are refreshed before each share and the unit again after its turn.
GuardsShareTally_c* gShareTally = nullptr;

int SharePercent(int unit) {
    if (gShareTally == nullptr) return GetGuardsSharePercent(unit);
    gShareTally->Refresh(unit);
    gShareTally->Refresh(kScratchDivision);
    return gShareTally->Percent(unit);
}

// The Guards share the limits compare: kinds that are never held down read
// as 1.
int GuardsShare(int unit) {
    // 1 lies below every limit it is compared with, the lowest being the 5 percent of 1941.
    if (FullNameHasAny(unit, {"Cavalry", "Airborne", "Rocket", "Heavy Tank"})) return 1;
    // Armies are held down by the counts in ConvertUnitToGuards instead of by a share.
    if (gUnits[unit].hq > 0 && UnitNameContains(unit, "Army")) return 1;
    return SharePercent(unit);
}

bool IsArrivedWithType(const Unit_s& u) {
    return u.type > 0 && u.delay < 1;
}

// Appends text to the unit's own name within its field.
void AppendToName(int unit, const char* text) {
    Unit_s& u = gUnits[unit];
    // The length is bounded by the field, so a name that fills it without a terminator is not read
    // past its end.
    const size_t used = strnlen(u.name, sizeof u.name);
    if (used >= sizeof u.name - 1) return;
    // The room left excludes one byte for the terminator strncat adds; text that does not fit is
    // cut.
    std::strncat(u.name, text, sizeof u.name - 1 - used);
}

struct Renamed_s {
    std::u16string name, type;
};

// Has to be called before the type or name changes, because the announcement shows both states.
Renamed_s Remember(int unit) {
    return {UnitNameWide(unit), UnitTypeNameWide(unit)};
}

void AnnounceRenamed(int unit, const Renamed_s& old) {
    AddEventMessage(kEventCatUnitUpgrades, u"%s %s was renamed %s %s", old.name.c_str(), old.type.c_str(),
                    UnitNameWide(unit).c_str(), UnitTypeNameWide(unit).c_str());
}

// One kind of corps whose member divisions may turn Guards.
struct CorpsKind_s {
    const char* corpsName;
    const char* divisionType; // the type the stand-in takes for the share test
    const char* guardsType;   // the Guards type that numbers it
    const char* scratchName;  // its name before numbering
    // False for cavalry, matching GuardsShare, which exempts it from the limits too.
    bool shareTest;
    const char16_t* message;
};

const CorpsKind_s kCorpsKinds[] = {
    {"Rifle Corps", "Rifle Division", "Guards Rifle Division", "1st", true,
     u"%s Rifle Division was renamed %s Guards Rifle Division (%s %s)"},
    {"Cavalry Corps", "Cavalry Division", "Guards Cavalry Division", "1st", false,
     u"%s Cavalry Division was renamed %s Guards Cavalry Division (%s %s)"},
    {"Mountain Corps", "Mountain Division", "Guards Mountain Division", "1st Guards", true,
     u"%s Mountain Division was renamed %s Guards Mountain Division (%s %s)"},
};

void ClearScratch() {
    gUnits[kScratchDivision] = Unit_s{};
    // Clearing the record also takes it off its hex, so the position change has to be noted.
    NoteUnitPositionChange();
}

void ConvertCorpsMembers(int corps, const CorpsKind_s& kind, const GuardsYear_s& year) {
    Unit_s& c = gUnits[corps];
    // A corps has three member slots. Empty ones and those already Guards are passed over without
    // a draw.
    for (int k = 0; k < 3; ++k) {
        if (c.divn[k] <= 0 || c.divGds[k] != 0) continue;
        // The draw comes from the corps' own stream, once for each member tested, while the wins
        // and losses are the member's own.
        if (!PassesGuardsWinTest(corps, c.divWon[k], c.divLost[k], year.winBonus, kCorpsMemberThreshold))
            continue;
        Unit_s& s = gUnits[kScratchDivision];
        s = Unit_s{};
        s.x = c.x;
        s.y = c.y;
        s.nat = c.nat;
        s.player = c.player;
        std::strcpy(s.name, kind.scratchName);
        s.type = int16_t(FindObTypeByName(kNationSoviet, kind.divisionType));
        NoteUnitPositionChange();
        if (kind.shareTest && SharePercent(kScratchDivision) > year.shareLimit) {
            ClearScratch();
            // All members of one corps kind stand in with the same type, so a share over the limit
            // ends the whole corps, and the remaining members are not drawn for.
            return;
        }
        const int guardsType = FindObTypeByName(kNationSoviet, kind.guardsType);
        if (guardsType <= 0) {
            ClearScratch();
            continue;
        }
        s.type = int16_t(guardsType);
        s.guards = 1;
        AssignUnitNumber(kScratchDivision, 1);
        const int number = GetUnitNameNumber(kScratchDivision);
        const std::string oldNumber = FormatOrdinal(c.divn[k]);
        const std::string newNumber = FormatOrdinal(number);
        AddEventMessage(kEventCatUnitUpgrades, kind.message, EngWiden(oldNumber).c_str(),
                        EngWiden(newNumber).c_str(), UnitNameWide(corps).c_str(),
                        UnitTypeNameWide(corps).c_str());
        // The result is kept in the corps record; the flag makes later passes skip this member.
        c.divGds[k] = 1;
        c.divn[k] = int16_t(number);
        ClearScratch();
    }
}

int WinThreshold(const Unit_s& u) {
    const bool mobile = u.motorized == 1 || u.motorized == 2;
    // HQ levels are checked before mobility, so a motorized corps needs 15 and not 12. With the
    // draw added, an army needs a score between 50 and 99.
    if (u.hq == kHqArmy) return 50;
    if (u.hq == kHqCorps) return 15;
    return mobile ? 12 : 8;
}

} // namespace

GuardsYear_s GetGuardsYear() {
    const GameState_s& gs = gGameState;
    // Years outside the campaign use the nearest end of the range, so the switch's default covers
    // 1944 and 1945.
    const int year = std::clamp<int>(gs.year, 1941, 1945);
    GuardsYear_s y{};
    switch (year) {
    case 1941:
        y = {3, 200, 5};
        break;
    case 1942:
        // The share limit rises from 10 to 17 percent on 1 July 1942.
        y = {2, 300, IsDateBefore(1942, 7, 1) ? 10 : 17};
        break;
    case 1943:
        y = {1, 600, 25};
        break;
    default:
        y = {1, 600, 30};
        break;
    }
    if (gs.startYear2 == 41) {
        if (gs.options.words[kOptionBlockGlobal][kOptReducedBlizzard] != 0) {
            // These values replace the year's bonus, while the Soviet bonus below adds to
            // whichever stands: 1942 with both options gives 4 + 1 = 5, with the second alone 2 +
            // 1 = 3.
            if (year == 1941) y.winBonus = 5;
            if (year == 1942) y.winBonus = 4;
            if (year == 1943) y.winBonus = 2;
        }
        if (gs.options.words[kOptionBlockGlobal][kOptSovietBonus] == 2 && year <= 1942) ++y.winBonus;
    }
    return y;
}

bool PassesGuardsWinTest(int unit, int won, int lost, int bonus, int threshold) {
    const int score = won + bonus;
    const int draw = GetUnitRandom(unit, threshold);
    // With 9 wins, 5 losses, bonus 3 and threshold 8 the score is 12: it passes for draws up to 4,
    // since 12 >= 8 + 4, and 5 + 2 = 7 is below 12.
    return score >= threshold + draw && score > 9 && lost + 2 < score;
}

void ConvertUnitToGuards(int unit) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return;
    Unit_s& u = gUnits[unit];
    if (u.guards != 0) return;
    if (IsAirHq(unit) || u.airHq != 0 || GetUnitObClass(unit) == kObClassPartisan) return;
    if (NameHasAny(unit, {"NKVD", "Naval", "Rum.", "Pol.", "Czech", "Air Army", "Air Command", "Shock Army"}))
        return;
    if (u.hq > 0 && NameHasAny(unit, {"Airborne Corps", "Cavalry"})) return;
    if (IsUnitNameUnnumbered(unit)) return;
    // Tank armies are counted separately, so neither limit uses up the other.
    if (UnitNameContains(unit, "Army") && !UnitNameContains(unit, "Tank") &&
        CountGuardsArmies() >= kMaxGuardsArmies)
        return;
    if (UnitNameContains(unit, "Tank Army") && CountGuardsTankArmies() >= kMaxGuardsTankArmies) return;
    const int kind = GetUnitObType(unit);
    if (kind == kObTypeConstruction || kind == kObTypeFort) return;
    if (UnitNameContains(unit, "Battalion") && !UnitNameContains(unit, "Rocket")) return;
    // Only motorized value 1 gets the higher limit here. A unit with value 2 can pass the 35
    // percent test in ConvertOneToGuards and still be stopped at 31.
    if (GuardsShare(unit) >= (u.motorized == 1 ? 36 : 31)) return;

    const Renamed_s old = Remember(unit);
    // The type is already a Guards one, so only the flag is brought into line, with no new number
    // or message.
    if (ObTypeNameContains(u.type, "Guards") || ObTypeNameContains(u.type, "Gds")) {
        u.guards = 1;
        return;
    }
    // Tank armies keep type and number and just get the word added to their name.
    if (ObTypeNameContains(u.type, "Tank Army")) {
        u.guards = 1;
        AppendToName(unit, " Guards");
        AnnounceRenamed(unit, old);
        return;
    }
    // Same treatment as tank armies, but without an announcement.
    if (FullNameHasAny(unit, {"Rocket", "Heavy Tank"})) {
        u.guards = 1;
        AppendToName(unit, " Guards");
        return;
    }
    const bool airBase = u.hq == kHqAirBase;
    if (airBase && !UnitNameContains(unit, " G")) {
        const std::string name(FieldText(u.name));
        // The part after the first blank is kept as a tag and the number before it is assigned
        // anew. A name without a blank leaves the unit unconverted, as nothing has been changed
        // yet.
        const size_t blank = name.find(' ');
        if (blank == std::string::npos) return;
        const std::string tag = name.substr(blank + 1);
        u.guards = 1;
        AssignUnitNumberWithTag(unit, tag.c_str());
        AnnounceRenamed(unit, old);
        return;
    }
    static const char* const kGuardsTypes[][2] = {
        {"Rifle Division", "Guards Rifle Division"},
        {"Rifle Corps", "Guards Rifle Corps"},
        {"Cavalry Division", "Guards Cavalry Division"},
        {"Cavalry Corps", "Guards Cavalry Corps"},
        {"Tank Corps", "Guards Tank Corps"},
        {"Mechanized Corps", "Guards Mechanized Corps"},
        {"Heavy Tank Brigade", "Guards Heavy Tank Brigade"},
    };
    for (const auto& pair : kGuardsTypes) {
        if (!ObTypeNameContains(u.type, pair[0])) continue;
        const int guardsType = FindObTypeLike(u.type, pair[1], true);
        // Returning before any change keeps type, flag and name consistent when there is no
        // matching Guards type.
        if (guardsType <= 0) return;
        u.type = int16_t(guardsType);
        u.guards = 1;
        AssignUnitNumber(unit, 1);
        AnnounceRenamed(unit, old);
        return;
    }
    // Kinds without a row in the table keep their type and get only flag and number; air bases and
    // names that already say Guards stay as they are.
    if (airBase || FullNameHasAny(unit, {"Gds", "Guards"})) return;
    u.guards = 1;
    AssignUnitNumber(unit, 1);
    AnnounceRenamed(unit, old);
}

namespace {

void ConvertOneToGuards(int id, const GuardsYear_s& year) {
    Unit_s& u = gUnits[id];
    if (u.type == 0) return;
    const bool partisan = GetUnitObClass(id) == kObClassPartisan;
    // Partisans lose a flag they may carry, and are then left alone like units of other nations.
    if (partisan) u.guards = 0;
    if (partisan || u.nat != kNationSoviet || IsPartisanUnit(id)) return;
    if (FullNameHasAny(id, {"PM Rifle Division", "Militia", "Rum.", "Pol.", "Czech"})) return;

    bool corps = false;
    for (const CorpsKind_s& kind : kCorpsKinds) {
        if (!UnitNameContains(id, kind.corpsName)) continue;
        // Leaving the loop here keeps corps false, so a corps without member numbers goes on to
        // the ordinary win test below.
        if (u.hq > 0 || !IsArrivedWithType(u) || (u.divn[0] <= 0 && u.divn[1] <= 0 && u.divn[2] <= 0)) break;
        corps = true;
        ConvertCorpsMembers(id, kind, year);
        const int guardsMembers = (u.divGds[0] != 0) + (u.divGds[1] != 0) + (u.divGds[2] != 0);
        // Two Guards members are enough without a win test for the corps itself, though
        // ConvertUnitToGuards may still refuse it.
        if (!u.guards && guardsMembers >= 2) ConvertUnitToGuards(id);
        break;
    }

    if (!corps && !u.guards && IsArrivedWithType(u)) {
        if (u.hq == kHqAirBase) {
            // Air divisions are judged by wins alone, with no draw and no losses: in 1941 the
            // 201st win is the first that counts.
            if (UnitFullNameContains(id, "AD") && !FullNameHasAny(id, {"PVO", "VVS", "SAD"}) &&
                u.won > year.airDivisionWins)
                ConvertUnitToGuards(id);
        } else if ((u.hq == kHqNone || u.hq == kHqArmy || u.hq == kHqCorps) && !IsAirHq(id) && u.airHq == 0 &&
                   PassesGuardsWinTest(id, u.won, u.lost, year.winBonus, WinThreshold(u))) {
            // Reached only after the win test has passed, so units that fail it need no share.
            const int share = GuardsShare(id);
            const bool mobile = u.motorized == 1 || u.motorized == 2;
            if (mobile ? share <= kMotorizedShareLimit : share <= year.shareLimit) ConvertUnitToGuards(id);
        }
    }
    if (u.guards && IsArrivedWithType(u) && !FullNameHasAny(id, {"Gds", "Guards"})) {
        // ConvertUnitToGuards returns at once for a flagged unit, so the flag is dropped to let it
        // do the full rename. If it refuses, the unit stays without the flag.
        u.guards = 0;
        if (u.hq == kHqNone || u.hq == kHqArmy || u.hq == kHqCorps) ConvertUnitToGuards(id);
    }
    // The opposite case: the name says Guards but the flag is missing. Rocket and heavy tank units
    // on the map also convert here, without needing any wins.
    if (!u.guards && IsArrivedWithType(u) &&
        (FullNameHasAny(id, {"Gds", "Guards"}) || (u.x > 0 && NameHasAny(id, {"Rocket", "Heavy Tank"}))))
        ConvertUnitToGuards(id);
}

void ConvertTableToGuards(GuardsShareTally_c* tally) {
    if (IsDateBefore(1941, 9, 1)) return;
    const GuardsYear_s year = GetGuardsYear();
    gShareTally = tally;
    if (tally != nullptr) tally->Fill();
    const int last = std::min<int>(gUnitCount, kScratchDivision);
    for (int id = 1; id < last; ++id) {
        ConvertOneToGuards(id, year);
        if (tally != nullptr) tally->Refresh(id);
    }
    // The tally is a local of the caller, so the pointer must not outlive the pass; later calls to
    // ConvertUnitToGuards then count shares directly.
    gShareTally = nullptr;
}

} // namespace

void ConvertToGuards() {
    GuardsShareTally_c tally;
    ConvertTableToGuards(&tally);
}

void ConvertToGuardsScanningEachShare() {
    ConvertTableToGuards(nullptr);
}
