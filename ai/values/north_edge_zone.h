#pragma once
// The strip along the top map edge where the computer opponent keeps its
// Soviet units out before 1944 and where German units may draw on Finnish
// locations: every hex north of the stepped northern line of battle set-up
// (IsSouthOfNorthStrip), and every hex with an x of 0 or less.
bool IsHexInNorthEdgeZone(int x, int y);
