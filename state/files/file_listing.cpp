/*
 * Turns a folder into the sorted list that a file screen shows. ListGameFiles picks files by their
 * ending and stamps them with local time, SortGameFiles orders the entries, and the display texts
 * are made from the entries. Sort column, direction and selection live in a FileListState_s;
 * changing them moves no entry, so the list has to be sorted again afterwards.
 */
#include "state/files/file_listing.h"

#include <algorithm>
#include <ctime>

#include "engine/text/format.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"

FileListState_s gFileListState;

namespace {

// Only ASCII letters change; the bytes of other UTF-8 letters pass as they are, so those still
// compare with case.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    if (text.size() <= tail.size()) return false;
    const size_t at = text.size() - tail.size();
    for (size_t i = 0; i < tail.size(); ++i)
        if (Lower(text[at + i]) != Lower(tail[i])) return false;
    return true;
}

int CompareNames(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Names that differ only in case get a fixed order from their bytes: "Game" comes before
    // "game".
    return a.compare(b);
}

} // namespace

void SetEntryLocalTime(GameFileEntry_s& entry) {
    const std::time_t t = std::time_t(entry.modified);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return;
    entry.year = local.tm_year + 1900;
    entry.month = local.tm_mon + 1;
    entry.day = local.tm_mday;
    entry.hour = local.tm_hour;
    entry.minute = local.tm_min;
    entry.yearDay = local.tm_yday;
}

std::vector<GameFileEntry_s> ListGameFiles(const std::string& folder, const std::string& extension) {
    std::vector<GameFileEntry_s> out;
    for (const std::string& file : SysListFiles(folder)) {
        if (!EndsWithNoCase(file, extension)) continue;
        GameFileEntry_s e;
        e.fileName = file;
        e.name = file.substr(0, file.size() - extension.size());
        // A negative time counts as 0, the start of 1970.
        e.modified = std::max<int64_t>(0, SysFileModifiedTime(folder + "/" + file));
        SetEntryLocalTime(e);
        out.push_back(std::move(e));
    }
    return out;
}

// 15 February 2024 (yearDay 45) at 13:07 gives 240,000,000 + 450,000 + 1,307 = 240,451,307. Day
// and time stay below 10,000,000, so they never reach into the year. Seconds are left out: files
// of the same minute compare equal.
int64_t FileDateSortKey(const GameFileEntry_s& e) {
    return int64_t(e.year - 2000) * 10'000'000 + int64_t(e.yearDay) * 10'000 + e.hour * 100 + e.minute;
}

std::u16string FileDateText(const GameFileEntry_s& e) {
    return EngFormat(u"%d-%2.2d-%2.2d   %2.2d:%2.2d", e.year, e.month, e.day, e.hour, e.minute);
}

std::u16string FileListName(const GameFileEntry_s& e) {
    std::u16string wide = EngUtf8OrLatin1ToUtf16(e.name);
    if (wide.size() > size_t(kFileListNameChars)) wide.resize(size_t(kFileListNameChars));
    return wide;
}

void SortGameFiles(std::vector<GameFileEntry_s>& entries, int column, int direction) {
    const bool down = direction == kFileSortDescending;
    std::stable_sort(entries.begin(), entries.end(), [&](const GameFileEntry_s& a, const GameFileEntry_s& b) {
        if (column == kFileSortDate) {
            const int64_t x = FileDateSortKey(a), y = FileDateSortKey(b);
            // Both directions compare strictly, since the sort needs equal entries to answer false
            // either way round; negating the ascending test would break that.
            return down ? x > y : x < y;
        }
        const int c = CompareNames(a.name, b.name);
        return down ? c > 0 : c < 0;
    });
}

void SetFileSortForScreen(FileListState_s& s, int screen, bool scenarioList) {
    // Reopening the same screen keeps a sort chosen by a header click.
    if (s.sortScreen == screen) return;
    s.sortScreen = screen;
    s.sortColumn = scenarioList ? kFileSortName : kFileSortDate;
    s.sortDirection = scenarioList ? kFileSortAscending : kFileSortDescending;
}

void ClickFileSortHeader(FileListState_s& s, int column) {
    if (column != kFileSortName && column != kFileSortDate) return;
    if (s.sortColumn == column) {
        s.sortDirection = s.sortDirection == kFileSortAscending ? kFileSortDescending : kFileSortAscending;
    } else {
        s.sortColumn = column;
        s.sortDirection = kFileSortAscending;
    }
}

void SelectAfterDelete(FileListState_s& s) {
    // Position 5 becomes 4, and 1 becomes 0, no selection.
    if (s.selected > 0) --s.selected;
}
