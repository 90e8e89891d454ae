#pragma once
// Units and air groups leaving play on their withdrawal turn: scheduled
// five turns ahead, counted up each phase and gone (or sent to refit when
// too weak) in their side's phase of that turn.

// Logistics step "Set Unit Withdrawals": every unit of the side on the map
// with a withdrawal turn (in Unit_s::withdrawTurn or the game state's
// 8-bit copy) has the empty copy filled from the other and is passed to
// ScheduleUnitWithdrawal.
void SetUnitWithdrawals(int side);

// Schedules the unit's withdrawal from five turns ahead ("is scheduled to
// withdraw on turn %d", with the other parts of a broken-down division), or,
// on the turn itself while in supply, performs it: the unit leaves play (an
// HQ is disbanded without returning its elements) or, below strength 75,
// refits instead. Nothing while the scenario editor is open.
void ScheduleUnitWithdrawal(int unit);

// Logistics step "Withdraw Units": each scheduled unit of the side counts
// up and goes once past 7 (in supply or with its nation out of the war) or
// on its withdrawal turn; a weak non-HQ unit refits instead and is tested
// again next phase.
void WithdrawScheduledUnits(int side);

// The scenario's play area is smaller than the full map.
bool IsPlayAreaReduced();

// Logistics step "Withdraw Air Groups": the side's groups whose withdrawal
// turn has come leave for good (delay 999).
void WithdrawAirGroups(int side);
