/*
 * Keeps each side's password in a 16-character field of the game state and checks typed text
 * against it. Storing draws a random salt, derives a digest from the text and packs both behind a
 * marker; matching unpacks the field, derives again with the stored salt and compares the digests.
 * A plain-text field that matches is rewritten in packed form on the spot. The two prompting
 * functions only gather the text, hand it on and wipe their buffer.
 */
#include "state/game/pbem.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/text/text_conv.h"
#include "platform/sys/password_hash.h"
#include "state/records/game_tables.h"
#include "state/records/name_tables.h"
#include "state/hooks/ui_hooks.h"

namespace {

constexpr int kSaltBytes = 8;
constexpr int kDigestBytes = 16;
// The field keeps its terminator (a load terminates every text field), so
// the marker and 14 characters of 14 bits carry the 192 bits of salt and digest.
constexpr int kPackedChars = kPasswordChars - 2;
constexpr int kPackedBytes = kSaltBytes + kDigestBytes;
constexpr int kBitsPerChar = 14;
// Added to values 0 to 16383, this gives characters 0x4000 to 0x7FFF: never zero, which would end
// the text early, and never a surrogate.
constexpr char16_t kPackBase = u'\x4000';
// The 14 characters offer 196 bits for 192, so the top 4 bits of the last one stay zero.
static_assert(kPackedBytes * 8 <= kPackedChars * kBitsPerChar);
static_assert(kPasswordMaxChars + 1 == kPasswordChars);

// Null for a number that is not a player side; the callers turn that into a false answer.
char16_t* Field(int side) {
    return (side == 1 || side == 2) ? gGameState.passwords[side] : nullptr;
}

// Stops at the field's end even when no terminator is found.
std::u16string PbemFieldText(const char16_t* field) {
    size_t n = 0;
    while (n < size_t(kPasswordChars) && field[n])
        ++n;
    return std::u16string(field, n);
}

std::u16string SideNameWide(int side) {
    return EngWiden(SideName(side));
}

// Expects room for kSaltBytes at salt and kDigestBytes at digest. On false the digest must not be
// used.
bool Derive(const std::u16string& text, const uint8_t* salt, uint8_t* digest) {
    // The UTF-16LE bytes of the text.
    std::string bytes;
    bytes.reserve(text.size() * 2); // one buffer, so no unwiped copy is left behind by growth
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    const bool ok =
        SysDeriveKey(bytes.data(), bytes.size(), salt, kSaltBytes, kPasswordIterations, digest, kDigestBytes);
    SysWipe(bytes.data(), bytes.size());
    return ok;
}

// Bits run lowest first in both bytes and characters. Character 0 takes byte 0 and the low 6 bits
// of byte 1; character 1 starts at bit 14, which is bit 6 of byte 1.
void Pack(const uint8_t (&bytes)[kPackedBytes], char16_t* out) {
    for (int c = 0; c < kPackedChars; ++c) {
        uint32_t v = 0;
        for (int b = 0; b < kBitsPerChar; ++b) {
            const int bit = c * kBitsPerChar + b;
            if (bit < kPackedBytes * 8 && (bytes[bit / 8] >> (bit % 8) & 1)) v |= 1u << b;
        }
        out[c] = char16_t(kPackBase + v);
    }
}

// The inverse of Pack. A character outside the packed range makes it answer false, with the bytes
// only partly filled.
bool Unpack(const char16_t* in, uint8_t (&bytes)[kPackedBytes]) {
    std::memset(bytes, 0, sizeof bytes);
    for (int c = 0; c < kPackedChars; ++c) {
        if (in[c] < kPackBase || in[c] >= kPackBase + (1u << kBitsPerChar)) return false;
        const uint32_t v = in[c] - kPackBase;
        for (int b = 0; b < kBitsPerChar; ++b) {
            const int bit = c * kBitsPerChar + b;
            if (bit < kPackedBytes * 8 && (v >> b & 1)) bytes[bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    return true;
}

// A copy of typed or stored password text that is wiped when it goes.
struct WipedText_s {
    std::u16string text;
    explicit WipedText_s(std::u16string t) : text(std::move(t)) {}
    // Copying is barred so that the text keeps a single owner, which wipes it.
    WipedText_s(const WipedText_s&) = delete;
    WipedText_s& operator=(const WipedText_s&) = delete;
    ~WipedText_s() { SysWipe(text.data(), text.size() * sizeof(char16_t)); }
};

void StoreText(char16_t* field, const char16_t* text) {
    // Clearing the whole field first removes the tail of a longer earlier text and supplies the
    // terminator.
    std::memset(field, 0, sizeof(char16_t) * kPasswordChars);
    for (int i = 0; i < kPasswordMaxChars && text[i]; ++i)
        field[i] = text[i];
}

} // namespace

bool IsSidePasswordSet(int side) {
    const char16_t* field = Field(side);
    return field && field[0] != 0;
}

bool IsSidePasswordLocked(int side) {
    const char16_t* field = Field(side);
    if (!field || !gGameState.isPbem) return false;
    size_t n = 0;
    while (n < size_t(kPasswordChars) && field[n])
        ++n;
    // A view, not a copy: a legacy field holds the password itself.
    return n > 0 && std::u16string_view(field, n) != kNoPassword;
}

bool StoreSidePassword(int side, const char16_t* text) {
    char16_t* field = Field(side);
    if (!field || !text) return false;
    const WipedText_s held{std::u16string(text)};
    const std::u16string& typed = held.text;
    if (typed.empty()) {
        StoreText(field, kNoPassword);
        return true;
    }
    if (typed.size() > size_t(kPasswordMaxChars) || typed[0] == kPasswordMarker) return false;
    uint8_t packed[kPackedBytes];
    // Salt and digest are made in a local buffer before the field is touched, so a failure leaves
    // the old password standing.
    if (!SysRandomBytes(packed, kSaltBytes) || !Derive(typed, packed, packed + kSaltBytes)) {
        SysWipe(packed, sizeof packed);
        return false;
    }
    std::memset(field, 0, sizeof(char16_t) * kPasswordChars);
    field[0] = kPasswordMarker;
    // Fills characters 1 to 14; character 15 stays zero as the terminator.
    Pack(packed, field + 1);
    SysWipe(packed, sizeof packed);
    return true;
}

bool MatchSidePassword(int side, const char16_t* text) {
    char16_t* field = Field(side);
    if (!field || !text) return false;
    const WipedText_s heldTyped{std::u16string(text)};
    const WipedText_s heldStored{PbemFieldText(field)};
    const std::u16string& typed = heldTyped.text;
    const std::u16string& stored = heldStored.text;
    // An empty answer matches only a side without a password.
    if (typed.empty()) return stored.empty() || stored == kNoPassword;
    if (stored.empty() || stored == kNoPassword) return false; // no password was chosen
    if (field[0] == kPasswordMarker) {
        if (typed.size() > size_t(kPasswordMaxChars)) return false;
        uint8_t packed[kPackedBytes];
        uint8_t digest[kDigestBytes];
        if (!Unpack(field + 1, packed) || !Derive(typed, packed, digest)) return false;
        // The comparison takes the same time wherever the digests differ.
        const bool same = SysConstantTimeEqual(digest, packed + kSaltBytes, kDigestBytes);
        SysWipe(digest, sizeof digest);
        SysWipe(packed, sizeof packed);
        return same;
    }
    // A field from before protection holds the password itself: compare
    // once, then keep only the protected form.
    const bool same = stored.size() == typed.size() &&
                      SysConstantTimeEqual(stored.data(), typed.data(), stored.size() * sizeof(char16_t));
    // The answer does not hang on the rewrite: if that fails, the plain field stays and is
    // converted at a later match.
    if (same) StoreSidePassword(side, text);
    return same;
}

bool SetSidePassword(int side) {
    if (!Field(side)) return false;
    char16_t buffer[kPasswordMaxChars + 1] = {};
    const std::u16string name = SideNameWide(side);
    if (!PromptMaskedText(buffer, kPasswordMaxChars, kSetPasswordPrompt, name.c_str())) return false;
    const bool stored = StoreSidePassword(side, buffer);
    SysWipe(buffer, sizeof buffer);
    return stored;
}

// May write to the game state, since a match can convert the field.
bool CheckSidePassword(int side) {
    if (!Field(side)) return false;
    char16_t buffer[kPasswordMaxChars + 1] = {};
    const std::u16string name = SideNameWide(side);
    if (!PromptMaskedText(buffer, kPasswordMaxChars, kCheckPasswordPrompt, name.c_str())) return false;
    const bool ok = MatchSidePassword(side, buffer);
    SysWipe(buffer, sizeof buffer);
    return ok;
}
