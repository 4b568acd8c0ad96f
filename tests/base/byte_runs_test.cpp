#include "base/byte_runs.h"

#include <gtest/gtest.h>

#include <string>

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
  CheckEveryLengthAndStop<NotBelow14>('a', 13);
  CheckEveryLengthAndStop<NotBelow14>(0xF0, 7);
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
  EXPECT_TRUE(NotBelow14::One(14));
  EXPECT_TRUE(NotBelow14::One(0xFF));
  EXPECT_FALSE(NotBelow14::One(13));
}

}  // namespace
}  // namespace korv
