/*
 * Counts suppressions rather than flagging them, so nested ones each need their own resume before
 * translation is ready.
 */
#include "engine/translation.h"

namespace {
int gSuppression = 0;
bool gInForce = false;
} // namespace

bool IsTextStreamReady() { return gInForce && gSuppression == 0; }
const char16_t* EngTranslateFormat(const char16_t* english) { return english; }
void EngSuppressTranslation() { ++gSuppression; }
void EngResumeTranslation() {
    if (gSuppression > 0) --gSuppression;
}
