/*
 * Builds the display names of units, searches the unit, air group, location and formation tables
 * by name, and renames units and air groups. A unit's full name is put together on demand from its
 * own name field and its formation type's suffix, so renaming either changes later searches. The
 * searches scan from slot 1 and answer 0 when nothing fits; they mostly return the first match,
 * but some prefer an exact name or an early date. Renames format the text first, then write it
 * through SetField into the fixed-width field. FormatOrdinal and ReplaceSubstring each return
 * their own static buffer, so a result must be used or copied before the next call.
 */
#include "state/queries/unit_names.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "state/records/game_codes.h"
#include "engine/text/text_conv.h"
#include "state/messages/event_messages.h"
#include "state/queries/hex_access.h"
#include "state/records/table_access.h"
#include "state/queries/turn_count.h"
#include "state/queries/unit_categories.h"
#include "state/queries/hex_queries.h"
#include "state/hooks/query_hooks.h"

namespace {

// Case-sensitive equality of a text (null reads as empty) with a field.
bool TextEquals(std::string_view a, const char* text) {
    // Makes a null text match a record whose name is empty.
    return a == (text ? std::string_view(text) : std::string_view());
}

// A text up to its first blank.
std::string_view FirstWord(std::string_view text) {
    // A text that starts with a blank gives an empty word.
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

// Writes text into a fixed-width 8-bit field, cut to leave a terminator, the
// rest zeroed.
template <size_t N> void SetField(char (&field)[N], std::string_view text) {
    // The field is cleared before the copy, so text must not point into that same field. Callers
    // pass a local buffer or a separate string.
    const size_t n = std::min(text.size(), N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

bool IsUnitInRange(int id) {
    return id >= 1 && id < kMaxUnits;
}

// The type text of a formation type: its name prefix, a blank and its suffix.
std::string ObTypeText(const ObType_s& ob) {
    std::string t(FieldText(ob.name));
    t += ' ';
    t += FieldText(ob.suffix);
    return t;
}

// Equal texts: each contains the other.
bool TwoWayContains(std::string_view a, std::string_view b) {
    // Two texts can contain each other only when their lengths are equal, so this is plain
    // equality; an empty text matches only another empty one.
    return a.find(b) != std::string_view::npos && b.find(a) != std::string_view::npos;
}

} // namespace

// Writes without a length check, so kFullNameSize must hold both fields at full width plus the
// blank and the terminator. The view points into out and ends with that buffer. A valid id always
// yields at least the blank, even when both fields are empty.
std::string_view UnitFullNameInto(int unitId, char (&out)[kFullNameSize]) {
    out[0] = 0;
    if (!IsUnitInRange(unitId)) return std::string_view(out, 0);
    const Unit_s& u = gUnits[unitId];
    const std::string_view name = FieldText(u.name);
    const std::string_view suffix = FieldText(ObTypeAt(u.type).suffix);
    size_t n = 0;
    std::memcpy(out, name.data(), name.size());
    n += name.size();
    out[n++] = ' ';
    std::memcpy(out + n, suffix.data(), suffix.size());
    n += suffix.size();
    out[n] = 0;
    return std::string_view(out, n);
}

std::string UnitFullName(int unitId) {
    char buf[kFullNameSize];
    return std::string(UnitFullNameInto(unitId, buf));
}

bool UnitFullNameContains(int unitId, const char* text) {
    if (!IsUnitInRange(unitId)) return false;
    char buf[kFullNameSize];
    return TextContains(UnitFullNameInto(unitId, buf), text);
}

// Decides between two ways of matching: words without a blank are tested field by field, without
// building the full name. A text with a blank, such as "5th Rifle", may span name and suffix and
// needs the joined form.
bool UnitNameContains(int unitId, const char* text) {
    if (!IsUnitInRange(unitId)) return false;
    // A text without a blank cannot run across the blank between the name
    // and the suffix: it is in the one or the other (the force totals ask
    // this of every unit on the map).
    if (text && text[0] != 0 && std::strchr(text, ' ') == nullptr && std::strcmp(text, "Corps") != 0) {
        const Unit_s& u = gUnits[unitId];
        return TextContains(FieldText(u.name), text) ||
               TextContains(FieldText(ObTypeAt(u.type).suffix), text);
    }
    char buf[kFullNameSize];
    const std::string_view full = UnitFullNameInto(unitId, buf);
    // "Corps" is meant as the formation itself: a name like "Corps Artillery Regiment" contains
    // the word but is refused because of "Regiment".
    if (text && std::strcmp(text, "Corps") == 0)
        return TextContains(full, "Corps") && !TextContains(full, "Regiment") &&
               !TextContains(full, "Battalion");
    return TextContains(full, text);
}

bool ObTypeNameContains(int obTypeId, const char* text) {
    return IsObTypeId(obTypeId) && TextContains(FieldText(gObTypes[obTypeId].suffix), text);
}

bool AircraftNameContains(int aircraftId, const char* text) {
    return IsAircraftId(aircraftId) && TextContains(FieldText(gAircraft[aircraftId].name), text);
}

bool AirGroupNameContains(int groupId, const char* text) {
    return IsAirGroupId(groupId) && TextContains(FieldText(gAirGroups[groupId].name), text);
}

// exceptId lets a group being renamed look for a clash without finding itself; slots with no
// aircraft type are passed over.
int FindAirGroupByName(int exceptId, const char* text) {
    for (int g = 1; g < kMaxAirGroups; ++g) {
        if (g == exceptId || gAirGroups[g].airType <= 0) continue;
        if (TextEquals(FieldText(gAirGroups[g].name), text)) return g;
    }
    return 0;
}

// Looks for another group of the same nation and type whose name starts with the same word: "12th
// Fighter" clashes with "12th Reserve", since both reduce to "12th".
int FindAirGroupByFirstWord(int groupId, const char* text) {
    if (!IsAirGroupId(groupId)) return 0;
    const AirGroup_s& own = gAirGroups[groupId];
    // At most the first 50 characters of the text are looked at.
    std::string_view key = text ? std::string_view(text, strnlen(text, 50)) : std::string_view();
    key = FirstWord(key);
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (g == groupId || a.airType <= 0 || a.nat != own.nat || a.type != own.type) continue;
        if (FirstWord(FieldText(a.name)) == key) return g;
    }
    return 0;
}

namespace {
// Only held here for the setter and getter below; the searches in this file answer the same either
// way.
bool gPlainNameSearches = false;

// The key FindAirGroupByFirstWord compares: the first word of at most the
// first 50 characters of the text.
std::string_view FirstWordKey(const char* text) {
    return FirstWord(text ? std::string_view(text, strnlen(text, 50)) : std::string_view());
}
} // namespace

// Gathers the first words once, with the same tests as FindAirGroupByFirstWord, so that many names
// can be tried without a table scan each. It is a snapshot: groups renamed or added later are not
// seen, so build a new one after such a change.
AirGroupFirstWords_c::AirGroupFirstWords_c(int groupId) {
    if (!IsAirGroupId(groupId)) return;
    valid_ = true;
    const AirGroup_s& own = gAirGroups[groupId];
    for (int g = 1; g < kMaxAirGroups; ++g) {
        const AirGroup_s& a = gAirGroups[g];
        if (g == groupId || a.airType <= 0 || a.nat != own.nat || a.type != own.type) continue;
        words_.emplace(FirstWord(FieldText(a.name)));
    }
}

// Agrees with FindAirGroupByFirstWord finding a group, as long as the table is unchanged since
// construction. An object built for an invalid group id reports nothing as taken.
bool AirGroupFirstWords_c::Taken(const char* text) const {
    return valid_ && words_.count(std::string(FirstWordKey(text))) > 0;
}

void SetPlainNameSearches(bool plain) {
    gPlainNameSearches = plain;
}

bool PlainNameSearches() {
    return gPlainNameSearches;
}

// Finds a unit that would share its leading word, usually a number, with the given one. Units of
// the same formation type compete directly; support units also compete across types that belong to
// one code group.
int FindUnitWithSameNameStart(int unitId, const char* text) {
    if (!IsUnitId(unitId)) return 0;
    const Unit_s& own = gUnits[unitId];
    const std::string_view key = FirstWord(text ? std::string_view(text) : std::string_view());
    // These type codes share one numbering among support units, so a code 7 unit can clash with a
    // code 12 unit of the same echelon.
    const auto isGunCode = [](int code) {
        return code == 7 || code == 8 || code == 12 || code == 17 || code == 18 || code == 21;
    };
    const bool ownSupport = IsSupportUnit(unitId);
    const int ownCode = ObTypeAt(own.type).type;
    const bool gunGroup = ownSupport && isGunCode(ownCode);
    const bool codeOneGroup = ownSupport && ownCode == 1;
    // The echelon matters only for clashes across types, so it is looked up just for units in one
    // of the two groups.
    const int ownEchelon = (gunGroup || codeOneGroup) ? GetUnitEchelon(unitId) : 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        // Units of another nation, empty slots and units with a delay of 900 or more do not block
        // a name.
        if (i == unitId || u.type <= 0 || u.nat != own.nat || u.delay >= 900) continue;
        bool candidate = u.type == own.type;
        // Reached only when the types differ. The other unit must be a support unit in the same
        // code group and at the same echelon.
        if (!candidate && (gunGroup || codeOneGroup) && IsSupportUnit(i)) {
            const int code = ObTypeAt(u.type).type;
            const bool sameGroup = gunGroup ? isGunCode(code) : code == 1;
            candidate = sameGroup && GetUnitEchelon(i) == ownEchelon;
        }
        if (candidate && FirstWord(FieldText(u.name)) == key) return i;
    }
    return 0;
}

namespace {

enum class HexCountFilter_e { All, Guards, Mobile };

int CountUnitsAtHex(int x, int y, const char* text, HexCountFilter_e filter) {
    int count = 0;
    char buf[kFullNameSize];
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.x != x || u.y != y) continue;
        // Guards and Mobile both demand cur above 0; Guards then also asks for the guards mark.
        // Only All counts units with no movement left.
        if (filter != HexCountFilter_e::All && u.cur <= 0) continue;
        if (filter == HexCountFilter_e::Guards && u.guards != 1) continue;
        if (TextContains(UnitFullNameInto(i, buf), text)) ++count;
    }
    return count;
}

