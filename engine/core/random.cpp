#include "engine/core/random.h"

#include <cstring>

// It starts from 1 at every start of the program.
uint32_t gEngPlainState = 1;

namespace {

constexpr int kMtWords = int(kEngMtWords);
constexpr int kMtOffset = 397;

uint32_t Twist(uint32_t word, uint32_t successor) {
    uint32_t y = (word & 0x80000000u) | (successor & 0x7FFFFFFFu);
    return (y >> 1) ^ ((successor & 1u) ? 0x9908B0DFu : 0u);
}

} // namespace

int EngRandom1(int n) {
    if (n == 0) return 0;
    return EngRandom(n) + 1;
}

void EngSeedRandom(uint32_t state) {
    gEngPlainState = state;
}
uint32_t EngRandomState() {
    return gEngPlainState;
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
