#pragma once
// The TOE panel beside the map: a formation type's table of organisation by
// element type code and by element, with each element's pool (the support
// units panel's "TOE" links open it). The lists and sums here serve the
// unit TOE panel as well.
#include <cstdint>
#include <string>
#include <vector>

// The element type codes a TOE list shows, in its order: by combat class
// (kElementClassListOrder), then by code; supply and fuel dumps never.
const std::vector<int>& ToeListCodes();

// One code's row: the TOE count and what the unit holds (ready plus
// damaged elements).
struct ToeCodeRow_s {
    int code, toe, actual;
};
// The rows with a non-zero TOE or actual count, in list order. The TOE
// counts are the unit's share (GetToeCountForUnit) of the formation type's
// slots; unit 0 takes the whole type and holds nothing.
std::vector<ToeCodeRow_s> ListToeCodeRows(int unit, int obType);

// Active plus transit pool of the element in the nation's pools.
int64_t GetElementPoolTotal(int elemId, int nation);
// A pool as the panel shows it: "%dK" (thousands, truncated) above 9999.
std::u16string FormatPoolCount(int64_t count);

// The formation type's full name and suffix ("%s %s"), and its name
// shortened to a width in characters.
std::u16string ObTypeFullName(int obType);
std::u16string ObTypeShortName(int obType, int width);

void DrawToePanel(int window, int obType);

// Puts the element, unit TOE and TOE panels into the map screen's builders.
void InstallEquipmentPanels();
