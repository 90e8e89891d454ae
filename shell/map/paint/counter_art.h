#pragma once
// What a unit's counter is made of: the frame by nation, the type and size
// symbols, the movement, info and value bars, the routed and highlight
// markers, the formation colour that tints the symbol and the colour of text
// written on the counter. The map, the panels and the editor share these.
//
// Every image function takes an art size s (0..6; -1 the map's size for
// the current zoom) and answers an image slot of the counter art table
// (shell/art/art_loading.h), 0 for none. None of them changes a table: the
// map is drawn from what the game holds, so a save never depends on what
// was on screen.
#include <cstdint>

#include "state/records/game_tables.h"

// Entries of one art size's counter table.
inline constexpr int kCounterUnknownType = 51;
inline constexpr int kCounterTypeFirst = 30;
inline constexpr int kCounterSizeFirst = 60, kCounterSizeSecond = 90;
inline constexpr int kCounterNotMoved = 120, kCounterCanMoveOn = 121;
inline constexpr int kCounterInfoFirst = 150;
inline constexpr int kCounterValueLast = 191;
inline constexpr int kCounterHighlightFirst = 210;

// The art size of the map at the current zoom (6 - zoom index, held to 0..6).
int MapCounterArtSize();

int GetCounterFrameImage(int unit, int s);
int GetCounterTypeImage(int unit, int s);
int GetCounterSizeImage(int unit, int s);
int GetCounterMoveImage(int unit, int s);
int GetCounterInfoImage(int unit, int s);
int GetCounterValueBarImage(int unit, int s);
int GetCounterExtraImage(int unit, int s);
int GetUnitHighlightState(int unit, int s);

// ARGB, -1 (white: no tint) for none.
int64_t GetFormationColor(int unit);
uint32_t GetCounterTextColor(int unit);

// One neighbour can still be entered with the points left.
bool CanUnitMoveFurther(int unit);
// 4 the unit is selected, 1 the HQ of a selected unit, 3 a sibling, 2 a
// subordinate or relation in reach, 0 one out of reach; -1 none.
int GetCommandRelationMarker(const UnitList_s& selection, int unit, int x, int y);

// The unit is identified for its frame: detected above 4, of the side to
// move, or the side to move plays without fog of war.
bool IsUnitIdentified(int unit);
// The side to move plays with "Fog of War".
bool SideToMoveHasFog();
// Hidden by fog with a detection below `level`.
bool IsFoggedBelow(int unit, int level);

// The highlight category as the map shows it: the saved category until a
// highlight rule puts it aside (the saved word stays as it was). Read and
// put aside by GetUnitHighlightState.
int ShownHighlightCategory();

// While one lives, the combat values asked for the display leave no trace:
// the value words of the unit records, the value caches and the random
// streams are put back as they were when it ends (a fogged value draws on
// the unit's stream). It copies only what a value writes: the four value
// words of each unit and the two caches, and of the streams the rows drawn
// on.
class DisplayValueScope_c {
  public:
    DisplayValueScope_c();
    ~DisplayValueScope_c();
    DisplayValueScope_c(const DisplayValueScope_c&) = delete;
    DisplayValueScope_c& operator=(const DisplayValueScope_c&) = delete;

  private:
    bool outer_;
};

// While one lives (a paint of the counters), a side's stack strength in a
// hex, which every counter of the hex shows as its value bar, is summed once
// per hex and side instead of once per counter. The sums cannot change
// within a paint: nothing moves, and a fogged unit's shown value stays what
// its first showing drew (the value cache holds it). Only the outermost one
// keeps sums.
class HexStrengthMemo_c {
  public:
    HexStrengthMemo_c();
    ~HexStrengthMemo_c();
    HexStrengthMemo_c(const HexStrengthMemo_c&) = delete;
    HexStrengthMemo_c& operator=(const HexStrengthMemo_c&) = delete;

  private:
    bool outer_;
};
// The plain form: every value bar sums its hex afresh, and the map asks the
// bar of every counter, on screen or not (tests and benchmarks).
void SetPlainValueBars(bool plain);
bool PlainValueBars();
// Sums made while a memo lived, and those it answered from a sum kept.
void ValueBarSums(int64_t* summed, int64_t* kept);

// The opaque box of an image slot (left, top, width), measured on its first
// use; all 0 for no slot.
struct Opaque_s {
    int left = 0, top = 0, width = 0;
};
Opaque_s OpaqueOf(int slot);
// Draws an image slot at x, y, clipped to the current clip, at scale one;
// nothing for slot 0.
void DrawMapImage(int slot, int x, int y, uint32_t tint = 0xFFFFFFFFu);
