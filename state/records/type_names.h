#pragma once

// Fixed 8-bit names of the type codes kept in unit and equipment records:
// formation classes and types, ground element types, aircraft classes,
// device kinds and the special status of a unit. Each name lies in a field of
// fixed width, NUL-padded; a code without a name has an empty field.

inline constexpr int kObClassNameCount = 5;        // ObType_s::obClass
inline constexpr int kObTypeNameCount = 25;        // ObType_s::type
inline constexpr int kElemTypeNameCount = 120;     // GroundElem_s::type
inline constexpr int kAircraftClassNameCount = 13; // Aircraft_s::type
inline constexpr int kWeaponKindNameCount = 30;    // Device_s::type
inline constexpr int kUnitSpecialNameCount = 7;    // Unit_s::guards
inline constexpr int kUnitSpecialLuftwaffe = 5;    // Unit_s::guards of a Luftwaffe unit
inline constexpr int kAirGroupSizeNameCount = 15;  // AirGroup_s::type
inline constexpr int kWeaponFacingNameCount = 13;  // wpnFace of elements, aircraft and air groups
inline constexpr int kNationAbbrevCount = 39;      // nation codes 0..38

extern const char gObClassNames[kObClassNameCount][20];
extern const char gObTypeNames[kObTypeNameCount][20];
extern const char gElemTypeNames[kElemTypeNameCount][20];
extern const char gAircraftClassNames[kAircraftClassNameCount][20];
extern const char gWeaponKindNames[kWeaponKindNameCount][30];
extern const char gUnitSpecialNames[kUnitSpecialNameCount][20];
extern const char gAirGroupSizeNames[kAirGroupSizeNameCount][20];
extern const char gWeaponFacingNames[kWeaponFacingNameCount][20];
// The short nation names of the editor's lists ("Ger", "SU", "Am").
extern const char gNationAbbrevs[kNationAbbrevCount][4];

// The device kinds under the name the equipment screens and the editor use.
inline constexpr const auto& gDeviceTypeNames = gWeaponKindNames;

// Bounded lookups: a code read from a record may be anything, so a code
// outside the table reads as an empty name instead of running off the end.
const char* ObClassName(int code);
const char* ObTypeName(int code);
const char* ElemTypeName(int code);
const char* AircraftClassName(int code);
const char* WeaponKindName(int code);
const char* UnitSpecialName(int code);
const char* GroupSizeName(int code);
const char* WeaponFacingName(int code);
const char* NationAbbrev(int nation);

// The lowest element type code whose name is exactly `name`; -1 when none
// (an empty name matches nothing). Codes 9 and 107 share "Artillery", so a
// lookup by that name gives 9.
int FindElemTypeCode(const char* name);
