#pragma once
// Soviet units that have won enough battles turn Guards: a Guards formation
// type where one exists, a new number among the Guards of their kind and the
// Guards flag. Yearly limits hold down the share of Guards in each kind.

// The values of the current calendar year (1941 to 1945, later years as
// 1945): the win bonus (changed in a game started in 1941 by the options
// "Reduced Blizzard Effect" and "Soviet Combat Bonus" none), the wins an
// air division needs to exceed, and the Guards share limit in percent.
struct GuardsYear_s {
    int winBonus;
    int airDivisionWins;
    int shareLimit;
};
GuardsYear_s GetGuardsYear();

// The win test: won + bonus reaches threshold plus a draw of the unit's
// stream below threshold (always drawn), is above 9, and lost + 2 stays
// below it.
bool PassesGuardsWinTest(int unit, int won, int lost, int bonus, int threshold);

// Logistics step "Convert To Guards", from 1 September 1941: the member
// divisions of rifle, cavalry and mountain corps (a corps with two Guards
// members turns Guards itself), the units that pass the win test under the
// share limits, air divisions with enough wins, and the Guards flag made to
// agree with the names.
void ConvertToGuards();
// The same step with every share counted over the whole unit table (the
// plain form the step's kept shares must agree with).
void ConvertToGuardsScanningEachShare();
// Converts one Soviet unit that is not yet Guards, unless its kind is never
// converted, it is unnumbered, the Guards armies are at their limit or its
// kind's share is 31 percent or more (36 for a motorized unit). Renames are
// announced "%s %s was renamed %s %s" (category 9).
void ConvertUnitToGuards(int unit);