// On the map, or arriving within three turns.
bool IsPresentOrArriving(int unitId) {
    const int delay = gUnits[unitId].delay;
    // A unit off the map with delay 0 counts as neither present nor arriving, and one with delay 4
    // is still too far off.
    return IsUnitOnMap(unitId) || (delay >= 1 && delay <= 3);
}

} // namespace

int CountUnitsAtHexByName(int x, int y, const char* text) {
    return CountUnitsAtHex(x, y, text, HexCountFilter_e::All);
}
int CountGuardsUnitsAtHexByName(int x, int y, const char* text) {
    return CountUnitsAtHex(x, y, text, HexCountFilter_e::Guards);
}
int CountMobileUnitsAtHexByName(int x, int y, const char* text) {
    return CountUnitsAtHex(x, y, text, HexCountFilter_e::Mobile);
}

// Matches only the type's suffix, so a unit's own name and the type's name prefix have no
// influence.
int CountNationUnitsByTypeName(int nation, const char* text) {
    int count = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.nat != nation || !IsPresentOrArriving(i)) continue;
        if (TextContains(FieldText(ObTypeAt(u.type).suffix), text)) ++count;
    }
    return count;
}

// The two modes read different texts: a loose search looks for the text anywhere in the type's
// prefix and suffix, an exact one compares it with the suffix alone.
int CountNationUnitsByName(int nation, const char* text, bool withLocationUnits, bool exact,
                           bool guardsVariants) {
    const std::string_view given = text ? std::string_view(text) : std::string_view();
    int count = 0;
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        if (u.nat != nation || !IsPresentOrArriving(i)) continue;
        // Units whose superior is a location reference, hhq 8192 and above, are left out unless
        // asked for.
        if (!withLocationUnits && u.hhq >= kUnitRefLocation) continue;
        const ObType_s& ob = ObTypeAt(u.type);
        const std::string_view suffix = FieldText(ob.suffix);
        if (!exact) {
            if (TextContains(ObTypeText(ob), text)) ++count;
            continue;
        }
        bool match = TwoWayContains(suffix, given);
        if (!match && guardsVariants) {
            // Lets a plain suffix answer to a guards name: a type with suffix "Rifle Division"
            // matches a given "Guards Rifle Division" or "Gds Rifle Division".
            match = TwoWayContains("Guards " + std::string(suffix), given) ||
                    TwoWayContains("Gds " + std::string(suffix), given);
        }
        if (match) ++count;
    }
    return count;
}

