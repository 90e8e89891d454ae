#include "tests/support/table_digest.h"

#include "platform/sys/digest.h"

uint64_t DigestTableWords(uint64_t h, const void* p, size_t n) {
    return DigestWords(h, p, n);
}
