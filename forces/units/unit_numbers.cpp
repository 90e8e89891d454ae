#include "forces/units/unit_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "state/messages/event_messages.h"
#include "state/queries/calendar.h"
#include "state/queries/unit_lists.h"
#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kGuardsStatus = 1;
// Numbers stop here: a name never needs more, and the search must end.
constexpr int kLastNumber = 9999;
// Units this far from arrival are set aside and keep no name.
constexpr int kParkedDelay = 900;
constexpr int kCavalryCorpsOffset = 1000;
constexpr int kMountainCorpsOffset = 2000;

template <size_t N> void SetName(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

bool NameHasGuards(const Unit_s& u) {
    const std::string_view name = FieldText(u.name);
    return TextContains(name, "Guards") || TextContains(name, "Gds");
}

// The Soviet kinds whose corps and divisions share numbers: a corps lists
// its divisions in divn, a division names its corps (plus the kind's
// offset) in corps.
enum class Kind_e {
    None,
    RifleCorps,
    RifleDivision,
    CavalryCorps,
    CavalryDivision,
    MountainCorps,
    MountainDivision
};

Kind_e UnitKind(int unit) {
    if (UnitNameContains(unit, "Rifle Corps")) return Kind_e::RifleCorps;
    if (UnitNameContains(unit, "Rifle Division")) return Kind_e::RifleDivision;
    if (UnitNameContains(unit, "Cavalry Corps")) return Kind_e::CavalryCorps;
    if (UnitNameContains(unit, "Cavalry Division")) return Kind_e::CavalryDivision;
    if (UnitNameContains(unit, "Mountain Corps")) return Kind_e::MountainCorps;
    if (UnitNameContains(unit, "Mountain Division")) return Kind_e::MountainDivision;
    return Kind_e::None;
}

bool ListsDivision(const Unit_s& corps, int n, bool guardsMatters, bool g) {
    for (int k = 0; k < 3; ++k)
        if (corps.divn[k] == n && (!guardsMatters || (corps.divGds[k] != 0) == g)) return true;
    return false;
}

// Whether the other unit is a corps or division that holds the number n of
// a unit of the given kind and Guards state.
bool CrossKindClash(Kind_e kind, int n, bool g, int other) {
    const Unit_s& o = gUnits[other];
    switch (kind) {
    case Kind_e::RifleCorps:
        return UnitNameContains(other, "Rifle Division") && o.corps == n && (o.corpsGds != 0) == g;
    case Kind_e::RifleDivision:
        return UnitNameContains(other, "Rifle Corps") && ListsDivision(o, n, true, g);
    case Kind_e::CavalryCorps:
        return UnitNameContains(other, "Cavalry Division") && o.corps == n + kCavalryCorpsOffset;
    case Kind_e::CavalryDivision:
        return UnitNameContains(other, "Cavalry Corps") && ListsDivision(o, n, false, g);
    case Kind_e::MountainCorps:
        return UnitNameContains(other, "Mountain Division") && o.corps == n + kMountainCorpsOffset;
    case Kind_e::MountainDivision:
        return UnitNameContains(other, "Mountain Corps") && ListsDivision(o, n, false, g);
    case Kind_e::None:
        break;
    }
    return false;
}

// The numbers the other unit holds against a unit of the kind and Guards
// state (those n for which CrossKindClash is true).
void AddCrossKindNumbers(Kind_e kind, bool g, int other, std::vector<uint8_t>& held) {
    const Unit_s& o = gUnits[other];
    // Only numbers a candidate can take matter.
    struct Marks_s {
        std::vector<uint8_t>& held;
        void insert(int n) {
            if (n >= 1 && n < int(held.size())) held[size_t(n)] = 1;
        }
    } out{held};
    auto divisions = [&](const char* corpsKind, bool guardsMatters) {
        if (!UnitNameContains(other, corpsKind)) return;
        for (int k = 0; k < 3; ++k)
            if (!guardsMatters || (o.divGds[k] != 0) == g) out.insert(o.divn[k]);
    };
    switch (kind) {
    case Kind_e::RifleCorps:
        if (UnitNameContains(other, "Rifle Division") && (o.corpsGds != 0) == g) out.insert(o.corps);
        break;
    case Kind_e::RifleDivision:
        divisions("Rifle Corps", true);
        break;
    case Kind_e::CavalryCorps:
        if (UnitNameContains(other, "Cavalry Division")) out.insert(o.corps - kCavalryCorpsOffset);
        break;
    case Kind_e::CavalryDivision:
        divisions("Cavalry Corps", false);
        break;
    case Kind_e::MountainCorps:
        if (UnitNameContains(other, "Mountain Division")) out.insert(o.corps - kMountainCorpsOffset);
        break;
    case Kind_e::MountainDivision:
        divisions("Mountain Corps", false);
        break;
    case Kind_e::None:
        break;
    }
}

// The units a unit's name may clash with: in use, of its nation, not parked.
bool IsNameRival(int unit, int other) {
    const Unit_s& o = gUnits[other];
    return other != unit && o.type > 0 && o.nat == gUnits[unit].nat && o.delay < kParkedDelay;
}

std::string ObTypeFullName(const ObType_s& ob) {
    std::string full(FieldText(ob.name));
    full += ' ';
    full += FieldText(ob.suffix);
    return full;
}

bool IsObTypeStarted(const ObType_s& ob) {
    if (ob.firstYear < 1) return true;
    const int month = ob.firstMonth == 0 ? 1 : ob.firstMonth;
    const GameState_s& gs = gGameState;
    return ob.firstYear < gs.year || (ob.firstYear == gs.year && month <= gs.month);
}

bool IsObTypeNotEnded(const ObType_s& ob) {
    if (ob.lastYear < 1) return true;
    const int month = ob.lastMonth == 0 ? 1 : ob.lastMonth;
    const GameState_s& gs = gGameState;
    return ob.lastYear > gs.year || (ob.lastYear == gs.year && month >= gs.month);
}

bool IsNewerObType(const ObType_s& a, const ObType_s& b) {
    return a.firstYear > b.firstYear || (a.firstYear == b.firstYear && a.firstMonth > b.firstMonth);
}

bool SkippedForNation(int nation, const std::string& full) {
    return nation == kNationSoviet && TextContains(full, "Rum.");
}

// How a number is offered: 1 when the type's text already says Guards, 2
// for a Guards unit of a plain type (both " Guards " and " Gds " are tried),
// else 0.
int GuardsForm(int unit) {
    const Unit_s& u = gUnits[unit];
    if (TextContains(FieldText(ObTypeAt(u.type).suffix), "Guards")) return 1;
    return NameHasGuards(u) || u.guards == kGuardsStatus ? 2 : 0;
}

std::string CandidateName(const Unit_s& u, const char* middle, std::string_view typeText) {
    std::string full(FieldText(u.name));
    full += middle;
    full += typeText;
    return full;
}

} // namespace

