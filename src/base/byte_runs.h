#pragma once
// Copying a run of bytes that all pass a test, the step the text paths
// (the cell console's cells, the plain stream's output) take for nearly
// every character; finding a byte in a short text; looking a text over for
// a pair of one byte and any of another (the writer's doubled blanks and
// back-quotes); telling a block of zeros (a blank picture plane). Each has
// a plain twin, one byte at a time, that says what it does and gives the
// same answer. The fast forms of the first three look at sixteen bytes at
// a time where the processor has 16-byte vectors (SSE2); elsewhere, and for
// the last few bytes, they are their twins. They are inline, without a
// call: the texts are a few dozen bytes, too short for a call to the C
// library to pay.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

// The tests. One says of one byte whether it passes. With vectors, Sixteen
// says of sixteen which pass, one bit a byte; it may leave out bytes that
// pass (never take in one that fails), which are then tested one at a time.

// Printable ASCII, 32 to 126.
struct PrintableAscii {
  static bool One(std::uint8_t b) { return b >= 0x20 && b < 0x7F; }
#if defined(__SSE2__)
  static unsigned Sixteen(__m128i v) {
    // Compared as signed bytes, 128 and up are below 32.
    const __m128i passes = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)),
                                         _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
    return static_cast<unsigned>(_mm_movemask_epi8(passes));
  }
#endif
};

// A character that takes a cell of the screen: all but the bell (7), the
// line feed (10) and the carriage return (13).
struct TakesACell {
  static bool One(std::uint8_t b) { return b != 7 && b != 10 && b != 13; }
#if defined(__SSE2__)
  // 14 and up: the bytes below 14 that do take a cell are rare enough to go
  // one at a time.
  static unsigned Sixteen(__m128i v) {
    const __m128i passes = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(14)), v);
    return static_cast<unsigned>(_mm_movemask_epi8(passes));
  }
#endif
};

// Every byte: CopyWhile<AnyByte> is a copy of a few bytes without a call.
struct AnyByte {
  static bool One(std::uint8_t) { return true; }
#if defined(__SSE2__)
  static unsigned Sixteen(__m128i) {
    return 0xFFFF;
  }
#endif
};

// What a text holds of two bytes: `pair`, the first twice side by side;
// `single`, the second anywhere.
struct PairAndByte {
  bool pair = false;
  bool single = false;
};

// The twins, one byte at a time.

template <typename Test>
std::size_t CopyWhileOneByOne(const std::uint8_t* from, std::size_t size, std::uint8_t* to) {
  std::size_t run = 0;
  for (; run < size && Test::One(from[run]); ++run) to[run] = from[run];
  return run;
}

inline std::size_t FindByteOneByOne(const std::uint8_t* from, std::size_t size, std::uint8_t byte) {
  for (std::size_t at = 0; at < size; ++at)
    if (from[at] == byte) return at;
  return size;
}

inline PairAndByte FindPairAndByteOneByOne(const std::uint8_t* from, std::size_t size,
                                           std::uint8_t paired, std::uint8_t single) {
  PairAndByte found;
  for (std::size_t i = 0; i < size; ++i) {
    if (from[i] == single) found.single = true;
    if (i > 0 && from[i] == paired && from[i - 1] == paired) found.pair = true;
  }
  return found;
}

inline bool AllZeroOneByOne(const std::uint8_t* from, std::size_t size) {
  for (std::size_t at = 0; at < size; ++at)
    if (from[at] != 0) return false;
  return true;
}

#if defined(__SSE2__)
namespace byte_runs {

inline __m128i Load(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

inline void Store(std::uint8_t* at, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

// The bytes of sixteen equal to `byte`, one bit a byte.
inline unsigned Equal(__m128i v, std::uint8_t byte) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte)))));
}

// A text of `Half` to 2 * Half - 1 bytes (Half 4 or 8) as its first and its
// last `Half` bytes side by side in the low 2 * Half bytes of a vector, the
// rest zero: every byte of the text is in it, some twice. kEndsLooked says
// which bits of a sixteen-byte mask belong to those bytes.
template <typename Half>
__m128i EndsSideBySide(const std::uint8_t* from, std::size_t size) {
  static_assert(sizeof(Half) == 4 || sizeof(Half) == 8);
  Half first = 0;
  Half last = 0;
  std::memcpy(&first, from, sizeof(Half));
  std::memcpy(&last, from + size - sizeof(Half), sizeof(Half));
  if constexpr (sizeof(Half) == 8)
    return _mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first));
  else
    return _mm_set_epi32(0, 0, static_cast<int>(last), static_cast<int>(first));
}
template <typename Half>
constexpr unsigned kEndsLooked = (1u << (2 * sizeof(Half))) - 1;

