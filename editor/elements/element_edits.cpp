/*
 * Reads, checks and writes the values of ground element types and turns them into display text. A
 * table indexed by ElementField_e joins a getter, a setter and limits for each field, so the
 * generic calls need no code per field. The field, weapon and pool setters test the whole value
 * before they write and answer false when it does not fit. The factory site count gathers slots
 * and successors afresh on each call, then walks the upgrade chains backwards to a fixed depth.
 */
#include "editor/elements/element_edits.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "editor/edit_limits.h"
#include "engine/text/format.h"
#include "engine/text/text_conv.h"
#include "forces/units/equipment_rules.h"
#include "forces/units/element_types.h"
#include "ground/battle/combat_class_table.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

constexpr int kFirstElementYear = 1920;
// Depths run from 0 to 19. This limit is what ends the walk when upgrades form a loop.
constexpr int kMaxUpgradeDepth = 20;
constexpr int kFactorySlotsPerLocation = 20;
constexpr int kSameNationSoftMin = 5, kSameNationSoftPct = 80, kSameNationHardMin = 1,
              kSameNationHardPct = 40;
constexpr int kScrapInstant = 254, kScrapNever = 255;
// Sums are kept in 64 bits but capped at the largest int, because the counts are returned as int.
constexpr int64_t kSitesCap = std::numeric_limits<int>::max();

// The two-letter codes the tab shows after a named element (nations 0-12).
const char* const kShortNationCodes[] = {"-",  "GE", "FI", "IT", "RU", "HU", "SL",
                                         "BG", "CZ", "BE", "NL", "PL", "SU"};

template <class T> constexpr ElementFieldLimits_s TypeLimits() {
    return {int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max())};
}

// One row per field: the member it edits and its own limits, cut to what
// the member can hold.
struct FieldDef_s {
    int64_t (*get)(const GroundElem_s&);
    void (*set)(GroundElem_s&, int64_t);
    ElementFieldLimits_s limits;
};

