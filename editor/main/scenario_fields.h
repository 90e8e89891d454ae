#pragma once
// The scenario settings the game state keeps in its editor words, by the
// names the editor uses: the score modifiers (Axis, Soviet), the pilot
// quality by side (40 to 90) and the disabled men of each side, which sit in
// the first eight bytes after the disabled men by nation.
#include <cstdint>
#include <cstring>

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"

inline int16_t (&ScoreMods())[2] {
    return gGameState.editor_331668;
}

inline int32_t (&PilotQualities())[3] {
    return gGameState.editor_341864;
}

inline int32_t DisabledMenOfSide(int side) {
    int32_t v = 0;
    std::memcpy(&v, gGameState.reserved_340496 + (side == kSideSoviet ? 4 : 0), sizeof v);
    return v;
}

inline void SetDisabledMenOfSide(int side, int32_t v) {
    std::memcpy(gGameState.reserved_340496 + (side == kSideSoviet ? 4 : 0), &v, sizeof v);
}
