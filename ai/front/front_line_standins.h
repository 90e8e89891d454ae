#pragma once
// Stand-ins for what the front line's construction calls before the issue
// that builds it lands; that issue deletes its entry here and in
// front_line_standins.cpp.

// Mans the Soviet 7th Independent Army's line north of Leningrad; true when
// it did. Stand-in: false, so that the Soviet start stays on the line's own
// scan.
bool ManSeventhIndependentArmyLine();
