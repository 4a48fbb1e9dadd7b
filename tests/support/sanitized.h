// Whether the tests run in a sanitizer build (AddressSanitizer), which reports a fault itself
// and exits instead of dying by the signal, reserves terabytes of address space for its
// shadow memory (so it cannot start under an address-space limit), and ends the process when
// an allocation fails instead of throwing std::bad_alloc.
#pragma once

namespace tavro_test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace tavro_test
