/*
 * Turns byte strings into digests, derived keys, AES-CBC text and Base64, and keeps no data from
 * one call to the next. Hashing is layered: Sha1State cuts input into 64-byte blocks for a
 * compression function picked once by CPUID, HmacKey holds two such states already fed with the
 * padded key, and Pbkdf2HmacSha1 iterates over copies of them. The AES calls check their sizes
 * first, expand the key once into an Aes256, then chain 16-byte blocks through it. Base64 stands
 * apart and shares nothing with the rest.
 */
#include "platform/os/CipherPortable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Set just where cpuid.h, the intrinsics and the target attribute are all available; elsewhere
// CompressPortable is the one form built.
#define SLIME_SHA_INSTRUCTIONS 1
#endif

namespace Engine {
namespace {

// ---- SHA-1 (FIPS 180-4) ----------------------------------------------------

std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The 80 rounds, in their four kinds of twenty, five at a time: each
// round's new value takes the place of the oldest, so nothing is moved.
void CompressPortable(std::uint32_t h[5], const unsigned char* block) {
  std::uint32_t w[80];
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  // Each word mixes four earlier ones, so the order is fixed: w[16] comes from w[13], w[8], w[2]
  // and w[0].
  for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  auto ch = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
  auto parity = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
  auto maj = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (x & z) | (y & z); };
  // Works on a to e by reference, so the four calls below continue one another. Five rounds bring
  // each variable back to its first role, and 20 is a multiple of 5, so every call starts with a
  // as the newest value.
  auto twenty = [&](int from, auto f, std::uint32_t k) {
    // v is the newest value and t the oldest, which is overwritten with the new one. x is rotated
    // only after f has read it: after the first round e holds the newest value and b its rotated
    // self.
    auto round = [&](std::uint32_t v, std::uint32_t& x, std::uint32_t y, std::uint32_t z, std::uint32_t& t,
                     int i) {
      t += Rotl(v, 5) + f(x, y, z) + k + w[i];
      x = Rotl(x, 30);
    };
    for (int i = from; i < from + 20; i += 5) {
      round(a, b, c, d, e, i);
      round(e, a, b, c, d, i + 1);
      round(d, e, a, b, c, i + 2);
      round(c, d, e, a, b, i + 3);
      round(b, c, d, e, a, i + 4);
    }
  };
  twenty(0, ch, 0x5A827999);
  twenty(20, parity, 0x6ED9EBA1);
  twenty(40, maj, 0x8F1BBCDC);
  twenty(60, parity, 0xCA62C1D6);
  // The block's result is added to the incoming state, which chains one block to the next.
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

#ifdef SLIME_SHA_INSTRUCTIONS
// Lets these functions alone use the extra instructions while the rest is built for any x86-64, so
// they may run only after ProcessorHasSha() has said yes.
#define SLIME_SHA_TARGET __attribute__((target("sha,ssse3,sse4.1")))

// Four rounds of the 80 with the processor's SHA instructions: group G
// (rounds 4G to 4G+3) takes its words from w[G % 4] and, while they run,
// moves the schedule on for the groups after it (sha1msg1 three groups
// ahead, the exclusive or two ahead, sha1msg2 one ahead).
template <int G>
SLIME_SHA_TARGET inline void ShaGroup(__m128i w[4], __m128i& abcd, __m128i& previous, __m128i& e0) {
  // sha1nexte rotates the top lane of `previous`, the a of four rounds ago, into this group's e
  // and adds the words. Group 0 has no earlier a, so it adds h[4] as it is. This must precede the
  // update of `previous`.
  const __m128i e = G == 0 ? _mm_add_epi32(e0, w[0]) : _mm_sha1nexte_epu32(previous, w[G % 4]);
  previous = abcd;
  // Completes the next group's words before anything needs them: at G = 3, w[0] turns into words
  // 16 to 19. The bounds on G here and below stop the schedule at group 19, the last.
  if constexpr (G >= 3 && G <= 18) w[(G + 1) % 4] = _mm_sha1msg2_epu32(w[(G + 1) % 4], w[G % 4]);
  // G / 5 selects the round function and constant: groups 0 to 4 are rounds 0 to 19, group 5 opens
  // the second twenty.
  abcd = _mm_sha1rnds4_epu32(abcd, e, G / 5);
  if constexpr (G >= 1 && G <= 16) w[(G - 1) % 4] = _mm_sha1msg1_epu32(w[(G - 1) % 4], w[G % 4]);
  if constexpr (G >= 2 && G <= 17) w[(G - 2) % 4] = _mm_xor_si128(w[(G - 2) % 4], w[G % 4]);
}

// A fold over the comma operator runs left to right, which the groups need, as each uses what the
// one before left in w, abcd and previous.
template <int... G>
SLIME_SHA_TARGET inline void ShaGroups(std::integer_sequence<int, G...>, __m128i w[4], __m128i& abcd,
                                       __m128i& previous, __m128i& e0) {
  (ShaGroup<G>(w, abcd, previous, e0), ...);
}

SLIME_SHA_TARGET void CompressWithShaInstructions(std::uint32_t h[5], const unsigned char* block) {
  // Reverses all 16 bytes, which reads the words as big-endian and puts the first one in the
  // highest lane, where the SHA instructions expect it.
  const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
  // 0x1B reverses the four words, so h[0] sits in the top lane; the same shuffle restores the
  // order when storing.
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(h[4]), 0, 0, 0);
  const __m128i abcdBefore = abcd, eBefore = e0;
  __m128i w[4];
  for (int i = 0; i < 4; ++i)
    w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)), bigEndian);
  __m128i previous = abcd;
  ShaGroups(std::make_integer_sequence<int, 20>{}, w, abcd, previous, e0);
  // Rotates the last group's starting a into the final e and adds the saved h[4], doing the
  // closing addition for e in one step.
  e0 = _mm_sha1nexte_epu32(previous, eBefore);
  abcd = _mm_add_epi32(abcd, abcdBefore);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(abcd, 0x1B));
  h[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

// CPUID: SHA (leaf 7, EBX bit 29), SSSE3 and SSE4.1 (leaf 1, ECX bits 9 and 19).
bool ProcessorHasSha() {
  // The lookups return 0 when the processor lacks the leaf, which counts as having no SHA
  // instructions.
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 9)) || !(c & (1u << 19))) return false;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  return (b & (1u << 29)) != 0;
}
#endif