// CopyWhile for a text of Half to 2 * Half - 1 bytes that passes whole: true
// once copied; false, copying nothing, when a byte fails.
template <typename Test, typename Half>
[[gnu::always_inline]] inline bool CopyByEnds(const std::uint8_t* from, std::size_t size,
                                              std::uint8_t* to) {
  const __m128i ends = EndsSideBySide<Half>(from, size);
  if ((Test::Sixteen(ends) & kEndsLooked<Half>) != kEndsLooked<Half>) return false;
  // The two halves stored as they were loaded (the compiler loads them once).
  Half first = 0;
  Half last = 0;
  std::memcpy(&first, from, sizeof(Half));
  std::memcpy(&last, from + size - sizeof(Half), sizeof(Half));
  std::memcpy(to, &first, sizeof(Half));
  std::memcpy(to + size - sizeof(Half), &last, sizeof(Half));
  return true;
}

}  // namespace byte_runs
#endif

// Copies from `from` to `to` the bytes from the first on that pass the
// test, at most `size` of them, and says how many. Bytes of `to` after
// those are left as they are. A text of 16 bytes or more ends in one more
// step of sixteen, the last sixteen, which stores again bytes stored
// already, with the same values; one of 8 to 15 bytes is tested as its
// first and last eight side by side, one of 4 to 7 as its first and last
// four. Where a step finds a byte Sixteen fails, the rest goes one at a time.
template <typename Test>
[[gnu::always_inline]] inline std::size_t CopyWhile(const std::uint8_t* from, std::size_t size,
                                                    std::uint8_t* to) {
  std::size_t run = 0;
#if defined(__SSE2__)
  constexpr unsigned kAll = 0xFFFF;
  if (size >= 16) {
    for (; run + 16 <= size; run += 16) {
      const __m128i v = byte_runs::Load(from + run);
      if (Test::Sixteen(v) != kAll) break;
      byte_runs::Store(to + run, v);
    }
    if (run + 16 > size) {
      const __m128i v = byte_runs::Load(from + size - 16);
      if (Test::Sixteen(v) == kAll) {
        byte_runs::Store(to + size - 16, v);
        return size;
      }
    }
  } else if (size >= 8) {
    if (byte_runs::CopyByEnds<Test, std::uint64_t>(from, size, to)) return size;
  } else if (size >= 4) {
    if (byte_runs::CopyByEnds<Test, std::uint32_t>(from, size, to)) return size;
  }
#endif
  return run + CopyWhileOneByOne<Test>(from + run, size - run, to + run);
}

// The position of the first `byte` among the `size` bytes from `from` on, or
// `size` when there is none.
inline std::size_t FindByte(const std::uint8_t* from, std::size_t size, std::uint8_t byte) {
  std::size_t at = 0;
#if defined(__SSE2__)
  for (; at + 16 <= size; at += 16) {
    const unsigned hits = byte_runs::Equal(byte_runs::Load(from + at), byte);
    if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctz(hits));
  }
#endif
  return at + FindByteOneByOne(from + at, size - at, byte);
}

// Whether the `size` bytes from `from` on hold `paired` twice side by side,
// and whether they hold `single`. Sixteen bytes at a time, windows
// overlapping by one so that no pair falls between two, the last window
// ending at the text's end; a text of 8 to 15 bytes is looked at as its
// first eight and its last eight side by side, whose middle (bytes 7 and 8
// of the window) is no pair.
[[gnu::always_inline]] inline PairAndByte FindPairAndByte(const std::uint8_t* from,
                                                          std::size_t size, std::uint8_t paired,
                                                          std::uint8_t single) {
#if defined(__SSE2__)
  if (size >= 8) {
    unsigned pairs = 0;
    unsigned singles = 0;
    auto add = [&](__m128i v, unsigned pair_mask) {
      const unsigned marks = byte_runs::Equal(v, paired);
      pairs |= marks & (marks >> 1) & pair_mask;
      singles |= byte_runs::Equal(v, single);
    };
    if (size < 16) {
      add(byte_runs::EndsSideBySide<std::uint64_t>(from, size), ~0x80u);
    } else {
      for (std::size_t at = 0; at + 16 <= size; at += 15) add(byte_runs::Load(from + at), ~0u);
      add(byte_runs::Load(from + size - 16), ~0u);
    }
    return {pairs != 0, singles != 0};
  }
#endif
  return FindPairAndByteOneByOne(from, size, paired, single);
}

// Whether the `size` bytes from `from` on are all 0: the first is, and each
// equals the one after it, which one comparison of the block with itself a
// byte further on tells (the C library compares many bytes at a time; the
// blocks are many kilobytes).
inline bool AllZero(const std::uint8_t* from, std::size_t size) {
  return size == 0 || (from[0] == 0 && std::memcmp(from, from + 1, size - 1) == 0);
}

}  // namespace korv
