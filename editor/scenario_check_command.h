#pragma once
// The Main tab's "SCENARIO CHECK UTILITY": asks whether delayed units are
// ignored, runs the scenario checker, writes its report and shows the
// findings in the log viewer.

inline constexpr char16_t kIgnoreDelayedQuestion[] = u"Ignore Delayed Units?";
inline constexpr char16_t kReportOpenFailed[] = u"ERROR unable to open %s";
inline constexpr char16_t kScenarioCheckButtonLabel[] = u"SCENARIO CHECK UTILITY";
inline constexpr int kScenarioCheckButtonId = 3900;

// The button's callback (the id is not used).
void RunScenarioCheck(int id = 0);
