#pragma once
// The splash picture with its loading bar, shown while start-up loads the
// art. The bar is paced by the step times of the previous start, kept in
// "splashTime.dat" in the data folder (the record below, byte for byte).
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/records/game_tables.h"

inline constexpr int kLoadingSteps = 2048;
inline constexpr uint32_t kLoadingBarColour = 0xFF669999u;
inline constexpr char16_t kLoadingTimesFile[] = u"splashTime.dat";

#pragma pack(push, 1)
struct LoadingProgress_s {
    int32_t x0, y0, x1, y1; // the bar in splash picture pixels
    int32_t storedCount;    // steps timed at the recorded start
    int32_t step;           // the current step
    uint32_t firstTime;     // clock of the recorded start's first step
    uint32_t totalTime;     // its last step's time minus its first
    uint32_t storedTimes[kLoadingSteps];
    uint8_t recorded; // 1 once a step of this start was timed
    uint8_t reserved_8225[3];
    int32_t barWidth; // screen pixels drawn so far; never shrinks
    int32_t count;    // steps timed at this start
    uint32_t times[kLoadingSteps];
};
#pragma pack(pop)
static_assert(sizeof(LoadingProgress_s) == 16428);
static_assert(offsetof(LoadingProgress_s, storedCount) == 16);
static_assert(offsetof(LoadingProgress_s, step) == 20);
static_assert(offsetof(LoadingProgress_s, firstTime) == 24);
static_assert(offsetof(LoadingProgress_s, totalTime) == 28);
static_assert(offsetof(LoadingProgress_s, storedTimes) == 32);
static_assert(offsetof(LoadingProgress_s, recorded) == 8224);
static_assert(offsetof(LoadingProgress_s, reserved_8225) == 8225);
static_assert(offsetof(LoadingProgress_s, barWidth) == 8228);
static_assert(offsetof(LoadingProgress_s, count) == 8232);
static_assert(offsetof(LoadingProgress_s, times) == 8236);

extern LoadingProgress_s gLoadingProgress;
// The slot of the splash picture.
extern int32_t gUiSplashSlot;

// Zeroes step, barWidth, recorded and count.
void ResetLoadingProgress(LoadingProgress_s& record);
// Reads "splashTime.dat": only a file of exactly the record's size is taken
// (barWidth then starts at 0); a stored count outside 0..2048 is taken as
// none. Answers whether the record was read.
bool ReadLoadingProgress(LoadingProgress_s& record);
// Takes this start's times as the stored ones when they differ in count,
// then writes the record whole. False when the file cannot be written.
bool FinishLoadingProgress(LoadingProgress_s& record);
// The bar's width in screen pixels for the record's current step over a
// bar from x0 to x1 (screen pixels), never below barWidth; -1 when no bar
// is drawn at this step (no stored timing for it).
int LoadingBarWidth(const LoadingProgress_s& record, int scaledX0, int scaledX1);
// One step: pump, widen the bar, draw the splash and the bar and present
// them (at the first step of a start, and whenever the bar has changed and a
// display refresh has passed since the frame last shown), time the step.
void DrawLoadingProgress(LoadingProgress_s& record);

// The whole splash and art step of start-up.
void ShowSplashAndLoadArt();
// The graphics loading screen 'U'.
void BuildGraphicsLoadingScreen(int window);
void PaintGraphicsLoadingScreen(int window);
