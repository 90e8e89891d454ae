#pragma once
// The scenario checker: a fixed series of consistency checks over the loaded
// tables (units, formation types, ground elements, aircraft, air groups and
// leaders). Every finding is one line of text under a category that groups
// the checks; the checker changes no game data and never stops early.
//
// The checks keep their own list of lines, which the report is written from
// whole; the editor files the same lines in the 1000-record event list for
// the log viewer, which keeps as many as the list holds.
#include <cstdint>
#include <string>
#include <vector>

// The answer to "Ignore Delayed Units?". While set, the checks that skip
// delayed units and air groups do so: a delay of 250 or more, or at least
// the turns left (last turn - turn).
extern uint8_t gIgnoreDelayedUnits;

// Categories of the findings.
inline constexpr int kCheckCatUnitBasics = 1;
inline constexpr int kCheckCatArrivals = 2;
inline constexpr int kCheckCatLinks = 3; // links, formation and nationality checks
inline constexpr int kCheckCatAirGroupBasics = 4;
inline constexpr int kCheckCatDuplicates = 5;
inline constexpr int kCheckCatLeaders = 6;
inline constexpr int kCheckCatSurrenders = 7;
inline constexpr int kCheckCategoryCount = 7;

struct ScenarioCheckLine_s {
    int category = 0;
    std::string text; // 8-bit, as the names are stored
    bool heading = false;
};
using ScenarioCheckLines = std::vector<ScenarioCheckLine_s>;

// The sections in their order: unit basics, air group basics, unit
// arrivals, HQ links (with the formation class and HQ type checks), air
// base dumps, nationality mismatches, HQ leaders, name duplicates and
// surrendered nations. Each adds its heading, then its findings.
// gIgnoreDelayedUnits is set from the argument first.
ScenarioCheckLines RunScenarioCheckSections(bool ignoreDelayed);

// Whether the lines hold anything besides the headings.
bool HasScenarioFindings(const ScenarioCheckLines& lines);

// The report's text: the scenario's name, the title block, the note on
// delayed units when they were ignored, then categories 1 to 7 in turn, each
// followed by an empty line when it holds a line. CR LF line ends.
std::string FormatScenarioCheckReport(const ScenarioCheckLines& lines);

// "<base>/dat/scen/ScenarioCheck.txt"; empty when the path cannot be built.
std::string ScenarioCheckReportPath();
// Writes the report whole: a temporary file beside the target, renamed over
// it. A failure leaves an old report as it was and answers false, with why
// in *why when given.
bool WriteScenarioCheckReport(const std::string& path, const ScenarioCheckLines& lines,
                              std::string* why = nullptr);

// The lines again in the event message list: it is emptied and each line
// filed under its category, as many as the list holds.
void FileScenarioCheckMessages(const ScenarioCheckLines& lines);

// The whole check without questions: the sections, the lines filed in the
// event list and the report written to path (ScenarioCheckReportPath when
// empty). written tells whether the report was written; why says why not.
struct ScenarioCheckRun_s {
    ScenarioCheckLines lines;
    std::string path;
    bool written = false;
    std::string why;
};
ScenarioCheckRun_s RunScenarioCheckToReport(bool ignoreDelayed, const std::string& path = {});

// Tests and benchmarks: the three findings the checker computes from
// indexes built once, in the plain pairwise form the rules were first
// stated in (every pair of units or groups, every leader against every
// unit, every unit against every later unit of its turn). They add the same
// lines as CheckNameDuplicates, the leader counts of CheckHqLeaders and the
// stack rule of CheckUnitArrivals, without headings.
void CheckNameDuplicatesPairwise(ScenarioCheckLines& out);
void CheckLeaderAssignmentsPairwise(ScenarioCheckLines& out);
void CheckArrivalStacksPairwise(ScenarioCheckLines& out);
// The indexed forms of the same three, without headings.
void CheckNameDuplicatesIndexed(ScenarioCheckLines& out);
void CheckLeaderAssignmentsIndexed(ScenarioCheckLines& out);
void CheckArrivalStacksIndexed(ScenarioCheckLines& out);
