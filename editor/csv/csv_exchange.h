#pragma once
// The CSV exchange of eight tables: writing them to files a spreadsheet can
// edit and reading the files back. Every file covers a fixed range of record
// slots from record 0 (gCsvFiles); its first line is the header of column
// keys, then one row per slot, each line ended by CR LF.
//
// An import reads and checks every file it is given into a copy of its
// table before any table changes: a file that is not exactly right (too few
// fields, a field that is no number, a number outside its column's type or a
// reference outside its table, a text too long for its field, a row over
// 8192 bytes, a file ending before its last row, a file larger than its rows
// can be) is refused with its name, line and column, and then nothing held
// changes. Bytes that no column covers keep their values. What a row holds
// after its last column (a designer's notes) is ignored, and a whole number
// written with a fraction of zeros ("7.0", as spreadsheets write it) reads
// as that number; any other fraction is refused.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/csv/csv_columns.h"

inline constexpr int kCsvNameBytes = 255; // a file name with its terminating zero
inline constexpr int kCsvLineBytes = 8192;
// The pause after an "ERROR unable to open" message, so that it can be read.
inline constexpr int64_t kCsvOpenFailurePauseMs = 2000;

enum CsvStatus_e : int32_t { kCsvFailed = 0, kCsvSucceeded = 1, kCsvSkipped = 2, kCsvNoStatus = 3 };

// The file names of the eight slots (relative to the CSV folder; empty
// switches a file off) and what the last export or import did with each.
extern char gCsvFileNames[kCsvFileCount][kCsvNameBytes];
extern int32_t gCsvFileStatus[kCsvFileCount];

// Every name becomes the scenario name with the slot's suffix (a character of
// the scenario name that may not stand in a file name becomes '_'), and
// every status "nothing to show".
void BuildCsvFileNames();
// " - FAILED", " - SUCCESS", " - SKIPPED" or "".
const char* CsvStatusText(int32_t status);

// Why a typed name cannot name a file of the CSV folder, or empty when it
// can: a name leaving the folder ('/', '\', "..", a leading '.', control
// characters) or one that does not fit.
std::string CsvFileNameProblem(std::string_view name);
// <base>/dat/CSV/name through the data-path function (UTF-8); empty when the
// name is refused or the path does not fit.
std::string CsvFilePath(std::string_view name);

// Appends text to a file being built whole in memory (the file is written
// in one piece afterwards).
void WriteFileText(std::string& file, const char* text);

// The whole text of a slot's file from the tables.
std::string BuildCsvText(int slot);

// Checks the bytes of a slot's file and reads its rows into staged: the
// slot's records as they stand (rows x record size bytes), with the columns
// of every row put in. False with a message naming fileName, the line and the
// column when the file is refused; staged is then unusable.
bool ParseCsvText(int slot, std::string_view fileName, std::span<const uint8_t> bytes,
                  std::vector<uint8_t>& staged, std::string& error);
// The slot's records as they stand, for ParseCsvText.
std::vector<uint8_t> CsvTableCopy(int slot);
// Puts checked rows into the table, then what the table's readers rely on:
// for units the hex chains and the unit count, for locations the hexes'
// location references.
void ApplyCsvRows(int slot, const std::vector<uint8_t>& staged);

// The largest file a slot can take: its rows and the header, each at most a
// line long.
int64_t CsvFileLimit(int slot);

// The same on a part of a slot's file: its first rows slots only (1 to the
// slot's rows), read, checked and written as a file of that many rows. The
// fuzz target reads parts so that an input costs its own rows, not 8192.
CsvFile_s CsvFilePart(int slot, int rows);
std::string BuildCsvText(const CsvFile_s& file);
bool ParseCsvText(const CsvFile_s& file, std::string_view fileName, std::span<const uint8_t> bytes,
                  std::vector<uint8_t>& staged, std::string& error);
std::vector<uint8_t> CsvTableCopy(const CsvFile_s& file);
int64_t CsvFileLimit(const CsvFile_s& file);
// Puts a part's checked rows into the slot's table (nothing when file is no
// part of the slot's file), then what the table's readers rely on.
void ApplyCsvRows(int slot, const CsvFile_s& file, const std::vector<uint8_t>& staged);

// Writes one slot's file to a path; false with why in error.
bool WriteCsvFile(int slot, const std::string& path, std::string& error);
// Reads and checks one slot's file from a path into staged; false with a
// message in error ("ERROR unable to open <path>" when it cannot be opened).
bool ReadCsvFile(int slot, const std::string& path, std::string_view fileName, std::vector<uint8_t>& staged,
                 std::string& error);

// Exports the slots whose names are not empty, into the CSV folder. Each
// status tells what became of its slot; the messages of the failed ones go
// to errors, in slot order. True when no slot failed.
bool ExportCsvFiles(const char (&names)[kCsvFileCount][kCsvNameBytes], int32_t (&status)[kCsvFileCount],
                    std::vector<std::string>& errors);
// Imports the slots whose names are not empty: all of them, or, when any one
// cannot be opened or is refused, none (the others' statuses are then left at
// "nothing to show").
bool ImportCsvFiles(const char (&names)[kCsvFileCount][kCsvNameBytes], int32_t (&status)[kCsvFileCount],
                    std::vector<std::string>& errors);

// The file of one slot, named relative to the CSV folder: each shows the
// failure's message; true when written (or read and put in whole).
bool ExportUnitsCsv(const char* name);
bool ExportObTypesCsv(const char* name);
bool ExportLocationsCsv(const char* name);
bool ExportLeadersCsv(const char* name);
bool ExportAirGroupsCsv(const char* name);
bool ExportAircraftCsv(const char* name);
bool ExportGroundElementsCsv(const char* name);
bool ExportDevicesCsv(const char* name);
bool ImportUnitsCsv(const char* name);
bool ImportObTypesCsv(const char* name);
bool ImportLocationsCsv(const char* name);
bool ImportLeadersCsv(const char* name);
bool ImportAirGroupsCsv(const char* name);
bool ImportAircraftCsv(const char* name);
bool ImportGroundElementsCsv(const char* name);
bool ImportDevicesCsv(const char* name);