using CompressFunction = void (*)(std::uint32_t[5], const unsigned char*);

// Chosen once per process, from what the processor offers.
CompressFunction CompressBlock() {
#ifdef SLIME_SHA_INSTRUCTIONS
  // A static local is initialised once even when several threads arrive together, so the later
  // calls just return the pointer.
  static const CompressFunction chosen = ProcessorHasSha() ? CompressWithShaInstructions : CompressPortable;
  return chosen;
#else
  return CompressPortable;
#endif
}


// A running SHA-1. Between calls used_ is below kBlock, buffer_ holds the bytes not yet compressed
// and length_ counts everything fed. A plain copy is an independent continuation, which HmacKey
// relies on.
class Sha1State {
public:
  static constexpr std::size_t kBlock = 64, kDigest = 20;

  void Update(const unsigned char* p, std::size_t n) {
    length_ += n;
    // Fills up a partial block first: with 60 bytes waiting and 10 arriving, 4 complete the block
    // and 6 go on to the buffer below.
    if (used_ > 0) {
      std::size_t take = std::min(n, kBlock - used_);
      std::memcpy(buffer_ + used_, p, take);
      used_ += take;
      p += take;
      n -= take;
      // Without this return the code below would set used_ to the 0 bytes left over and forget the
      // ones just buffered.
      if (used_ < kBlock) return;
      Compress(h_, buffer_);
      used_ = 0;
    }
    for (; n >= kBlock; p += kBlock, n -= kBlock) Compress(h_, p);
    std::memcpy(buffer_, p, n);
    used_ = n;
  }
  void Update(std::string_view s) { Update(reinterpret_cast<const unsigned char*>(s.data()), s.size()); }