int FindUnitNameClash(int unit, const char* fullName) {
    if (!IsUnitId(unit)) return 0;
    const std::string_view wanted = fullName ? std::string_view(fullName) : std::string_view();
    const Unit_s& u = gUnits[unit];
    Kind_e kind = Kind_e::None;
    int n = 0;
    bool g = false;
    if (u.nat == kNationSoviet) {
        g = u.guards == kGuardsStatus || NameHasGuards(u);
        n = GetUnitNameNumber(unit);
        kind = UnitKind(unit);
    }
    char buffer[kFullNameSize];
    for (int id = 1; id < kMaxUnits; ++id) {
        if (!IsNameRival(unit, id)) continue;
        if (kind != Kind_e::None && CrossKindClash(kind, n, g, id)) return id;
        if (UnitFullNameInto(id, buffer) == wanted) return id;
    }
    return 0;
}

namespace {

// The ending FormatOrdinal gives a positive number.
std::string_view OrdinalSuffix(int n) {
    if ((n / 10) % 10 == 1) return "th";
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

} // namespace

void AssignUnitNumber(int unit, int startNumber) {
    AssignFirstFreeUnitNumber(unit, startNumber, false);
}

void AssignUnitNumberFromOne(int unit) {
    AssignUnitNumber(unit, 1);
}

int AssignFirstFreeUnitNumber(int unit, int startNumber, bool plainScan) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return 0;
    Unit_s& u = gUnits[unit];
    const int form = GuardsForm(unit);
    const std::string typeText(FieldText(ObTypeAt(u.type).suffix));
    const char* middle = form == 2 ? " Guards " : " ";
    const int start = std::clamp(startNumber, 1, kLastNumber);

