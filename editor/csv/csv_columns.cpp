/*
 * Maps the columns of eight CSV files onto the bytes of the game's records and answers questions
 * about those columns. For each record type a consteval function fills a Builder with entries in
 * file order, taking type, offset and size from the record itself, so a mismatch stops the build
 * instead of misplacing data. gCsvFiles joins each finished table with a row count, a record size
 * and a function giving the table's address. The functions below it work from one such entry: they
 * spell header keys, test values against a type or reference, and word what a column expects. The
 * column tables are constants, so no call order is needed.
 */
#include "editor/csv/csv_columns.h"

#include <array>
#include <type_traits>

#include "state/records/game_tables.h"

namespace {

using K = CsvKind_e;
using R = CsvRef_e;

// Derives the column kind from the C++ type of a field. The reference must be stripped because
// CSV_ITEM asks for the type of field[0], which decltype gives as a reference such as int16_t&;
// without that no array column would match a branch.
template <class T> consteval CsvKind_e KindOf() {
    using E = std::remove_cvref_t<T>;
    // The comparisons are exact, so a field of another type, a float or a bool for instance, lands
    // in the last branch. Its static_assert depends on E and therefore fires only when such a type
    // is really asked for. A char array of whatever length is text; int8_t and uint8_t stay
    // numbers.
    if constexpr (std::is_same_v<E, int8_t>)
        return K::Int8;
    else if constexpr (std::is_same_v<E, uint8_t>)
        return K::Uint8;
    else if constexpr (std::is_same_v<E, int16_t>)
        return K::Int16;
    else if constexpr (std::is_same_v<E, uint16_t>)
        return K::Uint16;
    else if constexpr (std::is_same_v<E, int32_t>)
        return K::Int32;
    else if constexpr (std::is_array_v<E> && std::is_same_v<std::remove_extent_t<E>, char>)
        return K::Text;
    else
        static_assert(!sizeof(E), "a field type that no CSV column can hold");
}

// A column whose stated type must be the type of the record's field: a
// table naming the wrong field or the wrong type does not compile.
consteval CsvColumn_s Column(const char* key, int index, CsvKind_e stated, CsvKind_e actual, size_t offset,
                             size_t size, CsvRef_e ref) {
    // The call has to be evaluated by the compiler, and a throw cannot be part of a constant
    // expression, so reaching it is a compile error that shows this text. Nothing is thrown at run
    // time.
    if (stated != actual) throw "the column's type is not the type of its field";
    // Offset and size are kept in 16 bits, and these explicit casts would wrap without a message,
    // so a described field has to start below byte 65536 of its record.
    return {key, int16_t(index), stated, ref, uint16_t(offset), uint16_t(size)};
}

// The two overloads let the CSV macros take an optional last argument. The macros pass R::None
// first and the named reference after it when there is one: with one argument the result is None,
// with two the second wins.
consteval CsvRef_e RefOr(CsvRef_e none) {
    return none;
}
consteval CsvRef_e RefOr(CsvRef_e, CsvRef_e ref) {
    return ref;
}

// A field of the record Rec: CSV_FIELD(Unit_s, "morale", Int16, morale).
#define CSV_FIELD(Rec, key, kind, field, ...)                                                                \
    Column(key, -1, K::kind, KindOf<decltype(std::declval<Rec&>().field)>(), offsetof(Rec, field),           \
           sizeof(std::declval<Rec&>().field), RefOr(R::None __VA_OPT__(, R::__VA_ARGS__)))
// Element i of an array field, with the key format filled with keyIndex.
#define CSV_ITEM(Rec, key, kind, field, i, keyIndex, ...)                                                    \
    Column(key, keyIndex, K::kind, KindOf<decltype(std::declval<Rec&>().field[0])>(),                        \
           offsetof(Rec, field) + size_t(i) * sizeof(std::declval<Rec&>().field[0]),                         \
           sizeof(std::declval<Rec&>().field[0]), RefOr(R::None __VA_OPT__(, R::__VA_ARGS__)))

// Fills a table of exactly N columns; a table with fewer or more columns
// than it states does not compile.
template <size_t N> struct Builder {
    // Open to the callers on purpose of the repeated groups: UnitColumns and LeaderColumns go back
    // to entries they have just added and change index and offset in place.
    std::array<CsvColumn_s, N> columns{};
    // Both the number of entries filled and the position of the next one, so the last n entries
    // added are those from count - n to count - 1.
    size_t count = 0;
    // The limit is tested before the entry is stored. As the tables are built by consteval
    // functions, one Add too many ends the compilation.
    constexpr void Add(const CsvColumn_s& c) {
        if (count >= N) throw "more columns than the file has";
        columns[count++] = c;
    }
    // Catches the opposite case, a forgotten Add, which would otherwise leave blank entries at the
    // end of the table. Call it once, after the last Add.
    constexpr std::array<CsvColumn_s, N> Done() const {
        if (count != N) throw "fewer columns than the file has";
        return columns;
    }
};

// The one entry written by hand instead of through Column, because no record field stands behind
// it. Its offset and size of 0 are placeholders: code that walks the columns has to look at the
// kind before using the offset, or it would touch the first bytes of the record.
constexpr CsvColumn_s kIdColumn{"id", -1, K::Id, R::None, 0, 0};

// Counts decimal digits for KeyLength by dividing by 10 until one digit is left: 0 and 9 give 1,
// 10 and 31 give 2. It is meant for indexes of 0 and up; a minus sign would not be counted.
constexpr size_t Digits(int n) {
    size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// Gives the length of the key that CsvColumnKey will spell, without building the string. The two
// must follow the same rule, or the header length checks below would measure something other than
// the header that is written.
constexpr size_t KeyLength(const CsvColumn_s& c) {
    size_t n = 0;
    // Counts up to the terminating zero by hand, since std::strlen is not usable in a constant
    // expression. An empty key gives 0.
    while (c.key[n])
        ++n;
    // An index of 0 or more replaces the two characters of "%d" by its digits. "sqd.num%d" has 9
    // characters: index 3 gives 9 - 2 + 1 = 8, index 12 gives 9 - 2 + 2 = 9. A key that comes with
    // an index therefore has to contain "%d".
    return c.index < 0 ? n : n - 2 + Digits(c.index);
}

// Adds the keys and the commas between them, without a line end. For the devices the 19 keys hold
// 94 characters and 18 commas join them, which makes 112.
template <size_t N> constexpr size_t HeaderLength(const std::array<CsvColumn_s, N>& columns) {
    size_t n = N - 1; // the commas
    for (const CsvColumn_s& c : columns)
        n += KeyLength(c);
    // A column with an empty key adds nothing to the keys, but its comma is already counted in N -
    // 1.
    return n;
}

// ---- Units ----------------------------------------------------------------

consteval auto UnitColumns() {
    // The order of the Add calls is the order of the columns in the header, so a new field goes
    // where the file has it and not where the record has it. The 349 columns are 93 single or
    // small array entries plus 8 for each squad slot, which works out only with 32 slots; another
    // kUnitSquadSlots stops the build until the number is changed too.
    Builder<349> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(Unit_s, "name", Text, name));
    b.Add(CSV_FIELD(Unit_s, "type", Int16, type, ObType));
    b.Add(CSV_FIELD(Unit_s, "nat", Int16, nat));
    b.Add(CSV_FIELD(Unit_s, "player", Int16, player));
    b.Add(CSV_FIELD(Unit_s, "x", Int32, x));
    b.Add(CSV_FIELD(Unit_s, "y", Int32, y));
    b.Add(CSV_FIELD(Unit_s, "leader", Int16, leader, Leader));
    b.Add(CSV_FIELD(Unit_s, "morale", Int16, morale));
    b.Add(CSV_FIELD(Unit_s, "delay", Int16, delay));
    b.Add(CSV_FIELD(Unit_s, "hq", Int16, hq));
    // Holds two kinds of number in one field: a unit, or a location moved up by kUnitRefLocation.
    // RefTableSize and RefName have a case of their own for it.
    b.Add(CSV_FIELD(Unit_s, "hhq", Int16, hhq, UnitOrLocation));
    b.Add(CSV_FIELD(Unit_s, "combatSupport", Int16, combatSupport));
    b.Add(CSV_FIELD(Unit_s, "men", Int32, men));
    b.Add(CSV_FIELD(Unit_s, "sup", Int32, sup));
    b.Add(CSV_FIELD(Unit_s, "sNeed", Int32, sNeed));
    b.Add(CSV_FIELD(Unit_s, "fortBuild", Int16, fortBuild));
    b.Add(CSV_FIELD(Unit_s, "move", Int16, move));
    b.Add(CSV_FIELD(Unit_s, "cur", Int16, cur));
    b.Add(CSV_FIELD(Unit_s, "motorized", Int16, motorized));
    b.Add(CSV_FIELD(Unit_s, "subTo", Int16, subTo, Unit));
    b.Add(CSV_FIELD(Unit_s, "hqFuel", Int32, hqFuel));
    b.Add(CSV_FIELD(Unit_s, "next", Int16, next));
    b.Add(CSV_FIELD(Unit_s, "front", Int16, front));
    b.Add(CSV_FIELD(Unit_s, "aNeed", Int32, aNeed));
    b.Add(CSV_FIELD(Unit_s, "ammo", Int32, ammo));
    b.Add(CSV_FIELD(Unit_s, "curStrat", Uint8, curStrat));
    b.Add(CSV_FIELD(Unit_s, "loaded", Uint8, loaded));
    b.Add(CSV_FIELD(Unit_s, "role", Uint8, role));
    b.Add(CSV_FIELD(Unit_s, "frozen", Uint8, frozen));
    b.Add(CSV_FIELD(Unit_s, "afRange", Uint8, afRange));
    b.Add(CSV_FIELD(Unit_s, "withdraw", Uint8, withdraw));
    b.Add(CSV_FIELD(Unit_s, "inSupply", Uint8, inSupply));
    b.Add(CSV_FIELD(Unit_s, "won", Int32, won));
    b.Add(CSV_FIELD(Unit_s, "lost", Int32, lost));
    b.Add(CSV_FIELD(Unit_s, "guards", Uint8, guards));
    b.Add(CSV_FIELD(Unit_s, "hqSupport", Int32, hqSupport));
    b.Add(CSV_FIELD(Unit_s, "hqSupply", Int32, hqSupply));
    b.Add(CSV_FIELD(Unit_s, "vNeed", Int32, vNeed));
    b.Add(CSV_FIELD(Unit_s, "truck", Int32, truck));
    b.Add(CSV_FIELD(Unit_s, "tx", Int32, tx));
    b.Add(CSV_FIELD(Unit_s, "ty", Int32, ty));
    b.Add(CSV_FIELD(Unit_s, "fat", Int16, fat));
    b.Add(CSV_FIELD(Unit_s, "sym", Int32, sym));
    b.Add(CSV_FIELD(Unit_s, "dam", Uint8, dam));
    b.Add(CSV_FIELD(Unit_s, "detect", Uint8, detect));
    b.Add(CSV_FIELD(Unit_s, "maxDetect", Uint8, maxDetect));
    b.Add(CSV_FIELD(Unit_s, "hidden", Int8, hidden));
    b.Add(CSV_FIELD(Unit_s, "fuel", Int32, fuel));
    b.Add(CSV_FIELD(Unit_s, "fNeed", Int32, fNeed));
    b.Add(CSV_FIELD(Unit_s, "support", Int16, support));
    b.Add(CSV_FIELD(Unit_s, "sptNeed", Int16, sptNeed));
    b.Add(CSV_FIELD(Unit_s, "routed", Uint8, routed));
    b.Add(CSV_FIELD(Unit_s, "aircraft", Int16, aircraft));
    b.Add(CSV_FIELD(Unit_s, "fighting", Int8, fighting));
    b.Add(CSV_FIELD(Unit_s, "ax", Int32, ax));
    b.Add(CSV_FIELD(Unit_s, "ay", Int32, ay));
    b.Add(CSV_FIELD(Unit_s, "maxTOE", Uint8, maxTOE));
    b.Add(CSV_FIELD(Unit_s, "wasStatic", Int8, wasStatic));
    b.Add(CSV_FIELD(Unit_s, "buildUp", Uint8, buildUp));
    b.Add(CSV_FIELD(Unit_s, "reserve", Int8, reserve));
    b.Add(CSV_FIELD(Unit_s, "corps", Int32, corps));
    b.Add(CSV_FIELD(Unit_s, "corpsGds", Uint8, corpsGds));
    // Arrays go out one after the other: divn0 to divn2, then divGds0 to divGds2, and so on.
    // CSV_ITEM gets an offset by plain arithmetic, start of the array plus i elements, so the
    // limit of such a loop has to stay within the length of the array.
    for (int i = 0; i < 3; ++i)
        b.Add(CSV_ITEM(Unit_s, "divn%d", Int16, divn, i, i));
    for (int i = 0; i < 3; ++i)
        b.Add(CSV_ITEM(Unit_s, "divGds%d", Uint8, divGds, i, i));
    for (int i = 0; i < 3; ++i)
        b.Add(CSV_ITEM(Unit_s, "divWon%d", Int32, divWon, i, i));
    for (int i = 0; i < 3; ++i)
        b.Add(CSV_ITEM(Unit_s, "divLost%d", Int32, divLost, i, i));
    for (int i = 0; i < 2; ++i)
        b.Add(CSV_ITEM(Unit_s, "combatValue%d", Int32, combatValue, i, i));
    for (int i = 0; i < 2; ++i)
        b.Add(CSV_ITEM(Unit_s, "reconValue%d", Int32, reconValue, i, i));
    b.Add(CSV_FIELD(Unit_s, "map", Uint8, map));
    b.Add(CSV_FIELD(Unit_s, "airHq", Int8, airHq));
    b.Add(CSV_FIELD(Unit_s, "airSupplyTons", Int32, airSupplyTons));
    b.Add(CSV_FIELD(Unit_s, "airSupplyRg", Uint8, airSupplyRg));
    b.Add(CSV_FIELD(Unit_s, "hiwi_Sup", Uint8, hiwi_Sup));
    b.Add(CSV_FIELD(Unit_s, "hiwi_SupId", Uint8, hiwi_SupId));
    b.Add(CSV_FIELD(Unit_s, "hiwi_Lab", Uint8, hiwi_Lab));
    b.Add(CSV_FIELD(Unit_s, "hiwi_LabId", Uint8, hiwi_LabId));
    b.Add(CSV_FIELD(Unit_s, "withdrawTurn", Int16, withdrawTurn));
    // Squad slots are interleaved, unlike the arrays above: the eight fields of slot 0 come first,
    // then the eight of slot 1. A field added to this group also changes the 8 in the inner loop
    // and the column total of the Builder.
    for (int s = 0; s < kUnitSquadSlots; ++s) {
        // Described as a field of slot 0 because CSV_ITEM can address only whole array elements,
        // not a member inside one. Until the inner loop has run, the eight entries carry index -1
        // and the offsets of slot 0.
        b.Add(CSV_FIELD(Unit_s, "sqd.u%d", Int16, sqd[0].u, GroundElem));
        b.Add(CSV_FIELD(Unit_s, "sqd.num%d", Int16, sqd[0].num));
        b.Add(CSV_FIELD(Unit_s, "sqd.dis%d", Int16, sqd[0].dis));
        b.Add(CSV_FIELD(Unit_s, "sqd.dam%d", Int16, sqd[0].dam));
        b.Add(CSV_FIELD(Unit_s, "sqd.fat%d", Uint8, sqd[0].fat));
        b.Add(CSV_FIELD(Unit_s, "sqd.fired%d", Uint8, sqd[0].fired));
        b.Add(CSV_FIELD(Unit_s, "sqd.exp%d", Uint8, sqd[0].exp));
        b.Add(CSV_FIELD(Unit_s, "sqd.expAccum%d", Uint8, sqd[0].expAccum));
        // The eight columns of slot s: the fields of slot 0 moved on by s slots.
        for (size_t k = b.count - 8; k < b.count; ++k) {
            // Fills the "%d" of the key, so slot 3 yields "sqd.u3", "sqd.num3" and so on. With the
            // index left at -1 the header would show the placeholder itself.
            b.columns[k].index = int16_t(s);
            // Moves the entry from slot 0 to slot s: for slot 3 the offset grows by 3 *
            // sizeof(Squad_s). The size needs no change, as the field is the same in each slot.
            b.columns[k].offset = uint16_t(b.columns[k].offset + s * sizeof(Squad_s));
        }
    }
    b.Add(CSV_FIELD(Unit_s, "supplyDumpCity", Int32, supplyDumpCity));
    b.Add(CSV_FIELD(Unit_s, "cpLimit", Int16, cpLimit));
    b.Add(CSV_FIELD(Unit_s, "unitColor", Int32, unitColor));
    b.Add(CSV_FIELD(Unit_s, "supCar", Int16, supCar));
    b.Add(CSV_FIELD(Unit_s, "supHorse", Int16, supHorse));
    return b.Done();
}

// ---- Formation types ------------------------------------------------------

consteval auto ObTypeColumns() {
    // Made up of 14 single columns and two arrays of kObTypeSlots entries, so 78 holds only while
    // there are 32 slots.
    Builder<78> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(ObType_s, "name", Text, name));
    b.Add(CSV_FIELD(ObType_s, "suffix", Text, suffix));
    b.Add(CSV_FIELD(ObType_s, "nat", Int16, nat));
    b.Add(CSV_FIELD(ObType_s, "firstYear", Int16, firstYear));
    b.Add(CSV_FIELD(ObType_s, "firstMonth", Uint8, firstMonth));
    b.Add(CSV_FIELD(ObType_s, "lastYear", Int16, lastYear));
    b.Add(CSV_FIELD(ObType_s, "lastMonth", Uint8, lastMonth));
    b.Add(CSV_FIELD(ObType_s, "type", Int16, type));
    // Points back into the table of formation types itself, so its range is that table's and 0
    // stands for no upgrade.
    b.Add(CSV_FIELD(ObType_s, "upgrade", Int16, upgrade, ObType));
    b.Add(CSV_FIELD(ObType_s, "obClass", Uint8, obClass));
    b.Add(CSV_FIELD(ObType_s, "icon", Int16, icon));
    // The element types fill one run of columns and their counts the next. Entry i of one belongs
    // to entry i of the other, which puts the count kObTypeSlots columns after its type. The keys
    // have a space before the number, "sqd 0", where the unit file has none.
    for (int i = 0; i < kObTypeSlots; ++i)
        b.Add(CSV_ITEM(ObType_s, "sqd %d", Int16, sqd, i, i, GroundElem));
    for (int i = 0; i < kObTypeSlots; ++i)
        b.Add(CSV_ITEM(ObType_s, "sqdNum %d", Int16, sqdNum, i, i));
    b.Add(CSV_FIELD(ObType_s, "cpLimit", Int16, cpLimit));
    b.Add(CSV_FIELD(ObType_s, "obMotorization", Uint8, obMotorization));
    return b.Done();
}

