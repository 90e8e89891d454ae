#include "forces/units/unit_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "state/queries/calendar.h"
#include "state/queries/unit_names.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kGuardsStatus = 1;
constexpr int kLastNumber = 9999;

// Rifle, cavalry and mountain corps and divisions share one row of numbers:
// their kind word is taken out before names are compared.
std::string ClashKey(std::string name) {
    if (name.find("Division") == std::string::npos && name.find("Corps") == std::string::npos) return name;
    for (const char* kind : {"Mountain Rifle ", "Rifle ", "Cavalry ", "Mountain "}) {
        const size_t at = name.find(kind);
        if (at != std::string::npos) {
            name.erase(at, std::strlen(kind));
            break;
        }
    }
    return name;
}

template <size_t N> void SetName(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}

} // namespace

int FindUnitNameClash(int unit, const char* fullName) {
    const std::string key = ClashKey(fullName ? fullName : "");
    for (int id = 1; id < kMaxUnits; ++id) {
        if (id == unit || gUnits[id].type == 0) continue;
        if (ClashKey(UnitFullName(id)) == key) return id;
    }
    return 0;
}

void AssignUnitNumber(int unit, int firstNumber) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    for (int n = std::max(1, firstNumber); n <= kLastNumber; ++n) {
        char name[sizeof u.name];
        std::snprintf(name, sizeof name, "%s%s", FormatOrdinal(n),
                      u.guards == kGuardsStatus ? " Guards" : "");
        SetName(u.name, name);
        if (FindUnitNameClash(unit, UnitFullName(unit).c_str()) == 0) return;
    }
}

bool IsUnitNameUnnumbered(int unit) {
    const char c = IsUnitId(unit) ? gUnits[unit].name[0] : 0;
    return c < '1' || c > '9';
}

int FindObTypeByName(int nation, const char* text) {
    int best = 0, bestDate = -1;
    for (int t = 1; t < kMaxObTypes; ++t) {
        const ObType_s& ob = gObTypes[t];
        if (ob.nat != nation) continue;
        std::string full(FieldText(ob.name));
        full += ' ';
        full += FieldText(ob.suffix);
        if (!TextContains(full, text) || IsDateBefore(ob.firstYear, std::max<int>(1, ob.firstMonth), 1))
            continue;
        const int date = ob.firstYear * 12 + ob.firstMonth;
        if (date > bestDate) {
            bestDate = date;
            best = t;
        }
    }
    return best;
}

void ReorderUnitElements(int unit, int, int) {
    if (!IsUnitId(unit) || gUnits[unit].type == 0) return;
    Unit_s& u = gUnits[unit];
    const ObType_s& ob = ObTypeAt(u.type);
    Squad_s slots[kUnitSquadSlots] = {};
    bool taken[kUnitSquadSlots] = {};
    int from[kUnitSquadSlots]; // old slot of each new slot, -1 none
    std::fill(std::begin(from), std::end(from), -1);
    for (int i = 0; i < kUnitSquadSlots && i < kObTypeSlots; ++i) {
        const int elem = ob.sqd[i];
        if (elem == 0) continue;
        slots[i].u = int16_t(elem);
        for (int j = 0; j < kUnitSquadSlots; ++j)
            if (!taken[j] && u.sqd[j].u == elem) {
                slots[i] = u.sqd[j];
                taken[j] = true;
                from[i] = j;
                break;
            }
    }
    // Elements the new type does not list keep their own slot where it is
    // free, else the first free or unfilled one.
    for (int j = 0; j < kUnitSquadSlots; ++j) {
        const Squad_s& s = u.sqd[j];
        if (taken[j] || s.u == 0 || (s.num == 0 && s.dam == 0)) continue;
        int k = slots[j].u == 0 ? j : -1;
        for (int i = 0; k < 0 && i < kUnitSquadSlots; ++i)
            if (slots[i].u == 0) k = i;
        for (int i = 0; k < 0 && i < kUnitSquadSlots; ++i)
            if (from[i] < 0 && slots[i].num == 0 && slots[i].dam == 0) k = i;
        if (k < 0) continue;
        slots[k] = s;
        from[k] = j;
    }
    auto remap = [&](uint8_t& id, uint8_t& count) {
        if (id == 0 || count == 0) return;
        int now = -1;
        for (int i = 0; i < kUnitSquadSlots; ++i)
            if (from[i] == id - 1) now = i;
        if (now < 0) {
            id = 0;
            count = 0;
            return;
        }
        id = uint8_t(now + 1);
        count = uint8_t(std::min<int>(count, std::max<int>(0, slots[now].num)));
    };
    remap(u.hiwi_SupId, u.hiwi_Sup);
    remap(u.hiwi_LabId, u.hiwi_Lab);
    std::copy(std::begin(slots), std::end(slots), u.sqd);
}
