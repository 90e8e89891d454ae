/*
 * Wraps OpenSSL's random, key derivation, compare and wipe calls, refusing lengths that do not fit
 * the int the first two take.
 */
#include "platform/sys/password_hash.h"

#include <climits>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

bool SysRandomBytes(uint8_t* out, size_t n) {
    if (!out || n > size_t(INT_MAX)) return false;
    // Zero bytes succeed without asking the generator; RAND_bytes gives 1 on success alone, so 0
    // and -1 both end as false.
    return n == 0 || RAND_bytes(out, int(n)) == 1;
}

bool SysDeriveKey(const void* password, size_t passwordLen, const uint8_t* salt, size_t saltLen,
                  int iterations, uint8_t* out, size_t outLen) {
    if (!out || !salt || iterations < 1 || passwordLen > size_t(INT_MAX) || saltLen > size_t(INT_MAX) ||
        outLen > size_t(INT_MAX))
        return false;
    static const char kEmpty = 0;
    const char* pass = password ? static_cast<const char*>(password) : &kEmpty;
    return PKCS5_PBKDF2_HMAC(pass, int(passwordLen), salt, int(saltLen), iterations, EVP_sha256(),
                             int(outLen), out) == 1;
}

bool SysConstantTimeEqual(const void* a, const void* b, size_t n) {
    return CRYPTO_memcmp(a, b, n) == 0;
}

void SysWipe(void* p, size_t n) {
    if (p && n) OPENSSL_cleanse(p, n);
}