// An exact full name is returned at once. Otherwise the last partial match is kept, so among
// several the highest id wins; with exactOnly a partial match counts for nothing.
int FindNationUnitByName(int nation, const char* text, bool exactOnly) {
    const std::string_view given = text ? std::string_view(text) : std::string_view();
    int remembered = 0;
    char buf[kFullNameSize];
    for (int i = 1; i < kMaxUnits; ++i) {
        const Unit_s& u = gUnits[i];
        const int superior = SuperiorHqUnit(i);
        // A unit counts when it is on the map, its superior HQ is, or it is itself an HQ with a
        // delay below 255. In the editor every unit counts.
        const bool taken =
            u.x > 0 || (superior > 0 && gUnits[superior].x > 0) || (u.hq > 0 && u.delay < 255) || gEditorMode;
        if (!taken || u.nat != nation) continue;
        const std::string_view full = UnitFullNameInto(i, buf);
        if (full.find(given) == std::string_view::npos) continue;
        if (given.find(full) != std::string_view::npos) return i; // equal names
        if (!exactOnly) remembered = i;
    }
    return remembered;
}

int FindUnitByName(const char* text) {
    char buf[kFullNameSize];
    for (int i = 1; i < kMaxUnits; ++i) {
        if (gUnits[i].type == 0) continue; // a free slot keeps stale names
        // Takes any full name containing the text, so a short text can hit an earlier unit than
        // the one meant.
        if (TextContains(UnitFullNameInto(i, buf), text)) return i;
    }
    return 0;
}