  // The digest of everything fed so far; the state is used up.
  void Final(unsigned char out[kDigest]) {
    const std::uint64_t bits = length_ * 8;
    buffer_[used_++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte message still fits with its 0x80 marker in one
    // block; at 56 bytes the marker makes used_ 57, so a second block carries the length.
    if (used_ > kBlock - 8) {
      std::memset(buffer_ + used_, 0, kBlock - used_);
      Compress(h_, buffer_);
      used_ = 0;
    }
    std::memset(buffer_ + used_, 0, kBlock - 8 - used_);
    PutLength(buffer_, bits);
    Compress(h_, buffer_);
    PutDigest(h_, out);
  }

  // The digest of what was fed so far (whole blocks only) followed by the 20
  // bytes of `message`, which may be `out`: one compression, and the state is
  // kept. HMAC's inner and outer steps over PBKDF2's 20-byte blocks.
  void DigestWith20(const unsigned char message[kDigest], unsigned char out[kDigest]) const {
    unsigned char block[kBlock] = {};
    std::memcpy(block, message, kDigest);
    block[kDigest] = 0x80;
    // 20 bytes, the marker and the length fit one block. After HMAC's 64-byte pad the length is
    // (64 + 20) * 8 = 672 bits. Bytes waiting in buffer_ would be ignored, hence the whole-block
    // rule.
    PutLength(block, (length_ + kDigest) * 8);
    std::uint32_t h[5];
    // Works on a copy so that the state can serve again; `message` was copied before `out` is
    // written, so the two may overlap.
    std::memcpy(h, h_, sizeof h);
    Compress(h, block);
    PutDigest(h, out);
  }

private:
  static void PutLength(unsigned char block[kBlock], std::uint64_t bits) {
    // Most significant byte first: 672 is 0x02A0, so the block ends in 02 A0.
    for (int i = 0; i < 8; ++i) block[kBlock - 8 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  }
  static void PutDigest(const std::uint32_t h[5], unsigned char out[kDigest]) {
    for (int i = 0; i < 5; ++i)
      for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<unsigned char>(h[i] >> (24 - 8 * b));
  }

  static void Compress(std::uint32_t h[5], const unsigned char* block) { CompressBlock()(h, block); }

  std::uint32_t h_[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::uint64_t length_ = 0;
  unsigned char buffer_[kBlock] = {};
  std::size_t used_ = 0;
};

// HMAC-SHA1 (RFC 2104) with the padded key already hashed into two states,
// so that PBKDF2's many short messages cost two compressions each.
class HmacKey {
public:
  explicit HmacKey(std::string_view key) {
    unsigned char k[Sha1State::kBlock] = {};
    // A key over 64 bytes is replaced by its 20-byte digest; one of exactly 64 is used as it is.
    // The rest of k stays zero.
    if (key.size() > Sha1State::kBlock) {
      Sha1State s;
      s.Update(key);
      s.Final(k);
    } else {
      std::memcpy(k, key.data(), key.size());
    }
    unsigned char pad[Sha1State::kBlock];
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = k[i] ^ 0x36;
    // Each pad is one full block, so both states end with an empty buffer, as DigestWith20
    // requires.
    inner_.Update(pad, sizeof pad);
    for (std::size_t i = 0; i < sizeof pad; ++i) pad[i] = k[i] ^ 0x5C;
    outer_.Update(pad, sizeof pad);
  }

  // The MAC of a 20-byte message (which may be `out`): PBKDF2's iterations.
  void Mac20(const unsigned char message[Sha1State::kDigest], unsigned char out[Sha1State::kDigest]) const {
    unsigned char digest[Sha1State::kDigest];
    inner_.DigestWith20(message, digest);
    outer_.DigestWith20(digest, out);
  }

  // For messages of any length. Copies both states, so the key stays ready for the next message.
  void Mac(const unsigned char* message, std::size_t n, unsigned char out[Sha1State::kDigest]) const {
    Sha1State in = inner_;
    in.Update(message, n);
    unsigned char digest[Sha1State::kDigest];
    in.Final(digest);
    Sha1State o = outer_;
    o.Update(digest, sizeof digest);
    o.Final(out);
  }

private:
  Sha1State inner_, outer_;
};

// ---- AES-256 (FIPS 197) ----------------------------------------------------

constexpr unsigned char XTime(unsigned char x) { return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

struct SBoxes {
  std::array<unsigned char, 256> forward{}, inverse{};
};

// The S-box from its definition: the multiplicative inverse in GF(2^8)
// followed by the affine map, with 3 as the generator for the inverses.
constexpr SBoxes MakeSBoxes() {
  // exp[i] is 3 to the power i and log its reverse. The 255 powers reach every non-zero byte; zero
  // has no logarithm, so it is handled apart below.
  std::array<unsigned char, 256> exp{}, log{};
  unsigned char x = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = x;
    log[x] = static_cast<unsigned char>(i);
    x = static_cast<unsigned char>(x ^ XTime(x));  // x * 3
  }
  SBoxes s;
  for (int v = 0; v < 256; ++v) {
    // The inverse of 3^n is 3^(255 - n). The remainder matters for v = 1, whose log is 0: it picks
    // exp[0] = 1 instead of the unfilled exp[255].
    unsigned char inv = v == 0 ? 0 : exp[(255 - log[v]) % 255];
    unsigned char r = inv;
    // Adds the inverse rotated left by 1 to 4 bits. For v = 1 this gives 0x1F, and with 0x63 the
    // entry 0x7C.
    for (int k = 1; k <= 4; ++k) r ^= static_cast<unsigned char>((inv << k) | (inv >> (8 - k)));
    r ^= 0x63;
    s.forward[v] = r;
    s.inverse[r] = static_cast<unsigned char>(v);
  }
  return s;
}

// Computed by the compiler, so the tables cost nothing at start.
constexpr SBoxes kSBoxes = MakeSBoxes();
static_assert(kSBoxes.forward[0x00] == 0x63 && kSBoxes.forward[0x53] == 0xED && kSBoxes.inverse[0x63] == 0x00);

constexpr int kRounds = 14;
using Block = std::array<unsigned char, 16>;

// Holds the expanded key and changes one block in place. The constructor reads 32 bytes without a
// size check, so callers run CheckKeyAndIv first.
class Aes256 {
public:
  explicit Aes256(const unsigned char* key) {
    std::memcpy(roundKeys_, key, 32);
    unsigned char rcon = 1;
    // Fills words 8 to 59, each from the word before and the word eight back; the first eight are
    // the key itself.
    for (int i = 8; i < 4 * (kRounds + 1); ++i) {
      unsigned char t[4];
      std::memcpy(t, roundKeys_ + 4 * (i - 1), 4);
      if (i % 8 == 0) {
        // Saved because t[0] is overwritten before the rotation brings it round to t[3].
        unsigned char first = t[0];
        t[0] = static_cast<unsigned char>(kSBoxes.forward[t[1]] ^ rcon);
        t[1] = kSBoxes.forward[t[2]];
        t[2] = kSBoxes.forward[t[3]];
        t[3] = kSBoxes.forward[first];
        rcon = XTime(rcon);
      } else if (i % 8 == 4) {
        // A 256-bit key also substitutes halfway, at words 12, 20 and so on, without rotation or
        // round constant.
        for (auto& b : t) b = kSBoxes.forward[b];
      }
      for (int b = 0; b < 4; ++b) roundKeys_[4 * i + b] = roundKeys_[4 * (i - 8) + b] ^ t[b];
    }
  }

  void Encrypt(Block& s) const {
    AddRoundKey(s, 0);
    for (int round = 1; round <= kRounds; ++round) {
      for (auto& b : s) b = kSBoxes.forward[b];
      ShiftRows(s);
      // The last round leaves out the mixing, and Decrypt therefore starts without undoing one.
      if (round != kRounds) MixColumns(s);
      AddRoundKey(s, round);
    }
  }

  // Undoes Encrypt step by step from the end. The round key comes off before InvMixColumns because
  // Encrypt adds it after mixing; at round 0 no mixing came before the key.
  void Decrypt(Block& s) const {
    AddRoundKey(s, kRounds);
    for (int round = kRounds - 1; round >= 0; --round) {
      InvShiftRows(s);
      for (auto& b : s) b = kSBoxes.inverse[b];
      AddRoundKey(s, round);
      if (round != 0) InvMixColumns(s);
    }
  }

private:
  // The state is column-major: byte 4 * c + r is row r of column c.
  void AddRoundKey(Block& s, int round) const {
    for (int i = 0; i < 16; ++i) s[i] ^= roundKeys_[16 * round + i];
  }
  static void ShiftRows(Block& s) {
    // Reads from a copy, since sources are overwritten on the way: s[1] takes t[5], and s[13]
    // wraps round to t[1].
    Block t = s;
    for (int c = 0; c < 4; ++c)
      for (int r = 1; r < 4; ++r) s[4 * c + r] = t[4 * ((c + r) % 4) + r];
  }
  static void InvShiftRows(Block& s) {
    Block t = s;
    for (int c = 0; c < 4; ++c)
      for (int r = 1; r < 4; ++r) s[4 * ((c + r) % 4) + r] = t[4 * c + r];
  }
  static void MixColumns(Block& s) {
    for (int c = 0; c < 4; ++c) {
      unsigned char* col = &s[4 * c];
      unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
      // With the sum of all four bytes, col[0] becomes 2*a0 ^ 3*a1 ^ a2 ^ a3 at the cost of one
      // doubling; the other bytes follow in a cycle.
      unsigned char all = a0 ^ a1 ^ a2 ^ a3;
      col[0] ^= all ^ XTime(a0 ^ a1);
      col[1] ^= all ^ XTime(a1 ^ a2);
      col[2] ^= all ^ XTime(a2 ^ a3);
      col[3] ^= all ^ XTime(a3 ^ a0);
    }
  }
  // The inverse matrix (14, 11, 13, 9) is the forward one (2, 3, 1, 1)
  // times (5, 0, 4, 0): a column first gets 4 * (a0 ^ a2) added to its even
  // bytes and 4 * (a1 ^ a3) to its odd ones, then is mixed forward. Two
  // doublings instead of a multiplication loop per byte, and no branch on
  // the data.
  static void InvMixColumns(Block& s) {
    for (int c = 0; c < 4; ++c) {
      unsigned char* col = &s[4 * c];
      unsigned char u = XTime(XTime(col[0] ^ col[2])), v = XTime(XTime(col[1] ^ col[3]));
      col[0] ^= u;
      col[1] ^= v;
      col[2] ^= u;
      col[3] ^= v;
    }
    MixColumns(s);
  }

  unsigned char roundKeys_[16 * (kRounds + 1)];
};

const unsigned char* U8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

const PortableCipher& PortableCipher::Instance() {
  static const PortableCipher cipher;
  return cipher;
}

bool PortableCipher::HasShaInstructions() {
#ifdef SLIME_SHA_INSTRUCTIONS
  // Compares with the function really chosen, so the answer matches what the digests use.
  return CompressBlock() == CompressWithShaInstructions;
#else
  return false;
#endif
}

void PortableCipher::Sha1BlockPortable(std::uint32_t state[5], const unsigned char block[64]) {
  CompressPortable(state, block);
}

void PortableCipher::Sha1BlockWithShaInstructions(std::uint32_t state[5], const unsigned char block[64]) {
#ifdef SLIME_SHA_INSTRUCTIONS
  // The check keeps a processor without these instructions from meeting an illegal one.
  if (HasShaInstructions()) return CompressWithShaInstructions(state, block);
#endif
  CompressPortable(state, block);
}

// Returns 20 raw bytes, not hexadecimal text.
std::string PortableCipher::Sha1(std::string_view data) {
  Sha1State s;
  s.Update(data);
  unsigned char out[Sha1State::kDigest];
  s.Final(out);
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::string PortableCipher::HmacSha1(std::string_view key, std::string_view message) {
  unsigned char out[Sha1State::kDigest];
  HmacKey(key).Mac(U8(message), message.size(), out);
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

// RFC 2898 section 5.2: block i is U1 ^ U2 ^ ... ^ Uc with U1 = PRF(P, S || i)
// and Uj = PRF(P, Uj-1).
Result<std::string> PortableCipher::Pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                                   int iterations, std::size_t length) const {
  if (iterations < 1) return Error{"PBKDF2 needs at least one iteration"};
  std::string key;
  // The password is hashed into the two states once here, not again for each iteration.
  const HmacKey prf(password);
  std::string first(salt);
  first.append(4, '\0');
  key.reserve(length);
  // Block numbers start at 1, as the standard asks. For 32 bytes two blocks run, giving 20 bytes
  // and then 12; a length of 0 gives an empty key.
  for (std::uint32_t block = 1; key.size() < length; ++block) {
    for (int b = 0; b < 4; ++b) first[salt.size() + b] = static_cast<char>(block >> (24 - 8 * b));
    unsigned char u[Sha1State::kDigest], t[Sha1State::kDigest];
    prf.Mac(U8(first), first.size(), u);
    std::memcpy(t, u, sizeof t);
    // Starts at 1 because U1 is done already. 1000 iterations for 32 bytes cost 2 * 999 * 2 = 3996
    // compressions here.
    for (int j = 1; j < iterations; ++j) {
      prf.Mac20(u, u);
      for (std::size_t k = 0; k < sizeof t; ++k) t[k] ^= u[k];
    }
    key.append(reinterpret_cast<const char*>(t), std::min(sizeof t, length - key.size()));
  }
  return key;
}

Result<std::string> PortableCipher::AesCbcEncrypt(std::string_view key, std::string_view iv,
                                                  std::string_view plain) const {
  // Must come first: the key expansion and the copy of the IV read fixed sizes.
  if (Status sizes = CheckKeyAndIv(key, iv); !sizes) return sizes.error();
  const Aes256 aes(U8(key));
  std::string cipherText;
  // Holds the IV, then each ciphertext block in turn, to be combined with the next plaintext
  // block.
  Block chain;
  std::memcpy(chain.data(), iv.data(), kBlockSize);
  // Rounds up to whole blocks: 20 bytes become 32, 16 stay 16, none stay none. The true length is
  // not stored, so decrypting returns the zero fill too.
  cipherText.resize((plain.size() + kBlockSize - 1) / kBlockSize * kBlockSize);
  for (std::size_t at = 0; at < cipherText.size(); at += kBlockSize) {
    // The last block is zero-filled past the end of the plaintext.
    for (std::size_t i = 0; i < kBlockSize; ++i)
      chain[i] ^= at + i < plain.size() ? static_cast<unsigned char>(plain[at + i]) : 0;
    aes.Encrypt(chain);
    std::memcpy(cipherText.data() + at, chain.data(), kBlockSize);
  }
  return cipherText;
}

Result<std::string> PortableCipher::AesCbcDecrypt(std::string_view key, std::string_view iv,
                                                  std::string_view cipherText) const {
  if (Status sizes = CheckKeyAndIv(key, iv); !sizes) return sizes.error();
  // The loop copies whole blocks, so a partial one at the end would be read past its end.
  if (Status blocks = CheckWholeBlocks(cipherText); !blocks) return blocks.error();
  const Aes256 aes(U8(key));
  std::string plain;
  Block previous, block;
  std::memcpy(previous.data(), iv.data(), kBlockSize);
  plain.resize(cipherText.size());
  for (std::size_t at = 0; at < cipherText.size(); at += kBlockSize) {
    std::memcpy(block.data(), cipherText.data() + at, kBlockSize);
    // Decrypt overwrites `block`, but its ciphertext is still needed to unchain the following one.
    Block next = block;
    aes.Decrypt(block);
    for (std::size_t i = 0; i < kBlockSize; ++i) plain[at + i] = static_cast<char>(block[i] ^ previous[i]);
    previous = next;
  }
  return plain;
}

std::string PortableCipher::Base64Encode(std::string_view bytes) const {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const unsigned char* p = U8(bytes);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make four 6-bit indexes: 61 62 63 in hexadecimal gives 24, 22, 9 and 35.
    std::uint32_t v = (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
    out += kBase64Alphabet[v >> 18];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += kBase64Alphabet[(v >> 6) & 63];
    out += kBase64Alphabet[v & 63];
  }
  // One byte left gives two characters and "==", two give three and "="; the unused low bits are
  // zero.
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    std::uint32_t v = std::uint32_t{p[i]} << 16;
    if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
    out += kBase64Alphabet[v >> 18];
    out += kBase64Alphabet[(v >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> PortableCipher::Base64Decode(std::string_view text) const {
  // Must pass before the loop, which reads four characters at a time without checking the end.
  if (Status canonical = IsCanonicalBase64(text); !canonical) return canonical.error();
  const std::size_t pad = Base64Padding(text);
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int c = Base64Value(text[i + k]);
      v = (v << 6) | static_cast<std::uint32_t>(c < 0 ? 0 : c);  // '=' counts as zero bits
    }
    bytes += static_cast<char>(v >> 16);
    bytes += static_cast<char>((v >> 8) & 0xFF);
    bytes += static_cast<char>(v & 0xFF);
  }
  // Every group added three bytes, so the padded ones come off here: "YQ==" decodes to 61 00 00
  // and keeps just 61.
  bytes.resize(bytes.size() - pad);
  return bytes;
}

// The cipher of every build, native and web: saved files are the same bytes
// everywhere, and the program's start maps no cipher library.
const Cipher& Cipher::Default() { return PortableCipher::Instance(); }

}  // namespace Engine