// ---- Locations ------------------------------------------------------------

consteval auto LocationColumns() {
    // 52 single columns and four arrays of 20 make the 132.
    Builder<132> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(City_s, "name", Text, name));
    b.Add(CSV_FIELD(City_s, "player", Int16, player));
    b.Add(CSV_FIELD(City_s, "type", Int16, type));
    b.Add(CSV_FIELD(City_s, "sym", Int32, sym));
    b.Add(CSV_FIELD(City_s, "ix", Int32, ix));
    b.Add(CSV_FIELD(City_s, "x", Int32, x));
    b.Add(CSV_FIELD(City_s, "y", Int32, y));
    b.Add(CSV_FIELD(City_s, "prim", Int16, prim));
    b.Add(CSV_FIELD(City_s, "nat", Int16, nat));
    b.Add(CSV_FIELD(City_s, "size", Int16, size));
    b.Add(CSV_FIELD(City_s, "capacity", Int16, capacity));
    b.Add(CSV_FIELD(City_s, "cityDamage", Int16, cityDamage));
    b.Add(CSV_FIELD(City_s, "comDamage", Int16, comDamage));
    b.Add(CSV_FIELD(City_s, "factoryValue", Int16, factoryValue));
    b.Add(CSV_FIELD(City_s, "capVis", Int16, capVis));
    b.Add(CSV_FIELD(City_s, "damageVis", Int16, damageVis));
    b.Add(CSV_FIELD(City_s, "airVis", Int16, airVis));
    b.Add(CSV_FIELD(City_s, "bbVis", Int16, bbVis));
    b.Add(CSV_FIELD(City_s, "haaVis", Int16, haaVis));
    b.Add(CSV_FIELD(City_s, "laaVis", Int16, laaVis));
    b.Add(CSV_FIELD(City_s, "fires", Int16, fires));
    b.Add(CSV_FIELD(City_s, "smoke", Int16, smoke));
    b.Add(CSV_FIELD(City_s, "markers", Int16, markers));
    b.Add(CSV_FIELD(City_s, "units", Int16, units));
    b.Add(CSV_FIELD(City_s, "targeted", Int8, targeted));
    b.Add(CSV_FIELD(City_s, "oilStore", Int32, oilStore));
    b.Add(CSV_FIELD(City_s, "fuelStore", Int32, fuelStore));
    b.Add(CSV_FIELD(City_s, "railValue", Uint16, railValue));
    b.Add(CSV_FIELD(City_s, "portValue", Uint16, portValue));
    b.Add(CSV_FIELD(City_s, "railDamageVis", Int16, railDamageVis));
    b.Add(CSV_FIELD(City_s, "timeAfterPhoto", Int16, timeAfterPhoto));
    b.Add(CSV_FIELD(City_s, "suffix", Uint16, suffix));
    b.Add(CSV_FIELD(City_s, "fired", Int16, fired));
    b.Add(CSV_FIELD(City_s, "radarDev", Int16, radarDev));
    b.Add(CSV_FIELD(City_s, "radarJam", Int16, radarJam));
    b.Add(CSV_FIELD(City_s, "aa", Uint8, aa));
    b.Add(CSV_FIELD(City_s, "balloon", Uint8, balloon));
    b.Add(CSV_FIELD(City_s, "aircraft", Int16, aircraft));
    b.Add(CSV_FIELD(City_s, "supplyStore", Int32, supplyStore));
    b.Add(CSV_FIELD(City_s, "supplyReq", Int32, supplyReq));
    b.Add(CSV_FIELD(City_s, "resourceReq", Int32, resourceReq));
    b.Add(CSV_FIELD(City_s, "fuelReq", Int32, fuelReq));
    b.Add(CSV_FIELD(City_s, "oilReq", Int32, oilReq));
    b.Add(CSV_FIELD(City_s, "recruits", Int32, recruits));
    b.Add(CSV_FIELD(City_s, "detect", Uint8, detect));
    b.Add(CSV_FIELD(City_s, "maxDetect", Uint8, maxDetect));
    b.Add(CSV_FIELD(City_s, "pop", Int32, pop));
    b.Add(CSV_FIELD(City_s, "oil", Int32, oil));
    b.Add(CSV_FIELD(City_s, "resourceStore", Int32, resourceStore));
    b.Add(CSV_FIELD(City_s, "resource", Int32, resource));
    b.Add(CSV_FIELD(City_s, "linkedToMain", Int8, linkedToMain));
    // The sign picks the table: a positive value is a ground element type, a negative one an
    // aircraft type with its number negated, so -17 means aircraft 17. That is why the column has
    // the FactoryKind reference and a signed type.
    for (int i = 0; i < 20; ++i)
        b.Add(CSV_ITEM(City_s, "factory %d", Int16, factory, i, i, FactoryKind));
    // These three arrays run beside factory with the same index: "fNum 4", "damage 4" and "delay
    // 4" go with "factory 4". They are one byte each, so their values end at 255.
    for (int i = 0; i < 20; ++i)
        b.Add(CSV_ITEM(City_s, "fNum %d", Uint8, fNum, i, i));
    for (int i = 0; i < 20; ++i)
        b.Add(CSV_ITEM(City_s, "damage %d", Uint8, damage, i, i));
    for (int i = 0; i < 20; ++i)
        b.Add(CSV_ITEM(City_s, "delay %d", Uint8, delay, i, i));
    return b.Done();
}

