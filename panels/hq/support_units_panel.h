#pragma once
// The support units panel: support units (artillery, engineers,
// anti-aircraft and the like) attached to an HQ, a combat unit or a
// location. Idle units held by higher HQs are transferred; the Soviet player
// may instead form new ones, several at a time.
#include <vector>

// The formation type may be attached to the target (a unit id, or 8192 +
// location id): a location and an air HQ take only anti-aircraft; any other
// HQ and a fort take every support type; any other unit refuses
// construction, artillery, mortar and rocket types and types named "LW" or
// "PVO".
bool IsSupportTypeAllowedFor(int target, int obType);
// The same for gUiSelectedUnit.
bool IsSupportTypeAllowed(int obType);

// The formation types the panel lists for the target, in its order (by OB
// type 0..24, then by id).
struct SupportRow_s {
    int obType, available;
};
std::vector<SupportRow_s> ListSupportRows(int target, bool cityPanelOpen);

void DrawSupportUnitPanel(int window);
// A row (100 + formation type), the BUILD NEW toggle, the BUILD NUM count
// and the TOE link (50000 + formation type).
void OnSupportTypePicked(int id);
void ToggleSupportBuildNew(int id);
void SetSupportBuildCount(int id);
void OpenSupportTypeToe(int id);

void InstallSupportUnitsPanel();
