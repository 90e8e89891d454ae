#pragma once
#include "state/settings/editor_flags.h"
// What the base queries need from the layers above them. The game state is
// the base of every rule and links none of them, so the few calls that go
// upward (detection levels of the air war, the computer opponent's values,
// the entry limits of movement, the map's counter images) go through these
// hooks. Each owner installs its function at start-up (InstallAirQueryHooks,
// InstallAiQueryHooks, the movement and shell set-up). Until then, and in
// tests, a hook that is null answers as stated at its declaration.
#include <cstdint>

// ChangeDetectionLevel (unit id, or location id + 8192, delta) -> new level.
// Null: nothing changes.
using DetectionLevelHook = int (*)(int id, int delta);
extern DetectionLevelHook gChangeDetectionLevelHook;

// GetUnitValueRating (unit) -> the computer opponent's rating. Null: 1, what
// an empty value table gives.
using UnitValueRatingHook = int (*)(int unit);
extern UnitValueRatingHook gUnitValueRatingHook;

// GetHexDefenseValue (x, y) -> the computer opponent's cover value of a hex.
// Null: 1, the value of open ground without forts.
using HexDefenseValueHook = int (*)(int x, int y);
extern HexDefenseValueHook gHexDefenseValueHook;

// CanUnitEnterHex (unit, x, y) -> the entry limits of movement. Null: true.
using UnitEntryHook = bool (*)(int unit, int x, int y);
extern UnitEntryHook gCanUnitEnterHexHook;

// GetCounterFrameImage (unit, zoom index) -> the counter image the map would
// draw for the unit, 0 or below for none. Null: every unit has a counter.
using CounterFrameImageHook = int (*)(int unit, int zoom);
extern CounterFrameImageHook gCounterFrameImageHook;

// Front functions over the hooks.
int QueryChangeDetectionLevel(int id, int delta);
int QueryUnitValueRating(int unit);
int QueryHexDefenseValue(int x, int y);
bool QueryCanUnitEnterHex(int unit, int x, int y);
int QueryCounterFrameImage(int unit, int zoom);
