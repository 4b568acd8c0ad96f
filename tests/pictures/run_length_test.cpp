// The run-length encoder writes the shortest data over every split into
// literal and repeat runs: checked against a search of every split on all
// short inputs, against a second, forward optimum on long ones, and through
// the decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "picture_support.h"

namespace korv::testing {
namespace {

constexpr std::size_t kNoEncoding = std::numeric_limits<std::size_t>::max();

// The shortest encoding found by trying every first run and recursing.
std::size_t ShortestBySearch(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;
  std::size_t best = kNoEncoding;
  bool same = true;
  for (std::size_t length = 1; length <= std::min<std::size_t>(bytes.size(), 128); ++length) {
    same = same && bytes[length - 1] == bytes[0];
    const std::size_t rest = ShortestBySearch(bytes.subspan(length));
    best = std::min(best, 1 + length + rest);   // literal
    if (same) best = std::min(best, 2 + rest);  // repeat
  }
  return best;
}

// The shortest encoding by a forward pass: cost[j] is the best encoding of
// the first j bytes, reached from every run that can end at j.
std::size_t ShortestForward(std::span<const std::uint8_t> bytes) {
  std::vector<std::size_t> cost(bytes.size() + 1, kNoEncoding);
  cost[0] = 0;
  for (std::size_t end = 1; end <= bytes.size(); ++end) {
    bool same = true;
    for (std::size_t length = 1; length <= std::min<std::size_t>(end, 128); ++length) {
      const std::size_t start = end - length;
      same = same && bytes[start] == bytes[end - 1];
      cost[end] = std::min(cost[end], cost[start] + 1 + length);
      if (same) cost[end] = std::min(cost[end], cost[start] + 2);
    }
  }
  return cost.back();
}

// Decodes the runs with the interpreter's decoder on one wide row.
void ExpectDecodesTo(const std::vector<std::uint8_t>& runs,
                     const std::vector<std::uint8_t>& bytes) {
  ASSERT_LE(kPictureHeaderBytes + runs.size() + 8, kPictureBufferBytes);
  const PictureBytes buffer = MakeBuffer({.bank_limit = 80, .row_width = 16384}, runs);
  VideoMemory video;
  video.fill(0xEE);
  DrawPictureData(buffer, video);
  ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), video.begin()));
  EXPECT_EQ(video[bytes.size()], 0xEE) << "nothing written past the data";
}

TEST(EncodeRuns, ShortestOfEverySplitOnAllShortInputs) {
  // Every string of up to 8 bytes over 3 letters and up to 11 over 2.
  int checked = 0;
  for (const auto& [letters, longest] : {std::pair{3, 8}, std::pair{2, 11}}) {
    for (int length = 0; length <= longest; ++length) {
      int strings = 1;
      for (int i = 0; i < length; ++i) strings *= letters;
      for (int code = 0; code < strings; ++code) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        for (int i = 0, rest = code; i < length; ++i, rest /= letters)
          bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x41 + rest % letters);
        const std::vector<std::uint8_t> runs = EncodeRuns(bytes);
        ASSERT_EQ(runs.size(), ShortestBySearch(bytes)) << std::string(bytes.begin(), bytes.end());
        ASSERT_NO_FATAL_FAILURE(ExpectDecodesTo(runs, bytes));
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 9841 + 4095);
}

TEST(EncodeRuns, ShortestOnLongInputs) {
  // Random bytes with runs of every length up to 300, so runs reach and
  // pass the 128-byte limit, and some literal stretches longer than 128.
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int trial = 0; trial < 40; ++trial) {
    std::vector<std::uint8_t> bytes;
    const std::uint32_t alphabet = 2 + next(5);
    while (bytes.size() < 3000) {
      const std::uint32_t kind = next(4);
      const std::size_t length = kind == 0 ? 1 + next(300) : kind == 1 ? 1 + next(200) : 1;
      const auto byte = static_cast<std::uint8_t>(next(alphabet));
      for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(kind == 1 ? static_cast<std::uint8_t>(next(256)) : byte);
    }
    SCOPED_TRACE(trial);
    const std::vector<std::uint8_t> runs = EncodeRuns(bytes);
    EXPECT_EQ(runs.size(), ShortestForward(bytes));
    ASSERT_NO_FATAL_FAILURE(ExpectDecodesTo(runs, bytes));
  }
}

TEST(EncodeRuns, KnownShortestLengths) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::size_t runs_bytes;
  };
  auto distinct = [](int count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return bytes;
  };
  std::vector<std::uint8_t> pair_inside = {1, 2, 2, 3};  // one literal beats three runs
  std::vector<std::uint8_t> long_run(300, 9);            // 128 + 128 + 44
  std::vector<std::uint8_t> run_between = distinct(10);
  run_between.insert(run_between.begin() + 5, {0x77, 0x77, 0x77, 0x77});
  const std::vector<Case> cases = {
      {{}, 0},
      {pair_inside, 5},
      {long_run, 6},
      {distinct(128), 129},
      {distinct(129), 131},
      {run_between, 14},  // literal 5, repeat 4, literal 5 beat one literal of 14
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    EXPECT_EQ(EncodeRuns(c.bytes).size(), c.runs_bytes);
  }
}

}  // namespace
}  // namespace korv::testing
