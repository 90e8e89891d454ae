#pragma once
// The log viewer 'a': the event messages held in memory as one scrolling
// page. In an editor session it is the scenario check's report (categories
// 1 to 7 in number order, no titles); otherwise the logistics phase's event
// log, grouped under the categories' titles in the order of the event log
// file. It only reads the messages.
#include <string>
#include <vector>

#include "engine/gui/screen_keys.h"

struct LogLine_s {
    int y = 0;
    std::u16string text;
};
// The page's rows for a row height h: the scenario check face or the event
// log face (the debug category only with debug set).
std::vector<LogLine_s> BuildLogViewerLines(bool scenarioCheck, bool debug, int h);

void BuildLogViewerScreen(int window);
void OnLogViewerExit(int id = 0);
