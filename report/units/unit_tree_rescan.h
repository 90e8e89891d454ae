#pragma once
// The command tree of a unit walked as the plain rule has it: every slot
// scanned again from 0 whenever the parent changes. The report builds its
// trees through an index of children instead; this form is kept to check
// that walk against, and to measure it beside.
#include <cstdint>
#include <vector>

#include "report/units/unit_report_list.h"

// marks (kMaxUnits entries) gets 1 for each unit of the tree when given.
TreeTotals_s GetUnitStrengthTotalsByRescan(int unit, std::vector<uint8_t>* marks);
