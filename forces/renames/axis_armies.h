#pragma once
// The Axis army HQs change army group and command number as the campaign
// moves on; the computer opponent finds an army by its number in the Axis
// row of the HQ slot table.

// Entries of a row of the HQ slot table (GameState_s::aiHqSlots).
constexpr int kAiHqSlotCount = 30;
// The army detachment named after its commander: one Axis army HQ of a
// scenario carries this text in its name and becomes the 8th Army (of the
// formation type below) from September 1943.
inline constexpr char kAxisDetachmentName[] = "Kempf";
constexpr int kAxisDetachmentType = 564;

// Logistics step "Rename Axis Armies": on turn 0 always, later only when the
// side to move is computer controlled; every Axis army HQ (level 3) that has
// arrived, stands on the map and is no air HQ is attached by date.
void RenameAxisArmies();
// The first rule of the date table matching the army's name and the date
// gives its army group (hhq), command number (front) and slot in the Axis
// row; a group marked usable must be found and on the map, else the next
// choice is taken. Nothing when no rule matches.
void AttachAxisArmyByDate(int unit);
