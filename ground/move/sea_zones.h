#pragma once
// The five sea zones of the map: 0 Lake Ladoga, 1 Baltic Sea, 2 Black Sea,
// 3 Sea of Azov, 4 Caspian Sea; -1 outside every zone. Sea moves, shipping
// capacity and the supply network's sea legs read them.
constexpr int kSeaZoneNone = -1;
constexpr int kSeaZoneLadoga = 0;
constexpr int kSeaZoneBaltic = 1;
constexpr int kSeaZoneBlackSea = 2;
constexpr int kSeaZoneAzov = 3;
constexpr int kSeaZoneCaspian = 4;
constexpr int kSeaZoneCount = 5;

// The zone of a hex by the fixed boxes of the map (any hex, Water or not).
int GetSeaZone(int x, int y);
// The zone of the Water next to a hex: the last Water neighbour in direction
// order that lies in a zone; -1 when none does.
int GetAdjacentSeaZone(int x, int y);