// ---- Leaders --------------------------------------------------------------

consteval auto LeaderColumns() {
    // 23 columns before the promotions, 4 promotions of 4 columns and 4 columns after them make
    // the 43.
    Builder<43> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(Leader_s, "name", Text, name));
    b.Add(CSV_FIELD(Leader_s, "fname", Text, fname));
    b.Add(CSV_FIELD(Leader_s, "nat", Uint8, nat));
    // The counterpart of the unit's own leader column. A reference is tested for its range alone,
    // so whether unit and leader name each other is not something these tables can tell.
    b.Add(CSV_FIELD(Leader_s, "unit", Int16, unit, Unit));
    b.Add(CSV_FIELD(Leader_s, "delay", Uint8, delay));
    b.Add(CSV_FIELD(Leader_s, "rank", Uint8, rank));
    b.Add(CSV_FIELD(Leader_s, "initiative", Uint8, initiative));
    b.Add(CSV_FIELD(Leader_s, "pol", Uint8, pol));
    b.Add(CSV_FIELD(Leader_s, "admin", Uint8, admin));
    b.Add(CSV_FIELD(Leader_s, "land", Uint8, land));
    b.Add(CSV_FIELD(Leader_s, "air", Uint8, air));
    b.Add(CSV_FIELD(Leader_s, "armor", Uint8, armor));
    b.Add(CSV_FIELD(Leader_s, "morale", Uint8, morale));
    b.Add(CSV_FIELD(Leader_s, "naval", Uint8, naval));
    b.Add(CSV_FIELD(Leader_s, "won", Int32, won));
    b.Add(CSV_FIELD(Leader_s, "lost", Int32, lost));
    b.Add(CSV_FIELD(Leader_s, "special", Uint8, special));
    b.Add(CSV_FIELD(Leader_s, "maxCmd", Uint8, maxCmd));
    b.Add(CSV_FIELD(Leader_s, "availYear", Uint16, availYear));
    b.Add(CSV_FIELD(Leader_s, "availMonth", Uint16, availMonth));
    b.Add(CSV_FIELD(Leader_s, "lastYear", Uint16, lastYear));
    b.Add(CSV_FIELD(Leader_s, "lastMonth", Uint16, lastMonth));
    // Same method as the squad slots: four entries are described for promo[0] and then moved. Here
    // the number stands in the middle of the key, as in "promo2 year".
    for (int k = 0; k < 4; ++k) {
        b.Add(CSV_FIELD(Leader_s, "promo%d year", Uint16, promo[0].year));
        b.Add(CSV_FIELD(Leader_s, "promo%d month", Uint8, promo[0].month));
        b.Add(CSV_FIELD(Leader_s, "promo%d day", Uint8, promo[0].day));
        b.Add(CSV_FIELD(Leader_s, "promo%d rank", Uint8, promo[0].rank));
        // The promotions count from 1 in their keys.
        for (size_t c = b.count - 4; c < b.count; ++c) {
            // Key and position differ by one: the key gets k + 1, while the offset below uses k.
            // "promo3 rank" is therefore the rank in promo[2].
            b.columns[c].index = int16_t(k + 1);
            // Uses k without the 1. With k + 1 the first promotion would be skipped and the fourth
            // would lie past the end of the array.
            b.columns[c].offset = uint16_t(b.columns[c].offset + k * sizeof(LeaderPromo_s));
        }
    }
    b.Add(CSV_FIELD(Leader_s, "photo", Int32, photo));
    b.Add(CSV_FIELD(Leader_s, "aWon", Int32, aWon));
    b.Add(CSV_FIELD(Leader_s, "aLost", Int32, aLost));
    b.Add(CSV_FIELD(Leader_s, "dismissDelay", Uint8, dismissDelay));
    return b.Done();
}

