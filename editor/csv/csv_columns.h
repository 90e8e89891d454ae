#pragma once
// The column tables of the eight CSV files of the editor: one constant table
// per file, each column naming its header key, the record bytes it holds,
// their type, and the table that a reference column names. The writer and
// the reader both walk these tables, so a column can never be written from
// one field and read into another.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class CsvKind_e : uint8_t { Id, Text, Int8, Uint8, Int16, Uint16, Int32 };

// What a reference column names; an import refuses a value outside it.
// 0 is none everywhere.
enum class CsvRef_e : uint8_t {
    None,
    Device,
    Aircraft,
    GroundElem,
    Unit,
    ObType,
    AirGroup,
    Leader,
    UnitOrLocation, // a unit, or location (value - 8192)
    FactoryKind,    // a ground element type, or minus an aircraft type
};

struct CsvColumn_s {
    const char* key; // the header key; "%d" in it is filled with index
    int16_t index;   // -1: the key stands as it is
    CsvKind_e kind;
    CsvRef_e ref;
    uint16_t offset; // of the field in its record
    uint16_t size;   // bytes of the field
};

inline constexpr int kCsvFileCount = 8;

struct CsvFile_s {
    const char* label;  // the row label of the CSV screen
    const char* suffix; // added to the scenario name for the default file name
    const char* what;   // for messages: "units"
    int rows;           // record slots 0 .. rows - 1
    size_t recordSize;
    std::span<const CsvColumn_s> columns; // column 1 ("id") included
    uint8_t* (*table)();                  // record 0 of the table
};

// The eight files in their fixed order (units, formation types, locations,
// leaders, air groups, aircraft, ground elements, devices).
extern const CsvFile_s gCsvFiles[kCsvFileCount];

// The key of a column as the header shows it.
std::string CsvColumnKey(const CsvColumn_s& column);
// The header line without its line end.
std::string CsvHeaderLine(const CsvFile_s& file);
// Whether a value fits a column's type, and whether it names a record
// inside the table a reference column names.
bool CsvValueFitsKind(CsvKind_e kind, int64_t value);
bool CsvReferenceInRange(CsvRef_e ref, int64_t value);
// What a column takes, for a message: "a whole number from 0 to 255".
std::string CsvExpectedText(const CsvColumn_s& column);
