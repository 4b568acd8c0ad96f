#include "base/byte_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/splitmix_random.h"

namespace korv {
namespace {

// A run of every length up to 40 ends at each place a failing byte can
// stand, or nowhere: the count is where it stands, exactly the bytes before
// it are copied, and the bytes of the destination after them stay.
template <typename Test>
void CheckEveryLengthAndStop(std::uint8_t passing, std::uint8_t failing) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t stop = 0; stop <= size; ++stop) {
      std::basic_string<std::uint8_t> from(size, passing);
      for (std::size_t i = 0; i < size; ++i) from[i] = static_cast<std::uint8_t>(passing + i % 3);
      if (stop < size) from[stop] = failing;
      std::basic_string<std::uint8_t> to(size + 16, '#');
      const std::size_t run = CopyWhile<Test>(from.data(), size, to.data());
      ASSERT_EQ(run, stop) << size << " " << stop;
      EXPECT_EQ(to.substr(0, stop), from.substr(0, stop)) << size << " " << stop;
      EXPECT_EQ(to.substr(stop), std::basic_string<std::uint8_t>(size + 16 - stop, '#'))
          << size << " " << stop;
    }
  }
}

TEST(ByteRuns, CopyStopsAtTheFirstFailingByteOfAnyRun) {
  CheckEveryLengthAndStop<PrintableAscii>('a', 0x1F);
  CheckEveryLengthAndStop<PrintableAscii>('a', 0x7F);
  CheckEveryLengthAndStop<PrintableAscii>('a', 0xB0);
  CheckEveryLengthAndStop<TakesACell>('a', 13);
  CheckEveryLengthAndStop<TakesACell>(0xF0, 7);
  CheckEveryLengthAndStop<TakesACell>(0, 10);  // bytes below 14 that take a cell
}

TEST(ByteRuns, FindByteFindsTheFirstInTextsOfEveryLength) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      std::basic_string<std::uint8_t> text(size, 'x');
      if (at < size) text[at] = '\n';
      if (at + 1 < size) text[size - 1] = '\n';  // a later one does not count
      EXPECT_EQ(FindByte(text.data(), size, '\n'), at) << size << " " << at;
    }
  }
}

TEST(ByteRuns, TheTestsEdges) {
  EXPECT_TRUE(PrintableAscii::One(' '));
  EXPECT_TRUE(PrintableAscii::One('~'));
  EXPECT_FALSE(PrintableAscii::One(0x1F));
  EXPECT_FALSE(PrintableAscii::One(0x7F));
  EXPECT_FALSE(PrintableAscii::One(0x80));
  EXPECT_TRUE(TakesACell::One(14));
  EXPECT_TRUE(TakesACell::One(0xFF));
  EXPECT_TRUE(TakesACell::One(0));
  EXPECT_TRUE(TakesACell::One(12));
  EXPECT_FALSE(TakesACell::One(7));
  EXPECT_FALSE(TakesACell::One(10));
  EXPECT_FALSE(TakesACell::One(13));
}

// The fast forms against their one-byte-at-a-time twins: every length from
// 0 to 80 at every alignment of a 16-byte block, the texts drawn from a few
// bytes chosen so that runs stop, pairs form and wanted bytes turn up often
// and anywhere (both ends, window edges), every byte value among them.
constexpr std::size_t kLongest = 80;
constexpr std::size_t kAlignments = 16;

template <typename Each>
void ForEveryLengthAndAlignment(const std::vector<std::uint8_t>& alphabet, Each each) {
  SplitMixRandom random(7);
  alignas(16) std::uint8_t block[kLongest + kAlignments + 16] = {};
  for (std::size_t size = 0; size <= kLongest; ++size) {
    for (std::size_t offset = 0; offset < kAlignments; ++offset) {
      for (int draw = 0; draw < 12; ++draw) {
        std::uint8_t* text = block + offset;
        for (std::size_t i = 0; i < size; ++i) text[i] = alphabet[random.Next() % alphabet.size()];
        // Every later byte of the block is one the tests see past the end.
        for (std::size_t i = size; offset + i < sizeof block; ++i) text[i] = alphabet.front();
        each(text, size);
      }
    }
  }
}

template <typename Test>
void CheckCopyAgainstTwin(const std::vector<std::uint8_t>& alphabet) {
  ForEveryLengthAndAlignment(alphabet, [](const std::uint8_t* text, std::size_t size) {
    std::uint8_t fast[kLongest + 16];
    std::uint8_t twin[kLongest + 16];
    std::memset(fast, '#', sizeof fast);
    std::memset(twin, '#', sizeof twin);
    const std::size_t fast_run = CopyWhile<Test>(text, size, fast);
    const std::size_t twin_run = CopyWhileOneByOne<Test>(text, size, twin);
    ASSERT_EQ(fast_run, twin_run) << size;
    ASSERT_EQ(std::memcmp(fast, twin, sizeof fast), 0) << size;
  });
}

