#pragma once
// The Soviet per-front planners and the fixed northern and Crimean plans.

void RunSovietFrontPlans();
void PlanLeningradNorthernFronts();
void PlanCrimeaFront();
