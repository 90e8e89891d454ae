#pragma once
// The saved bytes of a random stream, as a game file holds them, for the
// tests that fingerprint, compare or put back the streams. The bytes are in
// one buffer kept from call to call (a fresh buffer of a stream's size would
// fault in every page of it each time): they hold until the next call.
#include <cstdint>
#include <span>

class TevUnitRandoms_c;

std::span<const uint8_t> SavedStreamBytes(TevUnitRandoms_c& stream);
// The same for the stream of key; empty when there is none.
std::span<const uint8_t> SavedStreamBytes(int key);
