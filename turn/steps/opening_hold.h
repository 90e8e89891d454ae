#pragma once
// The Axis hold on the southern rows that ends the opening restrictions on
// the south-western border and on the Soviet units behind it.

// Side 1 owns (HexControl_s::owner) a hex with y 89..94 and x from 51 up to
// the play area's x bound.
bool HasAxisHexInRows89To94();
