#pragma once
// Password protection for the side passwords: a salted, slow key derivation
// (PBKDF2 with HMAC-SHA256), random salt bytes and a constant-time compare.
#include <cstddef>
#include <cstdint>

// Fills out with n random bytes from the system's generator; false on failure.
bool SysRandomBytes(uint8_t* out, size_t n);
// PBKDF2-HMAC-SHA256 of the password bytes; false on failure.
bool SysDeriveKey(const void* password, size_t passwordLen, const uint8_t* salt, size_t saltLen,
                  int iterations, uint8_t* out, size_t outLen);
// Compares n bytes in a time that does not depend on where they differ.
bool SysConstantTimeEqual(const void* a, const void* b, size_t n);
// Overwrites memory in a way the compiler keeps.
void SysWipe(void* p, size_t n);