// ---- Air groups -----------------------------------------------------------

consteval auto AirGroupColumns() {
    // 61 single or paired columns and three arrays of 10 make the 91.
    Builder<91> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(AirGroup_s, "name", Text, name));
    b.Add(CSV_FIELD(AirGroup_s, "player", Int16, player));
    b.Add(CSV_FIELD(AirGroup_s, "type", Uint8, type));
    b.Add(CSV_FIELD(AirGroup_s, "airType", Int16, airType, Aircraft));
    b.Add(CSV_FIELD(AirGroup_s, "leader", Int32, leader));
    // This column and base both refer to the unit table, so an air group's base is given as a unit
    // number and not as a location.
    b.Add(CSV_FIELD(AirGroup_s, "prim", Int16, prim, Unit));
    b.Add(CSV_FIELD(AirGroup_s, "subNum", Int16, subNum));
    b.Add(CSV_FIELD(AirGroup_s, "base", Int16, base, Unit));
    b.Add(CSV_FIELD(AirGroup_s, "startBase", Int16, startBase));
    b.Add(CSV_FIELD(AirGroup_s, "mission", Int16, mission));
    b.Add(CSV_FIELD(AirGroup_s, "secMission", Int16, secMission));
    b.Add(CSV_FIELD(AirGroup_s, "target", Int16, target));
    b.Add(CSV_FIELD(AirGroup_s, "passenger", Int16, passenger));
    b.Add(CSV_FIELD(AirGroup_s, "transferTo", Int16, transferTo));
    b.Add(CSV_FIELD(AirGroup_s, "traveled", Int32, traveled));
    b.Add(CSV_FIELD(AirGroup_s, "subTo", Int16, subTo, AirGroup));
    b.Add(CSV_FIELD(AirGroup_s, "subId", Int16, subId));
    b.Add(CSV_FIELD(AirGroup_s, "maxRg", Int16, maxRg));
    b.Add(CSV_FIELD(AirGroup_s, "trainedAs", Uint8, trainedAs));
    b.Add(CSV_FIELD(AirGroup_s, "morale", Uint8, morale));
    b.Add(CSV_FIELD(AirGroup_s, "exp", Uint8, exp));
    b.Add(CSV_FIELD(AirGroup_s, "tactic", Uint8, tactic));
    b.Add(CSV_FIELD(AirGroup_s, "moved", Int16, moved));
    b.Add(CSV_FIELD(AirGroup_s, "patX", Int32, patX));
    b.Add(CSV_FIELD(AirGroup_s, "patY", Int32, patY));
    b.Add(CSV_FIELD(AirGroup_s, "landing", Uint8, landing));
    b.Add(CSV_FIELD(AirGroup_s, "flying", Uint8, flying));
    b.Add(CSV_FIELD(AirGroup_s, "takeoff", Uint8, takeoff));
    b.Add(CSV_FIELD(AirGroup_s, "assigned", Uint8, assigned));
    b.Add(CSV_FIELD(AirGroup_s, "ready", Uint8, ready));
    b.Add(CSV_FIELD(AirGroup_s, "fueling", Uint8, fueling));
    b.Add(CSV_FIELD(AirGroup_s, "maint", Uint8, maint));
    b.Add(CSV_FIELD(AirGroup_s, "reserve", Uint8, reserve));
    b.Add(CSV_FIELD(AirGroup_s, "moving", Uint8, moving));
    b.Add(CSV_FIELD(AirGroup_s, "damaged", Uint8, damaged));
    b.Add(CSV_FIELD(AirGroup_s, "total", Uint8, total));
    b.Add(CSV_FIELD(AirGroup_s, "altTarget", Uint16, altTarget));
    for (int i = 0; i < 2; ++i)
        b.Add(CSV_ITEM(AirGroup_s, "depart%d", Int16, depart, i, i));
    b.Add(CSV_FIELD(AirGroup_s, "nat", Int16, nat));
    b.Add(CSV_FIELD(AirGroup_s, "delay", Int16, delay));
    b.Add(CSV_FIELD(AirGroup_s, "replaceDelay", Int16, replaceDelay));
    b.Add(CSV_FIELD(AirGroup_s, "detachment", Int16, detachment));
    b.Add(CSV_FIELD(AirGroup_s, "detachedFrom", Int16, detachedFrom));
    b.Add(CSV_FIELD(AirGroup_s, "navDev", Uint8, navDev));
    b.Add(CSV_FIELD(AirGroup_s, "radarDev", Uint8, radarDev));
    b.Add(CSV_FIELD(AirGroup_s, "kills", Int16, kills));
    b.Add(CSV_FIELD(AirGroup_s, "changed", Int8, changed));
    b.Add(CSV_FIELD(AirGroup_s, "pilotNum", Int16, pilotNum));
    b.Add(CSV_FIELD(AirGroup_s, "nowReady", Uint16, nowReady));
    b.Add(CSV_FIELD(AirGroup_s, "nowDamaged", Uint16, nowDamaged));
    b.Add(CSV_FIELD(AirGroup_s, "nowReserve", Uint16, nowReserve));
    b.Add(CSV_FIELD(AirGroup_s, "nightFly", Int8, nightFly));
    b.Add(CSV_FIELD(AirGroup_s, "guards", Int8, guards));
    b.Add(CSV_FIELD(AirGroup_s, "withdraw", Int16, withdraw));
    b.Add(CSV_FIELD(AirGroup_s, "aKills", Int16, aKills));
    b.Add(CSV_FIELD(AirGroup_s, "upgradeAllow", Uint8, upgradeAllow));
    b.Add(CSV_FIELD(AirGroup_s, "upgradeDone", Int8, upgradeDone));
    b.Add(CSV_FIELD(AirGroup_s, "fatigue", Uint8, fatigue));
    b.Add(CSV_FIELD(AirGroup_s, "noReplace", Int8, noReplace));
    // Weapon, count and facing of one mount share an index, and each run is 10 columns long:
    // "wpnNum 2" lies 10 columns after "wpn 2" and "wpnFace 2" another 10 on. Only the first of
    // the three is a reference, into the device table.
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(AirGroup_s, "wpn %d", Int16, wpn, i, i, Device));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(AirGroup_s, "wpnNum %d", Int16, wpnNum, i, i));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(AirGroup_s, "wpnFace %d", Int16, wpnFace, i, i));
    return b.Done();
}

