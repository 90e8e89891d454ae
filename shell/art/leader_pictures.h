#pragma once
// Where leader photos live: the file name pattern of a picture number and the
// stand-in picture of each nation, shared by the photo loader and the art
// generator that draws the pictures (which does not link the shell).
#include "state/records/game_codes.h"

inline constexpr const char* kLeaderPhotoFormat = "//Photo//ld%4.4d.bmp";

// The picture number of the nation's stand-in leader photo, 0 none.
constexpr int LeaderFallbackPicture(int nation) {
    switch (nation) {
    case kNationGermany:
        return 1;
    case kNationFinland:
        return 500;
    case kNationItaly:
        return 550;
    case kNationRumania:
        return 600;
    case kNationHungary:
        return 670;
    case kNationSlovakia:
        return 750;
    case kNationSoviet:
        return 800;
    default:
        return 0;
    }
}
