#include "engine/random.h"

#include <cstring>

namespace {

uint32_t gPlainState = 1;

// One step of the plain source: bits 16 to 30 of the new state.
int32_t Draw() {
    gPlainState = gPlainState * 214013u + 2531011u;
    return int32_t((gPlainState >> 16) & 0x7FFF);
}

constexpr int kMtWords = 624;
constexpr int kMtOffset = 397;

uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

uint32_t Twist(uint32_t word, uint32_t successor) {
    uint32_t y = (word & 0x80000000u) | (successor & 0x7FFFFFFFu);
    return (y >> 1) ^ ((successor & 1u) ? 0x9908B0DFu : 0u);
}

} // namespace

int EngRandom(int n) {
    if (n <= 32767) {
        // 64-bit product: a large negative n would overflow 32 bits; every
        // other n gives what the 32-bit form gives.
        int64_t r = Draw();
        return int((int64_t(n) * r) / 32768);
    }
    int64_t r1 = Draw();
    int64_t r2 = Draw();
    int64_t v = r1 * 32768 + r2;
    return int((v * n) / (int64_t(1) << 30));
}

int EngRandom1(int n) {
    if (n == 0) return 0;
    return EngRandom(n) + 1;
}

void EngSeedRandom(uint32_t state) {
    gPlainState = state;
}
uint32_t EngRandomState() {
    return gPlainState;
}

void EngMtInit(EngMt_s* mt) {
    std::memset(mt, 0, sizeof *mt);
    mt->left = -1;
}

void EngMtSeed(EngMt_s* mt, uint32_t seed) {
    uint32_t x = seed | 1u;
    mt->state[0] = x;
    for (int i = 1; i < kMtWords; ++i) {
        x *= 69069u;
        mt->state[i] = x;
    }
    mt->left = 0;
}

uint32_t EngMtNext(EngMt_s* mt) {
    if (mt->left < -1) EngMtSeed(mt, 4357u);
    uint32_t* s = mt->state;
    for (int i = 0; i < kMtWords; ++i) {
        uint32_t successor = s[(i + 1) % kMtWords];
        s[i] = s[(i + kMtOffset) % kMtWords] ^ Twist(s[i], successor);
    }
    mt->left = kMtWords - 1;
    mt->next = 1;
    return Temper(s[0]);
}

uint32_t EngMtBelow(EngMt_s* mt, uint32_t n) {
    uint32_t y;
    // A restored record may hold any left; do not let it wrap.
    if (mt->left != INT32_MIN) --mt->left;
    if (mt->left >= 0 && mt->next < uint32_t(kMtWords))
        y = Temper(mt->state[mt->next++]);
    else
        y = EngMtNext(mt);
    return uint32_t((uint64_t(y) * n) >> 32);
}