// ---- Aircraft types -------------------------------------------------------

consteval auto AircraftColumns() {
    // 41 single columns and three arrays of 10 make the 71.
    Builder<71> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(Aircraft_s, "name", Text, name));
    b.Add(CSV_FIELD(Aircraft_s, "maxAlt", Int32, maxAlt));
    b.Add(CSV_FIELD(Aircraft_s, "nat", Int16, nat));
    // In this table sym is a reference to an aircraft type, whereas the unit, location and device
    // tables treat the column of that name as a plain number. The same key does not promise the
    // same meaning in another file.
    b.Add(CSV_FIELD(Aircraft_s, "sym", Int16, sym, Aircraft));
    b.Add(CSV_FIELD(Aircraft_s, "maxSpeed", Int16, maxSpeed));
    b.Add(CSV_FIELD(Aircraft_s, "cruSpeed", Int16, cruSpeed));
    b.Add(CSV_FIELD(Aircraft_s, "climb", Int16, climb));
    b.Add(CSV_FIELD(Aircraft_s, "maxLoad", Int16, maxLoad));
    b.Add(CSV_FIELD(Aircraft_s, "endurance", Int16, endurance));
    b.Add(CSV_FIELD(Aircraft_s, "range", Int16, range));
    b.Add(CSV_FIELD(Aircraft_s, "year", Int16, year));
    b.Add(CSV_FIELD(Aircraft_s, "mvr", Uint8, mvr));
    b.Add(CSV_FIELD(Aircraft_s, "armor", Uint8, armor));
    b.Add(CSV_FIELD(Aircraft_s, "durab", Uint8, durab));
    b.Add(CSV_FIELD(Aircraft_s, "month", Uint8, month));
    b.Add(CSV_FIELD(Aircraft_s, "type", Uint8, type));
    b.Add(CSV_FIELD(Aircraft_s, "blank", Uint8, blank));
    b.Add(CSV_FIELD(Aircraft_s, "upgrade", Int16, upgrade, Aircraft));
    b.Add(CSV_FIELD(Aircraft_s, "crew", Int16, crew));
    b.Add(CSV_FIELD(Aircraft_s, "sortieAmmo", Int16, sortieAmmo));
    b.Add(CSV_FIELD(Aircraft_s, "sortieFuel", Int16, sortieFuel));
    b.Add(CSV_FIELD(Aircraft_s, "buildCost", Int16, buildCost));
    b.Add(CSV_FIELD(Aircraft_s, "pool", Int16, pool));
    b.Add(CSV_FIELD(Aircraft_s, "buildLimit", Uint8, buildLimit));
    b.Add(CSV_FIELD(Aircraft_s, "maxImport", Int16, maxImport));
    b.Add(CSV_FIELD(Aircraft_s, "importFrom", Int16, importFrom, Aircraft));
    b.Add(CSV_FIELD(Aircraft_s, "lastYear", Int16, lastYear));
    b.Add(CSV_FIELD(Aircraft_s, "lastMonth", Int16, lastMonth));
    b.Add(CSV_FIELD(Aircraft_s, "relib", Int16, relib));
    b.Add(CSV_FIELD(Aircraft_s, "photo", Int16, photo, Aircraft));
    b.Add(CSV_FIELD(Aircraft_s, "expRate", Uint8, expRate));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(Aircraft_s, "wpn %d", Int16, wpn, i, i, Device));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(Aircraft_s, "wpnNum %d", Int16, wpnNum, i, i));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(Aircraft_s, "wpnFace %d", Int16, wpnFace, i, i));
    b.Add(CSV_FIELD(Aircraft_s, "importCost", Int16, importCost));
    b.Add(CSV_FIELD(Aircraft_s, "minImport", Int16, minImport));
    b.Add(CSV_FIELD(Aircraft_s, "importPct", Uint8, importPct));
    b.Add(CSV_FIELD(Aircraft_s, "disallowBuild", Uint8, disallowBuild));
    b.Add(CSV_FIELD(Aircraft_s, "factoryUpgrade", Int16, factoryUpgrade, Aircraft));
    b.Add(CSV_FIELD(Aircraft_s, "scrapType", Uint8, scrapType));
    b.Add(CSV_FIELD(Aircraft_s, "changeFrom", Int16, changeFrom));
    b.Add(CSV_FIELD(Aircraft_s, "changeTo", Int16, changeTo));
    b.Add(CSV_FIELD(Aircraft_s, "startLimit", Uint8, startLimit));
    return b.Done();
}

