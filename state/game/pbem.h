#pragma once
// The side passwords of a play-by-e-mail game. A password is kept only in a
// protected form in GameState_s::passwords: a marker character, then a
// random salt and a slow salted digest of the typed text packed into the
// next 14 characters, then the terminator. The typed text is never stored, shown or logged.
#include <cstdint>

// The first character of a protected field; typed passwords may not begin
// with it (a private-use character that no keyboard gives).
inline constexpr char16_t kPasswordMarker = u'\xE0A5';
inline constexpr char16_t kNoPassword[] = u"no password";
inline constexpr int kPasswordMaxChars = 15;
inline constexpr int kPasswordIterations = 100000;

inline constexpr char16_t kSetPasswordPrompt[] = u"Enter new password for %s player:";
inline constexpr char16_t kCheckPasswordPrompt[] = u"Password for %s player:";

// Asks the side's player for a new password (the prompt starts empty). An
// empty answer stores "no password"; a cancelled one leaves the field alone.
// Answers false when nothing was stored.
bool SetSidePassword(int side);
// Asks for the side's password and checks it. A legacy plain-text field that
// matches is replaced by the protected form.
bool CheckSidePassword(int side);

// The field of a side holds something (a password or "no password").
bool IsSidePasswordSet(int side);
// A side of a play-by-e-mail game whose field holds a password (not empty,
// not "no password"): only its password lets anyone play its turn.
bool IsSidePasswordLocked(int side);
// Stores the protected form of a text into the side's field; false when the
// text is too long, begins with the marker, or no salt could be drawn.
bool StoreSidePassword(int side, const char16_t* text);
// Checks a text against the side's field (see CheckSidePassword).
bool MatchSidePassword(int side, const char16_t* text);