int FindLocationByName(const char* text) {
    // Slots past the location count hold no location, whatever their bytes.
    const int end = std::min(LocationCount(), 2000);
    for (int c = 1; c < end; ++c)
        if (TextContains(FieldText(gCities.city[c].name), text)) return c;
    return 0;
}

// Picks the matching type that becomes available first, by turns until the first day of its
// starting month.
int FindFormationTypeByName(int nation, const char* text, bool allowGuards) {
    int best = 0;
    int bestTurns = INT_MAX;
    for (int t = 1; t < kMaxObTypes; ++t) {
        const ObType_s& ob = gObTypes[t];
        if (ob.nat != nation) continue;
        const std::string typeText = ObTypeText(ob);
        if (!TextContains(typeText, text)) continue;
        if (nation == 12 && TextContains(typeText, "Rum.")) continue;
        if (!allowGuards && (TextContains(typeText, "Guards") || TextContains(typeText, "Gds"))) continue;
        const int turns = CountTurnsUntilDate(ob.firstYear, ob.firstMonth, 1);
        // 255 turns or more counts as not available at all, so such a type is not chosen even when
        // it is the only match.
        if (turns >= 255) continue;
        // Strictly less, so a tie keeps the lower id: with 10, 4 and 4 turns the second type wins.
        if (turns < bestTurns) {
            bestTurns = turns;
            best = t;
        }
    }
    return best;
}

