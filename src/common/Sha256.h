// SHA-256 (FIPS 180-4) of a byte string: a name for content that stays the
// same on every run and every machine (cached cover pictures are named by
// it). Plain C++, no allocation beyond the result; never throws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarlo {

// The 32 bytes of the digest.
std::array<uint8_t, 32> Sha256(std::string_view bytes) noexcept;
// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

} // namespace zarlo
