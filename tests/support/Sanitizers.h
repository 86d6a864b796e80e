#pragma once

// Whether the tests run in the build of scripts/sanitize. AddressSanitizer
// reserves terabytes of address space and holds freed memory back for a
// while: an address space limit stops such a program at once, and its
// memory peaks measure the sanitizer, not the program. Tests of those skip
// that part there, saying so.
#if defined(__SANITIZE_ADDRESS__)
#define LVX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LVX_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef LVX_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline constexpr const char *kNoMemoryFiguresUnderAsan =
    "AddressSanitizer reserves terabytes of address space and holds freed memory back: address space limits and "
    "memory peaks say nothing about the program in this build";
