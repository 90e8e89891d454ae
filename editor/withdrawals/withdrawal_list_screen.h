#pragma once
// The editor's withdrawal list: every unit scheduled to leave the game, by
// nation and turn, with the date it leaves, and the command that clears
// every withdrawal.
#include <vector>

struct WithdrawalRow_s {
    int unit; // 0 for the empty line after a nation
    int turn;
};
// The rows in their order: nations 1 to 29, turns 1 to 249, units by id;
// an empty line after each nation that has rows.
std::vector<WithdrawalRow_s> ListWithdrawalRows();
// Clears every withdrawal: the units' turns and flags, their withdrawal
// bytes and the withdrawal table.
void ClearAllWithdrawals();
// "CLEAR ALL WITHDRAWALS": asks first.
void ClearWithdrawals();

void BuildWithdrawalListScreen(int window);
void PaintWithdrawalListScreen(int window);
void InstallWithdrawalList();