// ---- Ground element types -------------------------------------------------

consteval auto GroundElemColumns() {
    // 42 single columns and six arrays of 10 make the 102.
    Builder<102> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(GroundElem_s, "name", Text, name));
    b.Add(CSV_FIELD(GroundElem_s, "", Int16, id)); // the one column without a key
    b.Add(CSV_FIELD(GroundElem_s, "type", Int16, type));
    b.Add(CSV_FIELD(GroundElem_s, "sym", Int16, sym, GroundElem));
    b.Add(CSV_FIELD(GroundElem_s, "nat", Int16, nat));
    b.Add(CSV_FIELD(GroundElem_s, "maxLoad", Int16, maxLoad));
    b.Add(CSV_FIELD(GroundElem_s, "loadCost", Int16, loadCost));
    b.Add(CSV_FIELD(GroundElem_s, "year", Int16, year));
    b.Add(CSV_FIELD(GroundElem_s, "last", Int16, last));
    b.Add(CSV_FIELD(GroundElem_s, "lastMonth", Int16, lastMonth));
    // Unsigned here but signed in the aircraft and device tables. The stated kind has to follow
    // the field of this record; copying a line from another table without adjusting it fails in
    // Column.
    b.Add(CSV_FIELD(GroundElem_s, "range", Uint16, range));
    b.Add(CSV_FIELD(GroundElem_s, "speed", Int16, speed));
    b.Add(CSV_FIELD(GroundElem_s, "dur", Int16, dur));
    b.Add(CSV_FIELD(GroundElem_s, "size", Int16, size));
    b.Add(CSV_FIELD(GroundElem_s, "relib", Int16, relib));
    b.Add(CSV_FIELD(GroundElem_s, "armor", Uint16, armor));
    b.Add(CSV_FIELD(GroundElem_s, "sideArmor", Uint16, sideArmor));
    b.Add(CSV_FIELD(GroundElem_s, "topArmor", Uint16, topArmor));
    b.Add(CSV_FIELD(GroundElem_s, "month", Uint8, month));
    b.Add(CSV_FIELD(GroundElem_s, "buildLimit", Uint8, buildLimit));
    b.Add(CSV_FIELD(GroundElem_s, "men", Int16, men));
    b.Add(CSV_FIELD(GroundElem_s, "upgrade", Int16, upgrade, GroundElem));
    b.Add(CSV_FIELD(GroundElem_s, "fuelUse", Int16, fuelUse));
    b.Add(CSV_FIELD(GroundElem_s, "supplyUse", Int16, supplyUse));
    b.Add(CSV_FIELD(GroundElem_s, "buildCost", Int16, buildCost));
    b.Add(CSV_FIELD(GroundElem_s, "pool", Int16, pool));
    b.Add(CSV_FIELD(GroundElem_s, "maxImport", Int16, maxImport));
    b.Add(CSV_FIELD(GroundElem_s, "importFrom", Int16, importFrom, GroundElem));
    b.Add(CSV_FIELD(GroundElem_s, "photo", Int16, photo, GroundElem));
    b.Add(CSV_FIELD(GroundElem_s, "expRate", Uint8, expRate));
    // Six runs share the index of the weapon: device, count, ammunition, rate of fire, accuracy
    // and facing in the order of the loops. Moving a loop would move ten columns of the file at
    // once.
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(GroundElem_s, "wpn %d", Int16, wpn, i, i, Device));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(GroundElem_s, "wpnNum %d", Int16, wpnNum, i, i));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(GroundElem_s, "wpnAmmo %d", Int16, wpnAmmo, i, i));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(GroundElem_s, "wpnRof %d", Int16, wpnRof, i, i));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(GroundElem_s, "wpnAcc %d", Int16, wpnAcc, i, i));
    for (int i = 0; i < 10; ++i)
        b.Add(CSV_ITEM(GroundElem_s, "wpnFace %d", Int16, wpnFace, i, i));
    b.Add(CSV_FIELD(GroundElem_s, "importCost", Int16, importCost));
    b.Add(CSV_FIELD(GroundElem_s, "minImport", Int16, minImport));
    b.Add(CSV_FIELD(GroundElem_s, "importPct", Uint8, importPct));
    b.Add(CSV_FIELD(GroundElem_s, "factoryUpgrade", Int16, factoryUpgrade, GroundElem));
    b.Add(CSV_FIELD(GroundElem_s, "scrapType", Uint8, scrapType));
    b.Add(CSV_FIELD(GroundElem_s, "disallowBuild", Uint8, disallowBuild));
    b.Add(CSV_FIELD(GroundElem_s, "updateTOE", Uint8, updateTOE));
    b.Add(CSV_FIELD(GroundElem_s, "initialBuild", Int16, initialBuild));
    b.Add(CSV_FIELD(GroundElem_s, "turnBuildLimit", Int16, turnBuildLimit));
    b.Add(CSV_FIELD(GroundElem_s, "turnBuildPct", Uint8, turnBuildPct));
    b.Add(CSV_FIELD(GroundElem_s, "startLimit", Uint8, startLimit));
    return b.Done();
}

