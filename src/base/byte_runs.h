#pragma once
// Copying a run of bytes that all pass a test, the step the text paths
// (the cell console's cells, the plain stream's output) take for nearly
// every character, and finding a byte in a short text: sixteen bytes at a
// time where the processor has 16-byte vectors (SSE2), one at a time
// elsewhere and for the last few. Inline, without a call: the texts are a
// few dozen bytes, too short for a call to the C library to pay.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korv {

// The tests. Each says of one byte whether it passes and, with vectors, of
// sixteen which pass, one bit a byte.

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

// 14 and up: no bell (7), line feed (10) or carriage return (13) among
// them. The bytes below 14 that do take a cell are rare enough to go one at
// a time.
struct NotBelow14 {
  static bool One(std::uint8_t b) { return b >= 14; }
#if defined(__SSE2__)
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

#if defined(__SSE2__)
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
#endif

// Copies from `from` to `to` the bytes from the first on that pass the
// test, at most `size` of them, and says how many. Bytes of `to` after
// those are left as they are. A text of 16 bytes or more ends in one more
// step of sixteen, the last sixteen, which stores again bytes stored
// already, with the same values; one of 8 to 15 bytes is tested as its
// first and last eight side by side, one of 4 to 7 as its first and last
// four.
template <typename Test>
[[gnu::always_inline]] inline std::size_t CopyWhile(const std::uint8_t* from, std::size_t size,
                                                    std::uint8_t* to) {
  std::size_t run = 0;
#if defined(__SSE2__)
  constexpr unsigned kAll = 0xFFFF;
  auto load = [](const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  auto store = [](std::uint8_t* at, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
  };
  if (size >= 16) {
    for (; run + 16 <= size; run += 16) {
      const __m128i v = load(from + run);
      if (Test::Sixteen(v) != kAll) break;
      store(to + run, v);
    }
    if (run + 16 > size) {
      const __m128i v = load(from + size - 16);
      if (Test::Sixteen(v) == kAll) {
        store(to + size - 16, v);
        return size;
      }
    }
  } else if (size >= 8) {
    if (CopyByEnds<Test, std::uint64_t>(from, size, to)) return size;
  } else if (size >= 4) {
    if (CopyByEnds<Test, std::uint32_t>(from, size, to)) return size;
  }
#endif
  for (; run < size && Test::One(from[run]); ++run) to[run] = from[run];
  return run;
}

// The position of the first `byte` among the `size` bytes from `from` on, or
// `size` when there is none.
inline std::size_t FindByte(const std::uint8_t* from, std::size_t size, std::uint8_t byte) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
  for (; at + 16 <= size; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)));
    if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctz(hits));
  }
#endif
  for (; at < size; ++at)
    if (from[at] == byte) return at;
  return size;
}

}  // namespace korv
