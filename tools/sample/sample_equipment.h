#pragma once
// Types the Equipment tab and the compare screen act on in the sample: a
// Soviet fighter with air-to-air rockets and a drop tank whose upgrade and
// factory successor are two other fighters, a German assault gun whose
// upgrade and factory successor differ, a mine, and a few types of neutral
// nations (and of none) that only the editor's "Neutral" toggle shows.
class FixtureWorld_c;

inline constexpr const char* kSampleRocketFighter = "Strizh I-2";
inline constexpr const char* kSampleRocketFighterUpgrade = "Strizh I-3";
inline constexpr const char* kSampleRocketFighterFactory = "Yastreb I-4";
inline constexpr const char* kSampleAssaultGun = "StuG III B";
inline constexpr const char* kSampleAssaultGunUpgrade = "StuG III F";
inline constexpr const char* kSampleAirRocket = "RS-82 Rocket";
inline constexpr const char* kSampleMine = "Teller Mine";

void ShapeSampleEquipmentTypes(FixtureWorld_c& w);
