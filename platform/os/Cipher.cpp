/*
 * Shared input checks for the cipher implementations: strict Base64 form, key and IV sizes, and
 * whole blocks. Each returns an empty Status when the input passes, or an error giving the
 * offending size, character or offset. Empty text and empty cipher text both pass.
 */
#include "platform/os/Cipher.h"

#include <cstdio>

namespace Engine {
namespace {

std::string DescribeChar(char c) {
  // Unsigned, so that bytes from 0x80 up print as two hex digits and not as a sign-extended value.
  auto u = static_cast<unsigned char>(c);
  char buf[16];
  if (u >= 0x21 && u < 0x7f)
    std::snprintf(buf, sizeof buf, "'%c'", c);
  else
    std::snprintf(buf, sizeof buf, "byte 0x%02X", u);
  return buf;
}

}  // namespace

Status Cipher::IsCanonicalBase64(std::string_view text) {
  const std::size_t n = text.size();
  if (n % 4 != 0) return Error{"invalid Base64: length " + std::to_string(n) + " is not a multiple of 4"};
  // At most two "=" count as padding; one any earlier is checked as data below and fails, having
  // no Base64 value.
  const std::size_t pad = Base64Padding(text);
  for (std::size_t i = 0; i < n - pad; ++i) {
    if (Base64Value(text[i]) < 0)
      return Error{"invalid Base64: " + DescribeChar(text[i]) + " at offset " + std::to_string(i)};
  }
  if (pad > 0) {
    // With one "=" the last data character carries 2 unused bits, with two
    // it carries 4; canonical text has them all zero.
    int last = Base64Value(text[n - pad - 1]);
    // In "QQ==" the last Q is 16, whose low 4 bits are zero, so it passes; in "QR==" R is 17,
    // which leaves a bit set and fails at offset 1.
    int unused = pad == 1 ? 0x03 : 0x0F;
    if (last & unused) return Error{"invalid Base64: non-zero padding bits at offset " + std::to_string(n - pad - 1)};
  }
  return {};
}

std::size_t Cipher::Base64Padding(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0 || text[n - 1] != '=') return 0;
  return n >= 2 && text[n - 2] == '=' ? 2 : 1;
}

Status Cipher::CheckKeyAndIv(std::string_view key, std::string_view iv) {
  if (key.size() != kKeySize) return Error{"AES-256 key must be 32 bytes, not " + std::to_string(key.size())};
  if (iv.size() != kBlockSize)
    return Error{"AES initialization vector must be 16 bytes, not " + std::to_string(iv.size())};
  return {};
}

Status Cipher::CheckWholeBlocks(std::string_view cipherText) {
  if (cipherText.size() % kBlockSize == 0) return {};
  return Error{"cipher text of " + std::to_string(cipherText.size()) +
               " bytes is not a whole number of 16-byte blocks"};
}

}  // namespace Engine
