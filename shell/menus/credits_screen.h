#pragma once
// The credits 'O': a page whose texts come from the text command file
// "credits.txt" in "dat", over the credits background. The page has two
// element lists: the frame list (exit button and title) over the whole page,
// and the text list from page row 170 to 740, 20 pixels narrower than the
// page on the right, which takes the file's texts and clips them.
//
// The file's lines (the reader's own commands and labels work as
// everywhere; other lines are ignored):
//   CreditText(x, y, text)  the text at page position (x, y)
//   Font(slot)              the font slot of the texts that follow
//   FontColor(0xFFRRGGBB)   colour of every text of the list, also earlier ones
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/text_reader.h"

inline constexpr int kCreditsBackgroundImage = 79000;
inline constexpr int kCreditsTextTop = 170, kCreditsTextBottom = 740;
inline constexpr int kCreditsExitId = 100000000;

struct CreditsText_s {
    int x = 0, y = 0; // page position
    int font = 2;     // font slot
    std::u16string text;
};

// What a reading of the credits file gives.
struct CreditsPage_s {
    std::vector<CreditsText_s> texts;
    uint32_t colour = 0xFFFFFFFFu;   // colour slot 0 of the text list
    int font = 2;                    // the font slot for the next text
    std::vector<std::string> errors; // "credits.txt line N: reason"
};

// The reader's line callback; the reader's context is the page being read.
void OnCreditsLine(EngTextReader_c& reader);
// Reads the file (or bytes already in memory) into a fresh page; a missing
// file gives a page without texts. Bad lines are listed in the page's errors
// and the rest is read.
CreditsPage_s ReadCreditsFile();
CreditsPage_s ReadCreditsBytes(const uint8_t* bytes, size_t size);

void BuildCreditsScreen(int window);
void PaintCreditsScreen(int window);
// The exit: back to the main menu when the credits came from it, else to the
// map with its command bar.
void CloseCreditsScreen(int id = 0);
