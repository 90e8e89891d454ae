#pragma once
// The file lists of the save, load and scenario screens: the files of one
// kind in a folder, each with its last-write time in local time, sorted by
// name or by date. An entry keeps the file's full name; the screens show a
// shortened one but load, save and delete by the full one.
#include <cstdint>
#include <string>
#include <vector>

// Sort columns and directions of the lists.
inline constexpr int kFileSortName = 1;
inline constexpr int kFileSortDate = 2;
inline constexpr int kFileSortAscending = 0;
inline constexpr int kFileSortDescending = 1;
// A listed name is shown with at most this many characters.
inline constexpr int kFileListNameChars = 30;

struct GameFileEntry_s {
    std::string fileName; // as the folder holds it, with the extension
    std::string name;     // without the extension
    int64_t modified = 0; // seconds since 1970
    // The last-write time in local time; yearDay 0 is 1 January.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, yearDay = 0;
};

// The plain files of folder whose names end in extension (".sav", compared
// without regard to case) and are more than the extension; empty when the
// folder cannot be read.
std::vector<GameFileEntry_s> ListGameFiles(const std::string& folder, const std::string& extension);
// Fills the local-time fields of an entry from its modified time.
void SetEntryLocalTime(GameFileEntry_s& entry);
// (year - 2000) x 10,000,000 + day of the year x 10,000 + hour x 100 + minute.
int64_t FileDateSortKey(const GameFileEntry_s& entry);
// "%d-%2.2d-%2.2d   %2.2d:%2.2d": year, month, day, hour, minute.
std::u16string FileDateText(const GameFileEntry_s& entry);
// The name shown in the list: at most kFileListNameChars characters.
std::u16string FileListName(const GameFileEntry_s& entry);
// Sorts by the column (names without regard to case, then as they are;
// dates by FileDateSortKey), ascending or descending; entries that compare
// equal keep their order.
void SortGameFiles(std::vector<GameFileEntry_s>& entries, int column, int direction);

// The state of the file lists, kept across openings of the same screen.
struct FileListState_s {
    int sortColumn = kFileSortName;
    int sortDirection = kFileSortAscending;
    int sortScreen = 0; // the screen the sort was last set for; 0 none
    int selected = 0;   // 1-based position in the sorted list; 0 none
    bool loadRefused = false;
};
extern FileListState_s gFileListState;

// On a screen other than the one the sort was last set for: scenario lists
// start by name ascending, saved-game lists by date descending.
void SetFileSortForScreen(FileListState_s& state, int screen, bool scenarioList);
// A click on a sort header: the current column reverses its direction,
// the other column becomes the sort column, ascending.
void ClickFileSortHeader(FileListState_s& state, int column);
// After the selected entry was deleted: the selection moves up by one.
void SelectAfterDelete(FileListState_s& state);
