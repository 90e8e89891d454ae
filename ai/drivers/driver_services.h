#pragma once
// Services only the computer's turn drivers call. Most of them already
// exist under other names and the drivers call those directly (the recorder
// lists each under the name below):
//   CountAiHqUnits             = BuildHqTallies (ai/orders/hq_support.h)
//   GatherSubordinatedUnits    = GatherAllUnitParts (ai/orders/unit_upkeep.h)
//   RunAxisLateWarPullBack     = EvacuateNorthernPocket (ai/values/map_regions.h)
//   MoveAxisFarSouthUnits      = PullBackSouthEastUnits (ai/values/map_regions.h)
//   MarkOffMapUnitsForArrival  = RefitUnitsWithOffMapSuperior (ai/orders/hq_support.h)
//   AttachFliegerkorpsToArmies = AttachGermanAirCorps (ai/command/hq_placement.h)
//   AttachSovietArmiesToSlotHqs = AttachSovietArmiesToFronts (ai/orders/command_chain.h)
//   ReattachAiUnits            = ReviewHqAttachments (ai/orders/command_chain.h)
//   SetReserveStatusPass       = SendRearUnitsToReserve, ReleaseAiOrderStates =
//                                ClearStaleAiOrders (ai/orders/unit_upkeep.h)
//   RaiseSovietFixedGarrisons  = PlaceSovietFixedGarrisons, FindNearestSupplyHex =
//                                FindSupplyHexNear, NearestSupplyHexDistance =
//                                DistanceToSupplyHex (ai/orders/area_searches.h)
//   DissolveSovietFronts       = DissolveOverrunSovietFronts, PlaceSovietAirHqs =
//                                ReassignSovietAirHqs (ai/command/hq_placement.h)
//   MarkAiSlotCities           = MarkSlotLocations (ai/command/slot_plans.h)
//   RetireSovietCorpsHqs       = AiDisbandSovietCorpsHqs, BuildSovietCorps =
//                                BuildSovietRifleForces, RunSovietReinforcementPlan =
//                                BuildSovietMobileForces (ai/orders/soviet_forces.h)
//   ReorganizeHighCommand      = DistributeSupportUnitsToHqs, FormAxisSupportBattalions =
//                                AddGermanSupportBattalions, FormSovietSupportRegiments =
//                                AddSovietSupportRegiments (ai/orders/hq_support.h)
// The drivers' own names for the turn's shared values: gAiOpMode is
// gAiStepMode (ai/orders/ai_orders.h), gAiPass is GameState_s::aiPassCount,
// gAiProgress is GameState_s::aiProgressStep, gAiValues is gAiUnitValues
// (ai/values/force_values.h), gAiUnitMovePass is gUnitAiFlags
// (ai/values/ai_tables.h), airMissionPct and airMissionNight are
// GameState_s::airVisibility and nightMission, aiScriptState is
// GameState_s::useRecordedScript.

// For slots 1 .. 29 of the side on move: the first HQ of the side on the
// map, not an air HQ, of level 3 (Axis) or 2 (Soviet) whose command number
// is the slot becomes the slot's HQ; a slot without one keeps its HQ.
void FillAiHqSlots();

// The side on move's total / (the other side's total + 1), from record 0 of
// the value table as it stands.
int GetAiForceRatio();