TEST(ByteRuns, CopyWhileIsItsTwinOnEveryLengthAndAlignment) {
  std::vector<std::uint8_t> mostly_passing(24, 'a');
  for (std::uint8_t b : {0x00, 0x07, 0x0A, 0x0C, 0x0D, 0x0E, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF})
    mostly_passing.push_back(b);
  CheckCopyAgainstTwin<PrintableAscii>(mostly_passing);
  CheckCopyAgainstTwin<TakesACell>(mostly_passing);
  CheckCopyAgainstTwin<AnyByte>(mostly_passing);
}

TEST(ByteRuns, EveryByteValueIsTestedAlikeByTheFastFormAndTheTwin) {
  // One byte of each value at each place of a run of every length.
  for (int value = 0; value < 256; ++value) {
    for (std::size_t size = 1; size <= 40; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        std::vector<std::uint8_t> text(size, 'a');
        text[at] = static_cast<std::uint8_t>(value);
        std::uint8_t to[48];
        ASSERT_EQ(CopyWhile<PrintableAscii>(text.data(), size, to),
                  CopyWhileOneByOne<PrintableAscii>(text.data(), size, to))
            << value << " " << size << " " << at;
        ASSERT_EQ(CopyWhile<TakesACell>(text.data(), size, to),
                  CopyWhileOneByOne<TakesACell>(text.data(), size, to))
            << value << " " << size << " " << at;
        ASSERT_EQ(FindByte(text.data(), size, static_cast<std::uint8_t>(value)),
                  FindByteOneByOne(text.data(), size, static_cast<std::uint8_t>(value)));
      }
    }
  }
}

TEST(ByteRuns, FindByteIsItsTwinOnEveryLengthAndAlignment) {
  ForEveryLengthAndAlignment(
      {'x', 'x', 'x', 'x', 'x', 'x', 'x', '\n', 0x8A},
      [](const std::uint8_t* text, std::size_t size) {
        ASSERT_EQ(FindByte(text, size, '\n'), FindByteOneByOne(text, size, '\n')) << size;
        ASSERT_EQ(FindByte(text, size, 0x8A), FindByteOneByOne(text, size, 0x8A)) << size;
      });
}

TEST(ByteRuns, FindPairAndByteIsItsTwinOnEveryLengthAndAlignment) {
  ForEveryLengthAndAlignment({'x', 'x', 'x', 'x', ' ', ' ', ' ', '`', 0xA0},
                             [](const std::uint8_t* text, std::size_t size) {
                               const PairAndByte fast = FindPairAndByte(text, size, ' ', '`');
                               const PairAndByte twin =
                                   FindPairAndByteOneByOne(text, size, ' ', '`');
                               ASSERT_EQ(fast.pair, twin.pair) << size;
                               ASSERT_EQ(fast.single, twin.single) << size;
                             });
}

TEST(ByteRuns, APairIsFoundAtEveryPlaceAndTwoApartAreNone) {
  // Two marks side by side at every place of every length (the middle of an
  // ends-side-by-side window and the seams of overlapping windows among
  // them), and two marks one byte apart, which are no pair.
  for (std::size_t size = 2; size <= 70; ++size) {
    for (std::size_t at = 0; at + 1 < size; ++at) {
      std::vector<std::uint8_t> text(size, 'x');
      text[at] = text[at + 1] = ' ';
      EXPECT_TRUE(FindPairAndByte(text.data(), size, ' ', '`').pair) << size << " " << at;
      if (at + 2 < size) {
        text[at + 1] = 'x';
        text[at + 2] = ' ';
        EXPECT_FALSE(FindPairAndByte(text.data(), size, ' ', '`').pair) << size << " " << at;
      }
    }
  }
}

TEST(ByteRuns, AllZeroIsItsTwinOnEveryLengthAndAlignment) {
  // All zeros, and one byte set at every place (the first and the last
  // among them), of every length at every alignment.
  alignas(16) std::uint8_t block[kLongest + kAlignments + 1] = {};
  for (std::size_t size = 0; size <= kLongest; ++size) {
    for (std::size_t offset = 0; offset < kAlignments; ++offset) {
      std::uint8_t* text = block + offset;
      ASSERT_TRUE(AllZero(text, size)) << size;
      for (std::size_t at = 0; at < size; ++at) {
        for (std::uint8_t set : {0x01, 0x80}) {
          text[at] = set;
          ASSERT_EQ(AllZero(text, size), AllZeroOneByOne(text, size)) << size << " " << at;
          ASSERT_FALSE(AllZero(text, size)) << size << " " << at;
          text[at] = 0;
        }
      }
      text[size] = 0xFF;  // a byte after the block does not count
      ASSERT_TRUE(AllZero(text, size)) << size;
      text[size] = 0;
    }
  }
}

}  // namespace
}  // namespace korv