// M is a template argument, so the lambdas capture nothing and convert to plain function pointers.
// An int16_t member given (0, kAny) ends up with 0 to 32767. The setter's cast to T keeps the
// value only because SetElementField tests these limits first.
template <auto M> constexpr FieldDef_s Def(int64_t lo, int64_t hi) {
    using T = std::remove_cvref_t<decltype(std::declval<GroundElem_s&>().*M)>;
    const ElementFieldLimits_s t = TypeLimits<T>();
    return {[](const GroundElem_s& e) { return int64_t(e.*M); },
            [](GroundElem_s& e, int64_t v) { e.*M = T(v); },
            {std::max(lo, t.lo), std::min(hi, t.hi)}};
}
// A field without a range of its own takes whatever its member can hold.
template <auto M> constexpr FieldDef_s Def() {
    return Def<M>(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}
constexpr int64_t kAny = std::numeric_limits<int64_t>::max();

// The rows must stand in the order of ElementField_e, which is the index: a row moved or left out
// would make other fields edit the wrong member.
const FieldDef_s kElementFields[kElemFieldCount] = {
    Def<&GroundElem_s::year>(kFirstElementYear, kEditLastYear),
    Def<&GroundElem_s::month>(1, 12),
    Def<&GroundElem_s::last>(kFirstElementYear, kEditLastYear),
    Def<&GroundElem_s::lastMonth>(1, 12),
    Def<&GroundElem_s::loadCost>(),
    Def<&GroundElem_s::fuelUse>(),
    Def<&GroundElem_s::supplyUse>(),
    Def<&GroundElem_s::relib>(),
    Def<&GroundElem_s::men>(),
    Def<&GroundElem_s::disallowBuild>(0, 2),
    Def<&GroundElem_s::speed>(),
    Def<&GroundElem_s::buildCost>(),
    Def<&GroundElem_s::size>(),
    Def<&GroundElem_s::buildLimit>(),
    Def<&GroundElem_s::startLimit>(),
    Def<&GroundElem_s::expRate>(),
    Def<&GroundElem_s::armor>(),
    Def<&GroundElem_s::initialBuild>(0, kAny),
    Def<&GroundElem_s::sideArmor>(),
    Def<&GroundElem_s::turnBuildLimit>(0, kAny),
    Def<&GroundElem_s::turnBuildPct>(0, 100),
    Def<&GroundElem_s::topArmor>(),
    Def<&GroundElem_s::scrapType>(0, 255),
    Def<&GroundElem_s::minImport>(0, kAny),
    Def<&GroundElem_s::maxImport>(kEditAnyImport, kAny),
    Def<&GroundElem_s::importCost>(),
    Def<&GroundElem_s::importPct>(0, 100),
    Def<&GroundElem_s::photo>(),
    Def<&GroundElem_s::sym>(),
    Def<&GroundElem_s::updateTOE>(0, 1),
};

// Element 0 passes, so callers that cannot use it test for it themselves.
bool InTable(int element) {
    return element >= 0 && element < kMaxGroundElems;
}

// Saturates: 40000 becomes 32767, where a plain cast would wrap to -25536.
int16_t ClampToInt16(int64_t v) {
    return int16_t(
        std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Factory slots per element kind over the editor's locations 1 to 1999.
std::vector<int> FactorySlotsByKind() {
    std::vector<int> slots(kMaxGroundElems, 0);
    for (int c = 1; c < kEditorLocationSlots; ++c)
        for (int k = 0; k < kFactorySlotsPerLocation; ++k) {
            const int kind = gCities.city[c].factory[k];
            // Codes of 0 or less and codes past the table are skipped, so slots[0] stays 0.
            if (kind > 0 && kind < kMaxGroundElems) ++slots[kind];
        }
    return slots;
}

// Both operands are at most kSitesCap, so the 64-bit sum cannot overflow before it is cut.
int64_t AddSaturated(int64_t a, int64_t b) {
    return std::min(a + b, kSitesCap);
}

// Each level scans the whole table for predecessors, and an element reached by two paths is walked
// twice. If element 5 has 4 slots and its predecessors 2 and 3 have 1 and 2, the answer is 7. At
// depth 19 only the element's own slots count.
int64_t PlainSites(int element, int depth, const std::vector<int>& slots, const std::vector<int>& successor) {
    int64_t n = slots[element];
    if (depth + 1 < kMaxUpgradeDepth)
        for (int i = 1; i < kMaxGroundElems; ++i)
            if (i != element && successor[i] == element)
                n = AddSaturated(n, PlainSites(i, depth + 1, slots, successor));
    return n;
}

std::vector<int> Successors() {
    std::vector<int> successor(kMaxGroundElems, 0);
    for (int i = 1; i < kMaxGroundElems; ++i)
        successor[i] = GetElementUpgrade(i);
    return successor;
}

} // namespace

ElementFieldLimits_s ElementFieldLimits(ElementField_e field) {
    // The range 1 to 0 is empty, so no value passes a test against it.
    if (field < 0 || field >= kElemFieldCount) return {1, 0};
    return kElementFields[field].limits;
}

int64_t ElementFieldValue(int element, ElementField_e field) {
    if (field < 0 || field >= kElemFieldCount) return 0;
    return kElementFields[field].get(GroundElemAt(element));
}

bool SetElementField(int element, ElementField_e field, int64_t value) {
    if (!IsGroundElemId(element) || field < 0 || field >= kElemFieldCount) return false;
    const FieldDef_s& f = kElementFields[field];
    // Compared in 64 bits before set narrows the value, so a refused value leaves the element
    // untouched.
    if (value < f.limits.lo || value > f.limits.hi) return false;
    GroundElem_s& e = GroundElemAt(element);
    f.set(e, value);
    // Only the four date fields go on to the month rule. It tests both dates after the write,
    // since a new year can make a stored month too late: month 11 is lowered when its year becomes
    // kEditLastYear.
    if (field != kElemFirstYear && field != kElemFirstMonth && field != kElemLastYear &&
        field != kElemLastMonth)
        return true;
    // Production ends in September 1945: a month after it is held there.
    if (e.year == kEditLastYear && e.month > kEditLastMonthOfLastYear) e.month = kEditLastMonthOfLastYear;
    if (e.last == kEditLastYear && e.lastMonth > kEditLastMonthOfLastYear)
        e.lastMonth = kEditLastMonthOfLastYear;
    return true;
}

bool SetElementWeaponValue(int element, int slot, ElementWeaponColumn_e column, int64_t value) {
    if (!IsGroundElemId(element) || slot < 0 || slot >= kEquipWeaponSlots) return false;
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        return false;
    GroundElem_s& e = GroundElemAt(element);
    // The order must match ElementWeaponColumn_e, whose value is the index; the column is checked
    // before it is used.
    int16_t* columns[] = {e.wpnNum, e.wpnRof, e.wpnAcc, e.wpnAmmo};
    if (column < kWeaponNumber || column > kWeaponAmmo) return false;
    columns[column][slot] = int16_t(value);
    return true;
}

bool SetElementPool(int element, int nation, int64_t value) {
    if (!InTable(element) || nation < 0 || nation >= kPoolNationCount) return false;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return false;
    ElemPoolAt(gElemPool, nation, element) = int32_t(value);
    return true;
}

void ImportElementSettings(int element, int source) {
    if (!IsGroundElemId(element)) return;
    GroundElem_s& e = GroundElemAt(element);
    // InTable stands before the type test, so gGroundElems is not read with an index outside the
    // table.
    if (source == element || source == 0 || !InTable(source) || gGroundElems[source].type <= 0) {
        e.importFrom = e.maxImport = e.importCost = e.minImport = 0;
        e.importPct = 0;
        return;
    }
    const GroundElem_s& a = gGroundElems[source];
    e.importFrom = int16_t(source);
    if (e.nat == a.nat) {
        e.maxImport = kEditAnyImport;
        // Widened first, so the subtraction cannot overflow; ClampToInt16 then fits the result to
        // the field.
        const int64_t diff = int64_t(e.buildCost) - a.buildCost;
        if (IsSoftElementClass(GetElementCombatClass(e.type))) {
            // A soft element costs the full difference plus one: 30 against a source of 22 gives
            // 9.
            e.importCost = ClampToInt16(diff + 1);
            e.minImport = kSameNationSoftMin;
            e.importPct = kSameNationSoftPct;
        } else {
            // Other classes pay half the difference, cut toward zero, plus one: 30 against 22
            // gives 5, and a difference of -3 gives 0.
            e.importCost = ClampToInt16(diff / 2 + 1);
            e.minImport = kSameNationHardMin;
            e.importPct = kSameNationHardPct;
        }
    } else if (e.nat == kNationSoviet || a.nat == kNationSoviet) {
        e.maxImport = kEditAnyImport;
        e.importCost = 1;
        e.minImport = 1;
        e.importPct = 100;
    } else {
        e.importCost = e.minImport = 0;
        e.importPct = 0;
    }
}

// Groups the elements by successor once, then adds up slots backwards along the chains, keeping
// each partial count in a memo.
int CountElementFactorySites(int element, int depth) {
    if (!InTable(element) || element == 0 || depth < 0 || depth >= kMaxUpgradeDepth) return 0;
    const std::vector<int> slots = FactorySlotsByKind();
    const std::vector<int> successor = Successors();
    // The predecessors of each element in one array (first[e] .. first[e +
    // 1]), in id order as the plain walk meets them.
    std::vector<int> first(kMaxGroundElems + 1, 0), before(kMaxGroundElems, 0);
    // An element that is its own successor is left out, as in PlainSites. The range test also
    // keeps successor[i] + 1 inside first.
    auto counts = [&](int i) {
        return successor[i] > 0 && successor[i] < kMaxGroundElems && successor[i] != i;
    };
    // Counts go one place to the right, so the running sum below turns them into start positions.
    // If only 2 and 3 have a successor, and it is 5, first[5] ends as 0 and first[6] as 2, and
    // before starts with 2, 3.
    for (int i = 1; i < kMaxGroundElems; ++i)
        if (counts(i)) ++first[successor[i] + 1];
    for (int k = 0; k < kMaxGroundElems; ++k)
        first[k + 1] += first[k];
    // This copy advances as entries are placed; first itself must stay unchanged, because the walk
    // reads its ranges.
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (int i = 1; i < kMaxGroundElems; ++i)
        if (counts(i)) before[size_t(fill[successor[i]]++)] = i;
    // An element nothing precedes has its own slots only.
    if (first[element] == first[element + 1] || depth + 1 >= kMaxUpgradeDepth) return slots[element];
    // The count of (element, depth) once known. A chain that loops meets an
    // element again only at a deeper depth, so the walk ends at the depth
    // limit as the plain one does.
    std::unordered_map<int, int64_t> memo;
    auto count = [&](auto&& self, int e, int d) -> int64_t {
        // d stays below kMaxUpgradeDepth, so no two pairs share a key: element 7 at depth 3 gives
        // 7 * 20 + 3 = 143.
        const int key = e * kMaxUpgradeDepth + d;
        if (const auto it = memo.find(key); it != memo.end()) return it->second;
        int64_t n = slots[e];
        if (d + 1 < kMaxUpgradeDepth)
            for (int k = first[e]; k < first[e + 1]; ++k)
                n = AddSaturated(n, self(self, before[size_t(k)], d + 1));
        memo.emplace(key, n);
        return n;
    };
    return int(count(count, element, depth));
}

int CountElementFactorySitesPlain(int element, int depth) {
    if (!InTable(element) || element == 0 || depth < 0 || depth >= kMaxUpgradeDepth) return 0;
    return int(PlainSites(element, depth, FactorySlotsByKind(), Successors()));
}

std::u16string ElementFactoryLabel(int element) {
    const GroundElem_s& e = GroundElemAt(element);
    // The number is what GetElementUpgrade answers; the star marks an element whose own
    // factoryUpgrade is 0.
    return EngFormat(u"Factory: %d%s", GetElementUpgrade(element), e.factoryUpgrade == 0 ? u"*" : u"");
}

std::u16string ElementBuildFlagsText(int element) {
    static const char16_t* const kNames[] = {u"NONE", u"NO AUTO-BUILD", u"LEND-LEASE"};
    const int v = GroundElemAt(element).disallowBuild;
    return v <= 2 ? kNames[v] : EngFormat(u"%d", v);
}

std::u16string ElementScrapText(int element) {
    const int v = GroundElemAt(element).scrapType;
    if (v == 0) return u"DEFAULT";
    // The two special codes are tested before the year text, so 253 is the highest value shown as
    // years.
    if (v == kScrapInstant) return u"INST";
    if (v == kScrapNever) return u"NONE";
    return EngFormat(u"%d yr(s)", v);
}

std::u16string ElementMaxImportText(int element) {
    const int v = GroundElemAt(element).maxImport;
    if (v == 0) return u"NONE";
    // Must come before the general negative case, which would show this code as a limit per turn.
    // A stored -5 shows as 5/t, a stored 5 as a plain total.
    if (v == kEditAnyImport) return u"ANY";
    if (v < 0) return EngFormat(u"%d/t", -v);
    return EngFormat(u"%d", v);
}

std::u16string ElementImportPctText(int element) {
    const int v = GroundElemAt(element).importPct;
    return v == 0 ? std::u16string(u"STD") : EngFormat(u"%d%%", v);
}

std::u16string ElementTurnBuildLimitText(int element) {
    const int v = GroundElemAt(element).turnBuildLimit;
    return v == 0 ? std::u16string(u"NONE") : EngFormat(u"%d/t", v);
}

std::u16string ElementTurnBuildPctText(int element) {
    const GroundElem_s& e = GroundElemAt(element);
    if (e.turnBuildPct != 0) return EngFormat(u"%d%%", int(e.turnBuildPct));
    // The default is looked up for the element's first year, but for 1941 at the earliest: a type
    // of 1939 shows the figure of 1941.
    const int pct = GetElementReplacementPercent(element, std::max<int>(e.year, 1941));
    return EngFormat(u"DEFAULT (%d%%)", std::min(pct, 100));
}

std::u16string ElementRefText(int id) {
    if (id < 1 || !InTable(id)) return EngFormat(u"%d", id);
    const GroundElem_s& e = gGroundElems[id];
    const char* code =
        e.nat >= 0 && e.nat < int(std::size(kShortNationCodes)) ? kShortNationCodes[e.nat] : "";
    // One byte longer than the field and zeroed, so a name that fills its field still ends in a
    // zero.
    char name[sizeof e.name + 1] = {};
    std::copy(std::begin(e.name), std::end(e.name), name);
    return EngFormat(u"%d  %s (%s)", id, EngWiden(name), EngWiden(code));
}

bool ElementIsShown(int element) {
    return GroundElemAt(element).nat >= 1 || IsFactoryElementType(element);
}