// ---- Devices --------------------------------------------------------------

consteval auto DeviceColumns() {
    // No column here carries a reference. Devices are what the weapon columns of the other files
    // point to, and they name no other table themselves.
    Builder<19> b;
    b.Add(kIdColumn);
    b.Add(CSV_FIELD(Device_s, "name", Text, name));
    b.Add(CSV_FIELD(Device_s, "type", Int16, type));
    b.Add(CSV_FIELD(Device_s, "sym", Int16, sym));
    b.Add(CSV_FIELD(Device_s, "loadCost", Int16, loadCost));
    b.Add(CSV_FIELD(Device_s, "range", Int16, range));
    b.Add(CSV_FIELD(Device_s, "effect", Int16, effect));
    b.Add(CSV_FIELD(Device_s, "pen", Int16, pen));
    b.Add(CSV_FIELD(Device_s, "acc", Int16, acc));
    b.Add(CSV_FIELD(Device_s, "ceiling", Int32, ceiling));
    b.Add(CSV_FIELD(Device_s, "antiArmor", Int16, antiArmor));
    b.Add(CSV_FIELD(Device_s, "antiSoft", Int16, antiSoft));
    b.Add(CSV_FIELD(Device_s, "warhead", Int16, warhead));
    b.Add(CSV_FIELD(Device_s, "antiAir", Int16, antiAir));
    b.Add(CSV_FIELD(Device_s, "rg", Uint16, rg));
    b.Add(CSV_FIELD(Device_s, "rof", Int16, rof));
    b.Add(CSV_FIELD(Device_s, "heat", Int16, heat));
    b.Add(CSV_FIELD(Device_s, "hvap", Int16, hvap));
    b.Add(CSV_FIELD(Device_s, "blast", Int16, blast));
    return b.Done();
}

#undef CSV_FIELD
#undef CSV_ITEM

// The tables are worked out during compilation, so the throws in Column and Builder show up as
// build errors at these lines. Their array types differ with the column count, which is why
// HeaderLength is a template on N.
constexpr auto kUnitColumns = UnitColumns();
constexpr auto kObTypeColumns = ObTypeColumns();
constexpr auto kLocationColumns = LocationColumns();
constexpr auto kLeaderColumns = LeaderColumns();
constexpr auto kAirGroupColumns = AirGroupColumns();
constexpr auto kAircraftColumns = AircraftColumns();
constexpr auto kGroundElemColumns = GroundElemColumns();
constexpr auto kDeviceColumns = DeviceColumns();

// The header lengths the file layouts state.
static_assert(HeaderLength(kUnitColumns) == 3316);
// An example of the sum: the 14 single keys have 94 characters, "sqd 0" to "sqd 31" have 182,
// "sqdNum 0" to "sqdNum 31" have 278, and 77 commas bring it to 631. A dropped or misspelt key
// usually changes the total, but two columns that trade places leave it as it is.
static_assert(HeaderLength(kObTypeColumns) == 631);
static_assert(HeaderLength(kLocationColumns) == 1124);
static_assert(HeaderLength(kLeaderColumns) == 368);
static_assert(HeaderLength(kAirGroupColumns) == 728);
static_assert(HeaderLength(kAircraftColumns) == 580);
static_assert(HeaderLength(kGroundElemColumns) == 869);
static_assert(HeaderLength(kDeviceColumns) == 112);

// The location file covers the first 2000 of the table's slots.
constexpr int kCsvLocationRows = 2000;
// Walking the rows of the file must not run past the end of the location table, so a smaller
// kMaxCities stops the build.
static_assert(kCsvLocationRows <= kMaxCities);

// Hands out the table as bytes so that code without knowledge of the record type can use it: a
// field of record n lies at this address + n * record size + column offset. It is a function
// because reinterpret_cast is not allowed in a constant expression. The seven functions after it
// work alike.
uint8_t* UnitTable() {
    return reinterpret_cast<uint8_t*>(gUnits);
}
uint8_t* ObTypeTable() {
    return reinterpret_cast<uint8_t*>(gObTypes);
}
// The location records are a member of gCities, so the address is taken from that member and not
// from the object around it.
uint8_t* LocationTable() {
    return reinterpret_cast<uint8_t*>(gCities.city);
}
uint8_t* LeaderTable() {
    return reinterpret_cast<uint8_t*>(gLeaders);
}
uint8_t* AirGroupTable() {
    return reinterpret_cast<uint8_t*>(gAirGroups);
}
uint8_t* AircraftTable() {
    return reinterpret_cast<uint8_t*>(gAircraft);
}
uint8_t* GroundElemTable() {
    return reinterpret_cast<uint8_t*>(gGroundElems);
}
uint8_t* DeviceTable() {
    return reinterpret_cast<uint8_t*>(gDevices);
}

} // namespace