    // The first candidate's name fixes the unit's kind and Guards state (a
    // number changes neither) and how the numbers are written: the first on
    // the unit's own name, every later one on a number's.
    Kind_e kind = Kind_e::None;
    bool g = false, firstBare = false, laterBare = false;
    {
        char before[sizeof u.name];
        std::memcpy(before, u.name, sizeof before);
        SetUnitOrdinalName(unit, start);
        firstBare = FieldText(u.name) != std::string_view(FormatOrdinal(start));
        if (u.nat == kNationSoviet) kind = UnitKind(unit);
        g = u.guards == kGuardsStatus || NameHasGuards(u);
        SetUnitOrdinalName(unit, start);
        laterBare = FieldText(u.name) != std::string_view(FormatOrdinal(start));
        std::memcpy(u.name, before, sizeof before);
    }

    int n = start;
    if (plainScan) {
        auto clashes = [&](const char* mid) {
            return FindUnitNameClash(unit, CandidateName(u, mid, typeText).c_str()) != 0;
        };
        for (; n <= kLastNumber; ++n) {
            SetUnitOrdinalName(unit, n);
            if (clashes(middle)) continue;
            if (form == 2 && clashes(" Gds ")) continue;
            break;
        }
    } else {
        // One pass marks the numbers taken: by a rival whose full name is a
        // number (in either writing), the middle and the type text, and by
        // the corps or divisions that hold a number of the kind.
        std::vector<uint8_t> takenOrdinal(kLastNumber + 1), takenBare(kLastNumber + 1), held(kLastNumber + 1);
        const std::string_view mids[2] = {middle, form == 2 ? " Gds " : ""};
        auto markHead = [&](std::string_view head) {
            for (const std::string_view m : mids) {
                if (m.empty()) continue;
                if (head.size() <= m.size() || head.substr(head.size() - m.size()) != m) continue;
                const std::string_view body = head.substr(0, head.size() - m.size());
                int k = 0;
                size_t digits = 0;
                while (digits < body.size() && digits < 5 && body[digits] >= '0' && body[digits] <= '9')
                    k = k * 10 + (body[digits++] - '0');
                // Told apart without writing k out: "12" is it bare, "12th" its
                // ordinal; a leading zero is neither.
                if (digits == 0 || k < 1 || k > kLastNumber || body[0] == '0') continue;
                if (digits == body.size())
                    takenBare[size_t(k)] = 1;
                else if (body.size() == digits + 2 && body.substr(digits) == OrdinalSuffix(k))
                    takenOrdinal[size_t(k)] = 1;
            }
        };
        const std::string_view word = kind == Kind_e::RifleDivision || kind == Kind_e::CavalryDivision ||
                                              kind == Kind_e::MountainDivision
                                          ? "Corps"
                                          : "Division";
        // What each formation type's suffix says, worked out once: whether the
        // full name ends in the type text (1, with the suffix's part before
        // it), cannot tell without the name (2, a suffix shorter than the
        // type text), and holds the kind word.
        std::vector<uint8_t> ends(kMaxObTypes), hasWord(kMaxObTypes);
        std::vector<std::string_view> before(kMaxObTypes);
        for (int t = 0; t < kMaxObTypes; ++t) {
            const std::string_view suffix = FieldText(gObTypes[t].suffix);
            if (suffix.size() < typeText.size()) {
                ends[size_t(t)] = 2;
            } else if (suffix.substr(suffix.size() - typeText.size()) == typeText) {
                ends[size_t(t)] = 1;
                before[size_t(t)] = suffix.substr(0, suffix.size() - typeText.size());
            }
            hasWord[size_t(t)] = suffix.find(word) != std::string_view::npos;
        }
        const int nat = u.nat;
        char buffer[kFullNameSize];
        for (int id = 1; id < kMaxUnits; ++id) {
            const Unit_s& o = gUnits[id];
            if (o.nat != nat || o.type <= 0 || id == unit || o.delay >= kParkedDelay) continue;
            // A type outside the table reads as type 0, whose record is empty.
            const size_t type = o.type < kMaxObTypes ? size_t(o.type) : 0;
            const std::string_view name = FieldText(o.name);
            if (ends[type] == 1) {
                // A number's head starts with a digit from 1: the name's.
                if (!name.empty() && name[0] >= '1' && name[0] <= '9') {
                    const std::string_view rest = before[type];
                    char head[sizeof o.name + sizeof gObTypes[0].suffix + 1];
                    std::memcpy(head, name.data(), name.size());
                    head[name.size()] = ' ';
                    std::memcpy(head + name.size() + 1, rest.data(), rest.size());
                    markHead(std::string_view(head, name.size() + 1 + rest.size()));
                }
            } else if (ends[type] == 2) {
                const std::string_view full = UnitFullNameInto(id, buffer);
                if (full.size() >= typeText.size() && full.substr(full.size() - typeText.size()) == typeText)
                    markHead(full.substr(0, full.size() - typeText.size()));
            }
            // The kind words hold no blank: they lie in the name or the suffix.
            if (kind != Kind_e::None && (hasWord[type] || name.find(word) != std::string_view::npos))
                AddCrossKindNumbers(kind, g, id, held);
        }
        for (; n <= kLastNumber; ++n) {
            const bool bare = n == start ? firstBare : laterBare;
            if (!(bare ? takenBare : takenOrdinal)[size_t(n)] && !held[size_t(n)]) break;
        }
    }
    if (n > kLastNumber) n = kLastNumber;
    SetUnitOrdinalName(unit, n);
    if (form == 2) {
        std::string name(FieldText(u.name));
        name += " Guards";
        SetName(u.name, name);
    }
    return n;
}

