#pragma once
// The HQ slot plans along the objective chains, and the Finnish commands.

void RunAxisArmySlotPlans();
void RunSovietFrontSlotPlans();
void RunHqSlotPlan(int hq, int mode);
void RunFinnishAiCommand();
void RunFinnishCorpsAi();
