#pragma once
// The pictures of leaders, aircraft types and ground element types, loaded
// into the image table on first use: a photo for each leader, aircraft type
// and element type, and a counter picture for each aircraft and element
// type. A record names its picture by its own picture field, or by its id
// when that field is 0.
//
// Each loader keeps a cache by picture number and remembers a picture that
// failed to load, so a missing file is looked for once per run. A picture
// number outside its cache (0 or less, or at or above the cache's size)
// loads nothing: the image ids of the kinds lie next to each other, and a
// number past its range would take another kind's id.
//
// Image ids: leader photos 55000 + n, aircraft photos 57000 + n (apart from
// the leaders'), element photos 50000 + n, aircraft counters 40000 + n,
// element counters 35000 + n.
#include <cstdint>

inline constexpr int kLeaderPhotoSlots = 2000, kAircraftPhotoSlots = 500, kElementPhotoSlots = 4096;
inline constexpr int kAircraftCounterSlots = 500, kElementCounterSlots = 4096;
inline constexpr int kLeaderPhotoIdBase = 55000, kAircraftPhotoIdBase = 57000, kElementPhotoIdBase = 50000;
inline constexpr int kAircraftCounterIdBase = 40000, kElementCounterIdBase = 35000;

// Image slots, 0 when nothing could be loaded. A leader whose own photo is
// missing shows his nation's picture.
int LoadLeaderPhoto(int leader);
int LoadAircraftPhoto(int aircraft);
int LoadElementPhoto(int element);
// The counter's picture number (callers draw image id number + base), 0 when
// the picture is missing.
int LoadAircraftCounterImage(int aircraft);
int LoadElementCounterImage(int element);

// Forgets every cache and failure (a new data folder; tests).
void ResetImageLoaders();
