#pragma once
// The sample's aircraft types keep the ranges they were designed with under
// the range rule: each type's endurance is set to the minutes that give its
// range at its cruising speed (with its drop tanks), and the range is then
// the rule's own, as every load recomputes it.
void ShapeSampleAircraftRanges();
