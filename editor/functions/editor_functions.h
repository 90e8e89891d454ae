#pragma once
// The editor functions panel's settings and commands: each command changes
// every unit the Units tab's filters list at once (rows scrolled out of view
// included). The per-unit steps are separate so that they can be used and
// checked on one unit.
#include <cstdint>

// The two dump elements of the data set that RESUPPLY puts into element
// slots 1 and 2 of a command HQ.
inline constexpr int kElemIdHqDumpFirst = 1474, kElemIdHqDumpSecond = 1475;

// Resupply spread in percent (the percentages themselves are the unit
// editor's gResupplyPercent); the MP given to motorized and to foot units;
// the Hiwi shares of the support (0..30) and labour (0..70) elements.
extern int32_t gResupplyVariation;
extern int32_t gMotorizedSetMp, gFootSetMp;
extern int32_t gHiwiSupportPercent, gHiwiLaborPercent;

// The MP answers as stored: negative to 0; above 50 to 50 (motorized) or
// to 16 (foot).
void StoreMpValues(int motorized, int foot);

// The per-unit steps.
// RESUPPLY: routed cleared, the stores emptied and set twice to the
// percentages of the needs (needs recomputed before each), each value's
// percentage spread by two draws of the engine generator; an HQ of level 1
// to 5 becomes motorized, one of 1 to 4 takes its level as support and its
// two dump elements in slots 1 and 2.
void ResupplyUnitWithVariation(int unit, const int32_t percent[4], int variation);
// SET UNIT MP, SET UNIT SMP (answer 0..100) and SET UNIT DL (answer 0..10).
void SetUnitMpFromSettings(int unit);
void SetUnitSmpTo(int unit, int smp);
void SetUnitDetectionTo(int unit, int level);
// CONVERT HIWIS on a German unit that is no High Command HQ.
void ConvertUnitHiwis(int unit);

// The value buttons (prompts, then the panel redrawn).
void OnSetBuildValues(int id);
void OnSetResupplyValues(int id);
void OnSetMpValues(int id);
void OnSetHiwiSupportPercent(int id);
void OnSetHiwiLaborPercent(int id);
// The commands over the listed units; each but a refused one ends with the
// units list marked for rebuilding, the panel closed and the Units tab
// opened again.
void OnRebuildUnits(int id);
void OnResupplyUnits(int id);
void OnSetUnitsMp(int id);
void OnSetUnitsSmp(int id);
void OnSetUnitsDetection(int id);
void OnSetUnitsStatic(int id);
void OnReactivateUnits(int id);
void OnConvertHiwis(int id);
void OnEditorFunctionsExit(int id);

// Build and paint callbacks of 'l', and their installation.
void BuildEditorFunctionsScreen(int window);
void PaintEditorFunctionsScreen(int window);
void InstallEditorFunctions();
