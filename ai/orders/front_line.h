#pragma once
// The computer opponent's front line below the line builder: the edge scans
// it traces the line with, the tests and bookkeeping of line points and their
// holders, the smoothing of the traced line, and the rear zone layered
// behind it. The line lives in gFrontPoints (ai/values/ai_tables.h); the
// per-hex index gFrontLineIndex (ai/values/work_grids.h) points each of its hexes at
// its record. The Axis rear lies toward smaller x, the Soviet rear toward
// larger x.
//
// Other names of the same operations: IsLinePointManned and
// IsLineStretchEmpty are IsLinePointUnmanned, IsHexBehindFrontLine is
// IsHexBeyondFrontLine, IsUnitInRear is IsUnitAheadOfLine, FindAxisLineColumn
// is FindAxisEdgeInRow, FindSovietLineColumn is FindSovietEdgeInRow,
// FindSovietLineRow is FindFirstHeldRowInColumn, FindAxisLineRow is
// FindFirstAxisRowInColumn, FindTopRowLineColumn is FindNorthernLineStart,
// CountLineHexNeighbours is CountMarkedNeighbours, IsRiverBackedHex is
// IsHexInFrontOfRiver and IsHqOnItsFrontPoint is IsUnitAtOwnSubHqPoint.

// ---- Line tracing ------------------------------------------------------------------
// A hex is connected when its supply-grid value is 1 .. 100,000; the
// posture of the turn (gAiPosture) decides whether an edge hex next to the
// enemy or forbidden to the computer stops a scan.

int FindAxisEdgeInRow(int y);
int FindSovietEdgeInRow(int y);
int FindFirstHeldRowInColumn(int x);
int FindFirstAxisRowInColumn(int x);
int FindNorthernLineStart();

bool HasForbiddenNeighbour(int x, int y);
// Not forbidden itself, with a forbidden neighbour inside the play area.
bool IsNextToForbiddenHex(int x, int y);
// Neighbours whose hex mark is 2.
int CountMarkedNeighbours(int x, int y);
// A neighbour in the play area, not Water, held by the other side, in its
// supply range (1 .. 100,999) and not across an impassable hexside.
bool IsNextToEnemySupplyHex(int x, int y, int side);
// A river neighbour nearer to supply than the hex, and a neighbour across
// no river held by the enemy.
bool IsHexInFrontOfRiver(int x, int y);

// ---- Line points and holders -------------------------------------------------------
// A stored unit id (unitSlot, lineHq) counts only as a live unit of the side
// to move.

// The first of the three holder slots that is empty, -1 when all are taken.
int FirstFreeHolderSlot(int point);
// Makes the unit the first holder of the point at its hex: lone infantry
// only; a rear point only for a Soviet unit near the southern bend.
bool AssignUnitToLinePoint(int unit);
bool AssignUnitToMainLinePoint(int unit);
// A main point (not the last) whose first holder and those of both
// neighbouring points are empty.
bool IsLinePointUnmanned(int point);
bool IsUnitAtOwnSubHqPoint(int unit);
bool IsPointSubHq(int unit);
bool IsNextToAnyLineHex(int x, int y);
// Main-line neighbours count 1, rear-zone neighbours 2.
int CountLineNeighbours(int x, int y);
int GetUnitLinePointHq(int unit);
// 0 when the corners r hexes away agree column by column, 1 when they agree
// row by row, else 2; off-grid corners read as held by no one.
int GetFrontOrientation(int x, int y, int r);
bool IsHexBeyondFrontLine(int x, int y);
bool IsUnitAheadOfLine(int unit);

// ---- Line shape ------------------------------------------------------------------------

// Straightens the stretches of the main line that wander most, then rewrites
// the per-hex index and marks (mark 4) from the points.
void SmoothFrontLine();
// Lays the rear zone behind the main line for the side's planning (side 1
// or 2 picks the direction set); appends records from gFrontPointsUsed on.
void BuildRearZone(int side);
// Appends a rear record (AppendFrontPoint, with its frontHq and its depth in
// seq) and indexes its hex; answers its number, 0 when the table is full
// (20,000 records) or the hex is off the work grid.
int AppendRearPoint(int x, int y, int hq, int depth);
// Floods own unindexed neighbours of (x, y) as rear records of the depth;
// ExpandRearPoint goes one ring further while depth is 9 or less. Both
// answer the next free record number.
int ExpandRearLayer(int hq, int x, int y, int depth);
int ExpandRearPoint(int hq, int x, int y, int depth);
// Deep rear points take over the HQ of the record toward the enemy of the
// side to move until
// nothing changes.
void PropagateRearHq();
bool IsRearPointDeepest(int point);
