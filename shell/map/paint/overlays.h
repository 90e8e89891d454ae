#pragma once
// The layers over the terrain and the counters: lines between hexes and
// circle markers (filled by the air war), the value labels of the stacks,
// the markers of units carried by rail or sea, rail status, fort levels,
// battle sites, the planned move path, victory and objective locations and
// the command links of the selection. Each walks the visible hexes from the
// bottom row up and the right column leftward and draws nothing for a hex
// whose position lies outside the map window. None changes a game table.
#include <cstdint>
#include <vector>

inline constexpr int kMapLineSlots = 1000;
struct MapLine_s {
    int32_t x1, y1, x2, y2; // hexes; free while x1 is below 1
    uint32_t colour;
};
extern MapLine_s gMapLines[kMapLineSlots];
// One past the highest entry ever used; clearing does not lower it.
extern int32_t gMapLineCount;

struct HexMarker_s {
    int32_t x, y; // free while x is below 1
    uint32_t colour;
    int32_t size;
};
extern HexMarker_s gHexMarkers[kMapLineSlots];
extern int32_t gHexMarkerCount;

// Objective view: 0 none, 1 the side to move's victory locations, 2 and 3
// the computer opponent's locations of a command; the HQ of view 3.
extern int32_t gUiObjectiveView, gUiObjectiveHq;
// Command links: 0 off, 1 every link, 2 HQ links only.
extern uint8_t gUiCommandLinks;
// A stack is being added to the selection (the links wait for it).
extern uint8_t gUiStackAdded;

// False for a line from a hex to itself, an end off the map (x below 1) or
// a full list.
bool AddMapLine(int x1, int y1, int x2, int y2, uint32_t colour);
void ClearMapLines();
void DrawMapLines(int window);
void DrawMapMarkers(int window);
void ClearMapMarkers();

void DrawValueLabels(int window);
// The font of the value labels at a zoom, and the line their text is
// centred on: below the counter at (., counterY) of a stack of `stacked`.
int ValueLabelFont(int zoom);
int ValueLabelCentreY(int counterY, int stacked, int counterWidth, int zoom);
// The labels the last value-label layer wrote (0 when it drew none).
extern int32_t gUiValueLabelsDrawn;
void DrawLoadedMarkers(int window);
void DrawRailStatus(int window);
void DrawFortLevels(int window);
void DrawBattleSites(int window);
void DrawMovePath(int window);
// The first step of the move path that the move path layer shows: under the
// side's fog of war with "Movement FoW", the steps up to the last one the
// side cannot see (not next to its hexes, not Water, and in amphibious
// mode not coastal) stay hidden.
int FirstShownMovePathStep();
void DrawVictoryLocations(int window);
void DrawObjectiveLocations(int window);
void DrawCommandLinks(int window);

// The icon box of the hovered hex (gUiHexIcons): one picture per element
// or aircraft counter picture with its count, in rows under the map.
// AddHexIconElements lays the box out for this paint (and clears the stale
// flag); DrawHexIconElements draws it over the box's frame and forgets it.
struct HexIconElement_s {
    int imageId;      // 35000 + ground picture, 40000 + aircraft picture
    int x, y;         // the picture, screen pixels
    int count;        // the number written under it
    int textX, textY; // where the number goes
};
void AddHexIconElements();
void DrawHexIconElements();
// The layout of the last AddHexIconElements not yet drawn.
const std::vector<HexIconElement_s>& PendingHexIconElements();
// The icon group of an element type code (0 to 19; codes not listed 0).
int HexIconGroup(int elementTypeCode);

// The battle shown at a hex in battle-site mode: the highest-numbered
// record there, -1 none.
int FindBattleAtHex(int x, int y);
// The movement points a stack shows: the most left among the side to
// move's units (each held to its allowance), the most allowed among the
// other side's; 0 none.
int GetHexStackMovePoints(int x, int y);
// The location is one of the other side's ten victory locations.
bool IsVictoryCityOfOther(int location, int side);

// The text of a stack's value label as DrawValueLabels writes it, "" when
// the hex shows none. For the label layer and its tests.
struct ValueLabel_s {
    char16_t text[16];
    uint32_t colour;
};
ValueLabel_s MakeValueLabel(int x, int y, int topUnit);
