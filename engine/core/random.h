#pragma once
#include <cstddef>
#include <cstdint>

// The engine's random numbers.
//
// The plain generator serves every choice that is not tied to a saved stream.
// It starts from state 1 at every start of the program, so the same calls in
// the same order give the same numbers.
// The plain generator's state; set and read through EngSeedRandom and
// EngRandomState.
extern uint32_t gEngPlainState;

// One step of the plain source: bits 16 to 30 of the new state.
inline int32_t EngPlainDraw() {
    gEngPlainState = gEngPlainState * 214013u + 2531011u;
    return int32_t((gEngPlainState >> 16) & 0x7FFF);
}

// 0..n-1 for n >= 1; 0 for n = 0. Up to 32767 it takes one draw, above two.
// A negative n takes one draw and answers n+1..0. Inline: the air mission
// passes draw for every air group in every pass.
inline int EngRandom(int n) {
    if (n <= 32767) {
        // 64-bit product: a large negative n would overflow 32 bits; every
        // other n gives what the 32-bit form gives.
        const int64_t r = EngPlainDraw();
        return int((int64_t(n) * r) / 32768);
    }
    const int64_t r1 = EngPlainDraw();
    const int64_t r2 = EngPlainDraw();
    const int64_t v = r1 * 32768 + r2;
    return int((v * n) / (int64_t(1) << 30));
}
// 1..n for n >= 1; 0 for n = 0 without a draw.
int EngRandom1(int n);
// Test seam: restart the plain generator from a state (1 is the start).
void EngSeedRandom(uint32_t state);
uint32_t EngRandomState();

// A Mersenne Twister (MT19937) record whose state is saved and restored word
// for word by its owner.
constexpr uint32_t kEngMtWords = 624;
struct EngMt_s {
    uint32_t state[kEngMtWords];
    uint32_t spare;
    uint32_t next; // index of the next state word to temper
    int32_t left;  // tempered words left before the next reload; -1 never seeded
};
static_assert(sizeof(EngMt_s) == 627 * 4);
static_assert(offsetof(EngMt_s, state) == 0);
static_assert(offsetof(EngMt_s, spare) == 624 * 4);
static_assert(offsetof(EngMt_s, next) == 625 * 4);
static_assert(offsetof(EngMt_s, left) == 626 * 4);

void EngMtInit(EngMt_s* mt);
void EngMtSeed(EngMt_s* mt, uint32_t seed);
// Reloads the state (seeding a never-seeded record with 4357 first) and
// answers the first tempered word; EngMtBelow calls it when it runs out.
uint32_t EngMtNext(EngMt_s* mt);

// The tempering of one state word.
inline uint32_t EngMtTemper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// 0..n-1 (0 for n = 0, which still uses up a word). Inline: the saved unit
// streams draw hundreds of thousands of words in one battle.
inline uint32_t EngMtBelow(EngMt_s* mt, uint32_t n) {
    uint32_t y;
    // A restored record may hold any left; do not let it wrap.
    if (mt->left != INT32_MIN) --mt->left;
    if (mt->left >= 0 && mt->next < kEngMtWords)
        y = EngMtTemper(mt->state[mt->next++]);
    else
        y = EngMtNext(mt);
    return uint32_t((uint64_t(y) * n) >> 32);
}
