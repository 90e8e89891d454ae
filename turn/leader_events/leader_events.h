#pragma once
// Leaders and superiors outside combat, each a logistics step: dismissal
// timers and stray leader links ("Resolve Leader Conflict"), the accidents
// that kill commanders ("Leader Attrition"), and the reattachment of units
// whose superior cannot command them ("Auto Offset Moves").

// Leaders with a dismissal delay count down by one: those of every nation
// but the Soviet Union in side 1's phase, the Soviet ones in side 2's.
void CountDownLeaderTimers(int side);
// Puts the links between leaders and units straight: only a command HQ of
// his nation keeps a leader; a leader whose unit cannot keep him is
// released, and that HQ gets the best free leader instead.
void ResolveLeaderConflicts();
// At most one commander of the side dies in an accident per phase: the
// nearer the enemy, the smaller the chance, and a leader past his last
// month of service is four times as likely to go. A successor must exist.
void ApplyLeaderAttrition(int side);
// Units on the map whose superior is no HQ, themselves, or an HQ not above
// their own level, are attached to their side's high command ("O.K.H." or
// "STAVKA"). A superior that names a location counts as no HQ. Air HQs keep
// their superiors.
void AssignReserveHqs();
