#pragma once
// Between turns the air groups of the side about to move are kept up: the
// airfields repaired, the planes brought back toward readiness as far as
// their base's supply and support allow, the groups refilled from the
// aircraft pools (the newest aircraft first), the pilots rested, surplus
// reserve planes returned and damaged planes beyond repair written off.
// Inexperienced pilots fly training missions, and German dive-bomber wings
// take their ground-attack names from October 1943.

// Planes added in each of the six passes of the last AddAviationSupport
// and the damaged planes it wrote off (for the messages and tests).
struct AviationSupportTally_s {
    int added[6] = {};
    int writtenOff = 0;
};
extern AviationSupportTally_s gAviationSupportTally;

// Test and benchmark seam: every refill round of the aviation support asks
// for a plane record even after the table ran out in the step, as the
// plain computation does. Both give the same records and draws (a full
// table does not free records while groups are refilled).
extern bool gPlainAviationSupport;

// The logistics step "Aviation Support" (from turn 1).
void AddAviationSupport(int side);
// The logistics step "Air Unit Training".
void TrainAirUnits(int side);
// The logistics step "Organize Axis Air Groups" (from turn 2).
void OrganizeAxisAirGroups();

// Plane records with a type and a state whose group belongs to the side.
int CountSidePlanes(int side);
// The first plane of the group in state ready with a type, its pilot (if
// any) unlinked; -1 when none.
int TakeReadyPlaneForTraining(int group);

// Pilots below this experience fly training missions.
constexpr int kTrainingExperienceLimit = 49;