void AssignUnitNumberWithTag(int unit, const char* tag) {
    if (!IsUnitId(unit) || gUnits[unit].type <= 0) return;
    Unit_s& u = gUnits[unit];
    const std::string t = tag ? tag : "";
    const bool mark = u.guards != 0 && (t.empty() || t[0] != 'G');
    for (int n = 1; n <= kLastNumber; ++n) {
        const std::string name = std::to_string(n) + " " + (mark ? "G" : "") + t;
        SetName(u.name, name);
        if (FindUnitNameClash(unit, UnitFullName(unit).c_str()) == 0) return;
    }
}

void RenumberAirGroup(int group, const char* baseName) {
    if (!IsAirGroupId(group) || group == 0) return;
    AirGroup_s& a = gAirGroups[group];
    const std::string before(FieldText(a.name));
    const std::string base = baseName ? baseName : "";
    // The other groups' names stand still while the numbers are tried: their
    // first words are gathered once, when first asked.
    std::optional<AirGroupFirstWords_c> words;
    for (int n = 1; n <= kLastNumber; ++n) {
        const std::string name = std::to_string(n) + " " + (a.guards ? "G" : "") + base;
        SetName(a.name, name);
        bool free = false;
        // Now and then a number is used twice within a kind.
        if (a.guards || EngRandom(100) <= 2) {
            free = FindAirGroupByName(group, name.c_str()) == 0;
        } else if (PlainNameSearches()) {
            free = FindAirGroupByFirstWord(group, name.c_str()) == 0;
        } else {
            if (!words) words.emplace(group);
            free = !words->Taken(name.c_str());
        }
        if (free) break;
    }
    if (before.empty()) return;
    const Aircraft_s& plane = AircraftAt(a.airType);
    AddEventMessage(kEventCatAirGroupRenames, u"%s using %s (%d/%d) was renamed %s", EngWiden(before),
                    EngWiden(FieldText(plane.name)), int(plane.month), int(plane.year) % 100,
                    EngWiden(FieldText(a.name)));
}