// Record size, column table and address function in one row must belong to the same record type.
// The compiler cannot check this, since the functions all return plain bytes, and a mixed row
// would apply offsets to the wrong records. Leaving a row out would also compile and give an empty
// last entry, so kCsvFileCount has to match the rows.
const CsvFile_s gCsvFiles[kCsvFileCount] = {
    {"Units:", "_unit.csv", "units", kMaxUnits, sizeof(Unit_s), kUnitColumns, UnitTable},
    {"OB types:", "_ob.csv", "formation types", kMaxObTypes, sizeof(ObType_s), kObTypeColumns, ObTypeTable},
    {"Cities:", "_city.csv", "locations", kCsvLocationRows, sizeof(City_s), kLocationColumns, LocationTable},
    {"Leaders:", "_leader.csv", "leaders", kMaxLeaders, sizeof(Leader_s), kLeaderColumns, LeaderTable},
    {"Air Groups:", "_airgroup.csv", "air groups", kMaxAirGroups, sizeof(AirGroup_s), kAirGroupColumns,
     AirGroupTable},
    {"Aircraft:", "_aircraft.csv", "aircraft types", kMaxAircraft, sizeof(Aircraft_s), kAircraftColumns,
     AircraftTable},
    {"Ground Elements:", "_ground.csv", "ground element types", kMaxGroundElems, sizeof(GroundElem_s),
     kGroundElemColumns, GroundElemTable},
    {"Devices:", "_device.csv", "devices", kMaxDevices, sizeof(Device_s), kDeviceColumns, DeviceTable},
};

// Spells the key as it stands in the header: "promo%d year" with index 2 becomes "promo2 year",
// and a key with index -1 is returned unchanged. KeyLength counts the same result at compile time.
std::string CsvColumnKey(const CsvColumn_s& column) {
    std::string key = column.key;
    // 0 is a real index, the first element of most arrays, so the test has to include it.
    if (column.index >= 0) {
        const size_t at = key.find("%d");
        // The guard matters because replace throws std::out_of_range when given npos as its
        // position.
        if (at != std::string::npos) key.replace(at, 2, std::to_string(column.index));
    }
    return key;
}

// Joins the keys with commas, without quoting and without a line end, which the caller has to add.
// The ground element file shows an empty key as two commas in a row: "id,name,,type".
std::string CsvHeaderLine(const CsvFile_s& file) {
    std::string line;
    for (const CsvColumn_s& c : file.columns) {
        // Recognises the first column by its address, which works only because c is a reference to
        // the entry; a copy would have an address of its own and put a comma before the first key.
        if (&c != &file.columns.front()) line += ',';
        line += CsvColumnKey(c);
    }
    return line;
}

namespace {

// Both bounds are inclusive. They are 64 bits wide so that a value outside the 32-bit range can be
// compared as it is instead of wrapping into it.
struct Range_s {
    int64_t low, high;
};

// Gives the limits of the field's own type, which are what the field can store and not what makes
// sense in the game.
Range_s KindRange(CsvKind_e kind) {
    switch (kind) {
    case K::Int8:
        return {INT8_MIN, INT8_MAX};
    case K::Uint8:
        return {0, UINT8_MAX};
    case K::Int16:
        return {INT16_MIN, INT16_MAX};
    case K::Uint16:
        return {0, UINT16_MAX};
    case K::Int32:
        return {INT32_MIN, INT32_MAX};
    // An id has no field to take limits from and a text is no number; both get the 32-bit range
    // after the switch. They are listed without a default so that a compiler can warn when a new
    // kind is not handled.
    case K::Id:
    case K::Text:
        break;
    }
    return {INT32_MIN, INT32_MAX};
}

// The result is an exclusive limit: the largest valid number is one less. None gives 0, so callers
// have to deal with it before they compare.
int64_t RefTableSize(CsvRef_e ref) {
    switch (ref) {
    case R::Device:
        return kMaxDevices;
    case R::Aircraft:
        return kMaxAircraft;
    case R::GroundElem:
        return kMaxGroundElems;
    case R::Unit:
        return kMaxUnits;
    case R::ObType:
        return kMaxObTypes;
    case R::AirGroup:
        return kMaxAirGroups;
    case R::Leader:
        return kMaxLeaders;
    // Units and moved-up locations share one number line, and location n is kUnitRefLocation + n.
    // The limit is therefore the end of the location part, and the range is tested as one run from
    // 0.
    case R::UnitOrLocation:
        return kUnitRefLocation + kMaxCities;
    // Covers the positive side only. Negative values mean aircraft types, and CsvReferenceInRange
    // and CsvExpectedText work out that side themselves.
    case R::FactoryKind:
        return kMaxGroundElems;
    case R::None:
        break;
    }
    return 0;
}

// The names carry their article because CsvExpectedText puts them straight into a sentence.
const char* RefName(CsvRef_e ref) {
    switch (ref) {
    case R::Device:
        return "a device";
    case R::Aircraft:
        return "an aircraft type";
    case R::GroundElem:
        return "a ground element type";
    case R::Unit:
        return "a unit";
    case R::ObType:
        return "a formation type";
    case R::AirGroup:
        return "an air group";
    case R::Leader:
        return "a leader";
    case R::UnitOrLocation:
        // The number is written out in the text, so it has to be changed by hand together with
        // kUnitRefLocation.
        return "a unit, or 8192 + a location";
    case R::FactoryKind:
        return "a ground element type, or minus an aircraft type";
    case R::None:
        break;
    }
    return "";
}

} // namespace

// Tests whether the value can be stored in the field without being cut: Uint8 takes 0 to 255 and
// refuses -1 and 256. For Id and Text columns the answer only says that the number fits in 32
// bits.
bool CsvValueFitsKind(CsvKind_e kind, int64_t value) {
    const Range_s r = KindRange(kind);
    return value >= r.low && value <= r.high;
}

// Looks at the number alone and not at whether the record it names is in use; 0, meaning none,
// passes. It knows nothing of the column's type either, so a value has to pass CsvValueFitsKind as
// well.
bool CsvReferenceInRange(CsvRef_e ref, int64_t value) {
    if (ref == R::None) return true;
    // Has to come before the general test, which refuses negative numbers. -17 is compared as
    // aircraft 17, and the lowest number that passes is -(kMaxAircraft - 1).
    if (ref == R::FactoryKind && value < 0) return -value < kMaxAircraft;
    return value >= 0 && value < RefTableSize(ref);
}

// Words the rule that the two tests above apply, so a change to either of them needs the same
// change here. A reference takes precedence over the plain type because its range says more.
std::string CsvExpectedText(const CsvColumn_s& column) {
    // One byte of the field is kept for the terminating zero, so a char field of 16 bytes is
    // described as at most 15 characters.
    if (column.kind == K::Text) return "a text of at most " + std::to_string(column.size - 1) + " characters";
    if (column.ref != R::None) {
        // Mirrors the negative side of CsvReferenceInRange; the other references start at 0.
        const int64_t low = column.ref == R::FactoryKind ? -(kMaxAircraft - 1) : 0;
        // RefTableSize is an exclusive limit, hence the - 1 for the last number named. Only
        // columns with a reference get the words "0 for none", since elsewhere 0 is an ordinary
        // value.
        return std::string(RefName(column.ref)) + " (a whole number from " + std::to_string(low) + " to " +
               std::to_string(RefTableSize(column.ref) - 1) + ", 0 for none)";
    }
    // Reached by columns without a reference; an Int8 column gives "a whole number from -128 to
    // 127". The id column ends up here too and is described with the 32-bit range.
    const Range_s r = KindRange(column.kind);
    return "a whole number from " + std::to_string(r.low) + " to " + std::to_string(r.high);
}
