#pragma once
// The information panel of the file screens, beside the list: a saved
// game's scenario, side and date to move and players, or a scenario's
// description with its generic-data and expansion lines.
#include <string>
#include <vector>

#include "state/files/file_listing.h"

// Panel place on the 1024 x 768 layout and the width lines wrap to.
inline constexpr int kInfoPanelX = 578, kInfoPanelY = 122;
inline constexpr int kInfoPanelWrapWidth = 420;

struct FileInfo_s {
    bool headerRead = false;
    uint32_t version = 0;
    bool refusesLoad = false;          // a scenario of a play-by-e-mail or server game
    std::vector<std::u16string> lines; // as shown, top to bottom
    // Why the file cannot be loaded (its header or its content cannot be
    // read whole); empty when it reads. The panel says it, and the screen
    // offers no load for it.
    std::u16string problem;
    int problemLines = 0; // the first lines, which say it (wrapped to the panel)
};

// The panel's line that says why a file cannot be loaded starts so.
inline constexpr char16_t kCannotLoadLine[] = u"Cannot be loaded: ";

// Reads what the panel shows about the file at path (a scenario when
// scenario is set, with its description from "scen/NAME.txt").
FileInfo_s ReadFileInfo(const std::u16string& path, const GameFileEntry_s& entry, bool scenario);
// A description in lines no wider than the panel (font 2), at most 100; a
// wrapped line does not start with the blank it was broken at.
std::vector<std::u16string> WrapScenarioDescription(const std::u16string& text);
// Adds the panel's lines to the screen being built.
void AddFileInfoPanel(const FileInfo_s& info);
