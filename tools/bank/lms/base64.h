#pragma once
// Base64 (RFC 4648), as the learning platforms embed files in their XML.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trenazher::bank {

// The standard alphabet with padding, in lines of 76 characters.
std::string encodeBase64(std::span<const std::uint8_t> bytes);

// Blanks and line breaks anywhere are skipped; anything else outside the alphabet, or a wrong
// amount of padding, gives nothing.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace trenazher::bank
