#pragma once
// The last touches of every generated scenario, so that the editor's
// scenario checker finds nothing in it: HQ formation codes that match the
// level of the HQs built on them, support units under HQs that may hold
// them, reinforcements on the formation type of their arrival date, at most
// three units arriving in one hex on one turn, and names that no two units
// or air groups of one nation and arrival turn share.
//
// Run on a finished scenario (its date and last turn set) before the values
// the rules derive are computed. No unit or air group is added or removed,
// and no random number is drawn.
void TidySampleScenario();