const char* FormatOrdinal(int n) {
    static char buffer[24];
    // Widened before the sign is dropped, because the smallest int has no positive counterpart.
    const long long v = n < 0 ? -static_cast<long long>(n) : n;
    const char* suffix = "th";
    // A tens digit of 1 keeps "th": 11, 12 and 112 take it, while 21 becomes "21st" and 102
    // becomes "102nd".
    if ((v / 10) % 10 != 1) {
        switch (v % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%d%s", n, suffix);
    return buffer;
}

void SetUnitOrdinalName(int unitId, int number) {
    if (!IsUnitId(unitId)) return;
    Unit_s& u = gUnits[unitId];
    // Decided on the name before the rename.
    const bool bare = u.player == kSideSoviet && u.hq == kHqAirBase && !UnitFullNameContains(unitId, "VVS");
    char text[24];
    if (bare)
        std::snprintf(text, sizeof text, "%d", number);
    else
        std::snprintf(text, sizeof text, "%s", FormatOrdinal(number));
    SetField(u.name, text);
}

int GetUnitNameNumber(int unitId) {
    if (!IsUnitId(unitId)) return 0;
    std::string name(FieldText(gUnits[unitId].name));
    // Each pass removes only the first occurrence of its ending. ReplaceSubstring's static result
    // is copied into name before the next pass overwrites it.
    for (const char* word : {"th", "st", "nd", "rd"})
        name = ReplaceSubstring(name.c_str(), word, "");
    int value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') break;
        // Stops short of overflow: above 214748363 another digit might not fit, so the value
        // sticks at INT_MAX. A name that does not start with a digit gives 0.
        value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + (c - '0');
    }
    return value;
}

// Replaces the first occurrence only and cuts the result to 1023 characters. A null or empty find
// returns the text unchanged.
const char* ReplaceSubstring(const char* text, const char* find, const char* replacement) {
    static char buffer[1024];
    const std::string_view t = text ? std::string_view(text) : std::string_view();
    // Copied before the buffer is written, so text may be the result of an earlier call to this
    // function.
    std::string out(t);
    if (find && *find) {
        const size_t at = t.find(find);
        if (at != std::string_view::npos) out.replace(at, std::strlen(find), replacement ? replacement : "");
    }
    SetField(buffer, out);
    return buffer;
}

// Replaces from left to right and does not search the inserted text again: "aaa" with "aa"
// replaced by "b" gives "ba". An absent value means a null text or no memory, not that nothing was
// found.
std::optional<std::string> ReplaceAllText(const char* text, const char* find, const char* replace) {
    if (!text) return std::nullopt;
    try {
        const std::string_view t(text);
        const std::string_view f = find ? std::string_view(find) : std::string_view();
        const std::string_view r = replace ? std::string_view(replace) : std::string_view();
        // An empty search text would match at every position without moving on, so the loop would
        // not end.
        if (f.empty()) return std::string(t);
        std::string out;
        size_t from = 0;
        for (size_t at = t.find(f); at != std::string_view::npos; at = t.find(f, from)) {
            out.append(t.substr(from, at - from));
            out.append(r);
            from = at + f.size();
        }
        out.append(t.substr(from));
        return out;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// Renames one group and reports it in the event messages, but only when the stored name really
// changes.
void RenameAirGroupText(int groupId, const char* find, const char* replace) {
    if (!IsAirGroupId(groupId)) return;
    AirGroup_s& g = gAirGroups[groupId];
    // An own copy, because the message needs the old name after the field has been overwritten.
    const std::string oldName(FieldText(g.name));
    const std::optional<std::string> renamed = ReplaceAllText(oldName.c_str(), find, replace);
    // Nothing to replace: leave the field as it is (a name filling the whole
    // field would otherwise lose its last character).
    if (!renamed || *renamed == oldName) return;
    SetField(g.name, *renamed);
    const std::string newName(FieldText(g.name));
    // Compared again after the write: a change that lay wholly in the part cut off leaves the name
    // as it was and needs no message.
    if (newName == oldName) return;
    const Aircraft_s& ac = AircraftAt(g.airType);
    char16_t oldWide[41], newWide[41], typeWide[41];
    EngWidenInto(oldName.c_str(), oldWide, 40);
    EngWidenInto(newName.c_str(), newWide, 40);
    EngWidenInto(std::string(FieldText(ac.name)).c_str(), typeWide, 40);
    // The arguments follow the order of the format: old name, aircraft, month, two-digit year, new
    // name. A year of 1941 shows as 41.
    AddEventMessage(kEventCatAirGroupRenames, u"%s using %s (%d/%d) was renamed %s", oldWide, typeWide,
                    int(ac.month), ac.year % 100, newWide);
}
