/*
 * Turns a leader, aircraft or ground element id into a loaded picture. The public loaders check
 * the id, take a picture number from the record and pass it to CachedPicture, which calls
 * LoadPicture only while that number's entry is still 0. The caches keep bare slot numbers, so
 * they hold good only while the image table leaves those pictures in place.
 */
#include "shell/art/image_loaders.h"

#include <cstdio>
#include <string>

#include "engine/media/image_table.h"
#include "shell/art/art_layout.h"
#include "shell/art/leader_pictures.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

namespace {

// One cache: the slot loaded for each picture number, or a failure mark.
template <int N> struct PictureCache_s {
    // Must differ from 0, which marks a picture not yet tried; CachedPicture turns it into 0 for
    // its callers.
    static constexpr int32_t kFailed = -1;
    int32_t slot[N] = {};
    bool Holds(int n) const { return n >= 1 && n < N; }
};

PictureCache_s<kLeaderPhotoSlots> gLeaderPhotos;
PictureCache_s<kAircraftPhotoSlots> gAircraftPhotos;
PictureCache_s<kElementPhotoSlots> gElementPhotos;
PictureCache_s<kAircraftCounterSlots> gAircraftCounters;
PictureCache_s<kElementCounterSlots> gElementCounters;

// The format takes one int: 7 in "//Photo//A%4.4d.bmp" gives "//Photo//A0007.bmp". Widening char
// by char suits ASCII names only.
int LoadPicture(const char* format, int n, int id) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    const std::u16string wide(name, name + std::char_traits<char>::length(name));
    return EngLoadImage(wide.c_str(), id, kArtMagenta, 0, false);
}

// The slot of picture n from the cache, loading it on first use; 0 when it
// is missing (then remembered) or outside the cache.
template <int N> int CachedPicture(PictureCache_s<N>& cache, const char* format, int n, int idBase) {
    if (!cache.Holds(n)) return 0;
    int32_t& s = cache.slot[n];
    if (s == 0) {
        const int loaded = LoadPicture(format, n, idBase + n);
        s = loaded > 0 ? loaded : PictureCache_s<N>::kFailed;
    }
    return s > 0 ? s : 0;
}

int PictureNumber(int field, int id) {
    return field != 0 ? field : id;
}

} // namespace

int LoadLeaderPhoto(int leader) {
    if (!IsLeaderId(leader)) return 0;
    const Leader_s& l = LeaderAt(leader);
    const int own =
        CachedPicture(gLeaderPhotos, kLeaderPhotoFormat, PictureNumber(l.photo, leader), kLeaderPhotoIdBase);
    if (own > 0) return own;
    // Goes through the same cache, so leaders of one nation share one loaded picture. A nation
    // without one gives 0, which Holds refuses.
    return CachedPicture(gLeaderPhotos, kLeaderPhotoFormat, LeaderFallbackPicture(l.nat), kLeaderPhotoIdBase);
}

int LoadAircraftPhoto(int aircraft) {
    if (!IsAircraftId(aircraft)) return 0;
    return CachedPicture(gAircraftPhotos, "//Photo//A%4.4d.bmp",
                         PictureNumber(AircraftAt(aircraft).photo, aircraft), kAircraftPhotoIdBase);
}

int LoadElementPhoto(int element) {
    if (!IsGroundElemId(element)) return 0;
    return CachedPicture(gElementPhotos, "//Photo//GP%4.4d.bmp",
                         PictureNumber(GroundElemAt(element).photo, element), kElementPhotoIdBase);
}

int LoadAircraftCounterImage(int aircraft) {
    if (!IsAircraftId(aircraft)) return 0;
    const int n = PictureNumber(AircraftAt(aircraft).sym, aircraft);
    // The slot only tells whether the load worked. With sym 0, aircraft 37 answers 37, drawn as
    // image 40037.
    return CachedPicture(gAircraftCounters, "//Units//A%4.4d.tga", n, kAircraftCounterIdBase) > 0 ? n : 0;
}

int LoadElementCounterImage(int element) {
    if (!IsGroundElemId(element)) return 0;
    const int n = PictureNumber(GroundElemAt(element).sym, element);
    return CachedPicture(gElementCounters, "//Units//G%4.4d.tga", n, kElementCounterIdBase) > 0 ? n : 0;
}

// Zeroed entries count as untried, so the next request loads again; the images themselves are not
// freed here.
void ResetImageLoaders() {
    gLeaderPhotos = {};
    gAircraftPhotos = {};
    gElementPhotos = {};
    gAircraftCounters = {};
    gElementCounters = {};
}
