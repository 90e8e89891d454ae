#include "engine/random.h"

#include <cstring>

namespace {

uint32_t gPlainState = 1;

// One step of the plain source: bits 16 to 30 of the new state.
int32_t Draw() {
    gPlainState = gPlainState * 214013u + 2531011u;
    return int32_t((gPlainState >> 16) & 0x7FFF);
}

constexpr int kMtWords = int(kEngMtWords);
constexpr int kMtOffset = 397;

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
    // The reload in place, in three runs so that no index wraps: words past
    // 226 read partners already reloaded, the last one the new first word.
    constexpr int kSplit = kMtWords - kMtOffset;
    for (int i = 0; i < kSplit; ++i)
        s[i] = s[i + kMtOffset] ^ Twist(s[i], s[i + 1]);
    for (int i = kSplit; i < kMtWords - 1; ++i)
        s[i] = s[i - kSplit] ^ Twist(s[i], s[i + 1]);
    s[kMtWords - 1] = s[kMtOffset - 1] ^ Twist(s[kMtWords - 1], s[0]);
    mt->left = kMtWords - 1;
    mt->next = 1;
    return EngMtTemper(s[0]);
}

