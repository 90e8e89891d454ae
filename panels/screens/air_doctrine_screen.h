#pragma once
// The air doctrine screen 'G': the side to move tunes the thirteen
// percentages of its air doctrine that the air war reads (steps of 5 and 20
// within 0 to 300) and its two switches, ground support and recon escort.
// Once a bombing mission has flown this turn the attack items are shown
// but locked until the turn ends.
#include <cstdint>

#include "engine/gui/screen_keys.h"

inline constexpr int kDoctrineItems = 13; // items 1 .. 13 are shown
inline constexpr int kDoctrineMax = 300;
// The element id bases of the four steps (item + base) and the switches.
inline constexpr int kDoctrineMinus20Base = 100, kDoctrineMinus5Base = 200, kDoctrinePlus5Base = 300,
                     kDoctrinePlus20Base = 400;
inline constexpr int kDoctrineIdExit = 1, kDoctrineIdGroundSupport = 11, kDoctrineIdReconEscort = 12;

// The label of item 1 .. 13 ("" outside).
const char16_t* AirDoctrineLabel(int item);
// Items 4-7, 10 and 11 (the attack missions and their escorts): locked
// once a bombing mission has flown this turn.
bool IsAirDoctrineItemLockable(int item);
bool IsAirDoctrineItemLocked(int item);
// Adds delta to the side's item, held to 0 .. 300; nothing for a locked
// item, an item outside 1 .. 13 or a side other than 1 or 2.
void StepAirDoctrine(int side, int item, int delta);

void BuildAirDoctrineScreen(int window);
void PaintAirDoctrineScreen(int window);

void OnDoctrineMinus20(int id);
void OnDoctrineMinus5(int id);
void OnDoctrinePlus5(int id);
void OnDoctrinePlus20(int id);
void OnGroundSupportToggle(int id);
void OnReconEscortToggle(int id);
