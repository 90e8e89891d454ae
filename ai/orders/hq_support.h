#pragma once
// Support units of the computer's HQs and large formations: the tally of
// what every HQ commands, the fills that hand support units from the high
// command reserve ("O.K.H." or "STAVKA") and from superiors to the HQs near
// the enemy, the releases that send surplus and unready ones back up, new
// Soviet support regiments and German support battalions from the pools, and
// the trimming of overloaded Soviet HQs. Every operation is silent: a
// missing reserve HQ, type or free slot, or a refused attachment, leaves
// things as they were and the loop goes on.
//
// Other names of the same operations: ReorganizeHighCommand is
// DistributeSupportUnitsToHqs; AssignSupportToHqLight and AssignSupportToHq
// are FillHqSupportBasic and FillHqSupportFull; FormSovietSupportRegiments
// is AddSovietSupportRegiments and FormAxisSupportBattalions is
// AddGermanSupportBattalions. The assignment operations are known as
// AttachSovietArtillery, AttachSovietAntiAir, AttachSovietAntiTank,
// AttachSovietEngineers, AttachSovietArmour, AttachSovietSpArtillery,
// AttachPanzerjagerBattalions, AttachPioneerBattalions,
// AttachInfantryBattalions, AttachHeavyPanzerBattalions,
// AttachPanzerBattalions, AttachHeavyJagdpanzerBattalions,
// AttachStugBrigades, AttachWerferUnits and AttachAxisArtillery, in the
// order declared below.
#include <cstdint>

// What an HQ or formation commands, by unit id. Every counter is its own.
struct HqTally_s {
    int32_t groundHq; // an HQ of level 1 .. 4 with a superior: its own ground HQ
    int32_t onMap;    // attached, on the map, arrived, neither HQ nor support unit
    int32_t offMap;   // attached, off the map, arrived, not an HQ
    int32_t offFoot, offMotorized;
    int32_t offAntiTank, offArtillery, offSpArtillery, offCavalry;
    int32_t subHqs; // HQs of level 1 .. 4 whose ground HQ this is
    int32_t inContact;
    int32_t onFoot, onMotorized;
    int32_t onAntiTank, onArtillery, onSpArtillery, onCavalry;
};

constexpr int kHqTallyRecords = 8200;
extern HqTally_s gHqTallies[kHqTallyRecords];

// The record of a unit id; an empty scratch record outside the table.
HqTally_s& HqTallyOf(int unit);
// Empties the table (at the start of a computer turn and after a load).
void ClearHqTallies();
void BuildHqTallies();

// The reserve HQ of side 1 ("O.K.H.") or 2 ("STAVKA"), 0 when none.
int FindReserveHq(int side);

void FillHqSupportBasic(int hq);
void FillHqSupportFull(int hq);
void ReleaseSupportUnits(int hq);
int PullSupportUnits(int hq, int fromHq);
void DistributeSupportUnitsToHqs(int side);
bool HasAttachedUnitOfObType(int holder, int obType);
void ReleaseSkiAndSmallSupport(int holder);
void AddSovietSupportRegiments();
void AddGermanSupportBattalions();
void RefitUnitsWithOffMapSuperior(int side);
void TrimSovietHqSupport();

// Each side's assignment family as its computer turn runs it at the start:
// the Axis heavy panzer, panzer, heavy jagdpanzer, Stug, panzerjager,
// pioneer, infantry, werfer and artillery operations; the Soviet trimming,
// then artillery, anti-aircraft, anti-tank, engineers, SP artillery and
// armour.
void AssignGermanSupportFamily();
void AssignSovietSupportFamily();

// One unit per receiver and call, in slot order.
void AssignSovietArmyArtillery();
void AssignSovietArmyAntiAir();
void AssignSovietArmyAntiTank();
void AssignSovietCorpsEngineers();
void AssignSovietCorpsTanks();
void AssignSovietCorpsSpArtillery();
void AssignGermanDivisionPanzerjager();
void AssignGermanDivisionPioneers();
void AssignGermanDivisionInfantryBn();
void AssignGermanDivisionHeavyPanzer();
void AssignGermanDivisionPanzer();
void AssignGermanDivisionHeavyJagdpanzer();
void AssignGermanDivisionStug();
void AssignGermanCorpsWerfer();
void AssignGermanCorpsArtillery();
