#pragma once
// ORVANE_ADDRESS_SANITIZER is 1 in a build with the address sanitizer (clang
// or g++), 0 otherwise; the sanitizer's interface is included either way (its
// poisoning macros do nothing without the sanitizer).
#include <sanitizer/asan_interface.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ORVANE_ADDRESS_SANITIZER
#define ORVANE_ADDRESS_SANITIZER 0
#endif