int FindUnitInHexByName(int x, int y, const char* text) {
    UnitList_s list{};
    const int count = ListUnitsInHex(x, y, UnitListFilter::kAll, &list);
    for (int i = 0; i < count && i < kUnitListMax; ++i)
        if (UnitFullNameContains(list.ids[i], text)) return list.ids[i];
    return 0;
}

bool IsUnitNameUnnumbered(int unit) {
    if (!IsUnitId(unit)) return true;
    // A part of a broken-down division carries its part prefix before the
    // number ("2/12th").
    const Unit_s& u = gUnits[unit];
    const char c = u.name[u.subTo != 0 ? 2 : 0];
    return c < '1' || c > '9';
}

int FindObTypeByExactName(int nation, const char* text) {
    int best = 0;
    for (int t = 1; t < kMaxObTypes; ++t) {
        const ObType_s& ob = gObTypes[t];
        if (ob.nat != nation || SkippedForNation(nation, ObTypeFullName(ob))) continue;
        if (FieldText(ob.suffix) != std::string_view(text ? text : "")) continue;
        if (!IsObTypeStarted(ob) || !IsObTypeNotEnded(ob)) continue;
        if (best == 0 || IsNewerObType(ob, gObTypes[best])) best = t;
    }
    return best;
}

int FindObTypeByBestName(int nation, const char* text, bool allowGuards) {
    const size_t length = std::strlen(text ? text : "");
    int best = 0;
    size_t bestExtra = 0;
    for (int t = 1; t < kMaxObTypes; ++t) {
        const ObType_s& ob = gObTypes[t];
        if (ob.nat != nation) continue;
        const std::string full = ObTypeFullName(ob);
        if (SkippedForNation(nation, full) || !TextContains(full, text)) continue;
        if (!allowGuards && (TextContains(full, "Guards") || TextContains(full, "Gds"))) continue;
        if (!IsObTypeStarted(ob) || !IsObTypeNotEnded(ob)) continue;
        const size_t extra = full.size() - length;
        if (best == 0 || (extra <= bestExtra && IsNewerObType(ob, gObTypes[best]))) {
            best = t;
            bestExtra = extra;
        }
    }
    return best;
}

int FindObTypeByName(int nation, const char* text) {
    int best = 0;
    for (int t = 1; t < kMaxObTypes; ++t) {
        const ObType_s& ob = gObTypes[t];
        if (ob.nat != nation) continue;
        const std::string full = ObTypeFullName(ob);
        if (SkippedForNation(nation, full) || !TextContains(full, text)) continue;
        if (!IsObTypeStarted(ob) || !IsObTypeNotEnded(ob)) continue;
        if (best == 0 || IsNewerObType(ob, gObTypes[best])) best = t;
    }
    return best;
}

int FindObTypeLike(int formationType, const char* text, bool guards) {
    if (!IsObTypeId(formationType) || formationType == 0) return 0;
    const ObType_s& like = gObTypes[formationType];
    int best = 0;
    for (int t = 1; t < kMaxObTypes; ++t) {
        const ObType_s& ob = gObTypes[t];
        if (ob.nat != like.nat || ob.obClass != like.obClass) continue;
        const std::string full = ObTypeFullName(ob);
        if (SkippedForNation(ob.nat, full) || !TextContains(full, text)) continue;
        if (TextContains(full, "Guards") != guards) continue;
        if (!IsObTypeStarted(ob)) continue;
        if (best == 0 || IsNewerObType(ob, gObTypes[best])) best = t;
    }
    return best;
}
