#pragma once
// ZELTO_ASAN and ZELTO_TSAN are defined when the address or the thread sanitizer is on: g++ says so by macros of its
// own, clang 16 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZELTO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELTO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZELTO_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELTO_TSAN 1
#endif
#endif
