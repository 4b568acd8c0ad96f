// The picture file reader and the run-length decoder, checked byte by byte
// against the video memory.

#include <gtest/gtest.h>

#include <numeric>

#include "picture_support.h"
#include "support/test_data.h"

namespace korv::testing {
namespace {

// Feeds hand-made headers and run-length data to the decoder, files to the reader and pixels to
// the encoder, then compares the resulting bytes. The marker 0xEE fills video memory before many
// of the draws, so a byte the decoder should have left alone can be told from one it wrote. Video
// memory is two banks, even scan lines from 0 and odd ones from 8192, with 80 bytes to a row. The
// round-trip test joins all three stages: encode, read, draw.
constexpr std::uint8_t kUntouched = 0xEE;

VideoMemory Untouched() {
  VideoMemory video;
  video.fill(kUntouched);
  return video;
}

// Builds one literal run: a control byte holding the count less one, then the bytes. The input
// must hold 1 to 128 bytes, since a control of 128 or more means a repeat run; 128 bytes give
// control 127.
std::vector<std::uint8_t> Literal(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> run(bytes.size() + 1);
  run[0] = static_cast<std::uint8_t>(bytes.size() - 1);
  std::copy(bytes.begin(), bytes.end(), run.begin() + 1);
  return run;
}

// Values wrap at 256, so neighbouring bytes always differ but a long sequence repeats itself.
std::vector<std::uint8_t> Counting(int count, int first = 0) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// A control below 128 copies control + 1 bytes; from 128 up it repeats the next byte control - 127
// times, so 128 writes one byte and 255 writes 128.
TEST(DecodePicture, RunLengthsAtTheirLimits) {
  struct Case {
    std::vector<std::uint8_t> runs;
    int bytes_out;
  };
  const std::vector<Case> cases = {
      {Literal(Counting(1, 1)), 1},      // control 0
      {Literal(Counting(128, 1)), 128},  // control 127
      {{128, 0x42}, 1},
      {{255, 0x42}, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.runs[0]));
    VideoMemory video = Untouched();
    DrawPictureData(MakeBuffer({}, c.runs), video);
    for (int i = 0; i < c.bytes_out; ++i) {
      const std::uint8_t expected = c.runs[0] >= 128 ? 0x42 : static_cast<std::uint8_t>(1 + i);
      ASSERT_EQ(video[static_cast<std::size_t>(i)], expected) << "byte " << i;
    }
    // The first byte after the run shows an off-by-one count.
    EXPECT_EQ(video[static_cast<std::size_t>(c.bytes_out)], kUntouched);
  }
}

TEST(DecodePicture, OverlayRectangleAtOffset90) {
  // StartOffset 90 is scan line 2, pixel column 40; RowWidth 10 and
  // BankLimit 890 make 10 rows in each bank: scan lines 2 to 21.
  std::vector<std::uint8_t> runs;
  // The 200 bytes need two runs, as a literal run holds at most 128. Their values are 0 to 199, so
  // each byte names its own place in the data.
  for (int first = 0; first < 200; first += 100) {
    const auto part = Literal(Counting(100, first));
    runs.insert(runs.end(), part.begin(), part.end());
  }
  VideoMemory video = Untouched();
  DrawPictureData(MakeBuffer({.start_offset = 90, .bank_limit = 890, .row_width = 10}, runs),
                  video);

  VideoMemory expected = Untouched();
  for (int line = 2; line <= 21; ++line) {
    const int row = line % 2 == 0 ? (line - 2) / 2 : 10 + (line - 3) / 2;
    for (int column = 10; column < 20; ++column)
      expected[VideoOffset(line, column)] = static_cast<std::uint8_t>(row * 10 + column - 10);
  }
  EXPECT_EQ(video, expected);
}

TEST(DecodePicture, RunCrossesRowEndAndBankChange) {
  // 90 literal bytes fill 9 of the 10 even rows; one repeat run of 110 goes
  // on through the last even row and every odd row.
  std::vector<std::uint8_t> runs = Literal(Counting(90));
  runs.push_back(128 + 109);
  runs.push_back(0x5A);
  VideoMemory video = Untouched();
  DrawPictureData(MakeBuffer({.start_offset = 90, .bank_limit = 890, .row_width = 10}, runs),
                  video);
  for (int column = 10; column < 20; ++column) {
    EXPECT_EQ(video[VideoOffset(18, column)], 8 * 10 + column - 10);
    EXPECT_EQ(video[VideoOffset(20, column)], 0x5A);
    for (int line = 3; line <= 21; line += 2) EXPECT_EQ(video[VideoOffset(line, column)], 0x5A);
  }
  EXPECT_EQ(video[VideoOffset(22, 10)], kUntouched);
  EXPECT_EQ(video[VideoOffset(23, 10)], kUntouched);
  EXPECT_EQ(video[VideoOffset(21, 20)], kUntouched);
}

TEST(DecodePicture, FullWidthPictureFillsScanLines0To159Only) {
  std::vector<std::uint8_t> runs;
  // 100 runs of 128 bytes make 12,800 bytes, which is 160 rows of 80.
  for (int run = 0; run < 100; ++run) runs.insert(runs.end(), {255, 0xA5});
  VideoMemory video = Untouched();
  DrawPictureData(MakeBuffer({}, runs), video);
  for (int line = 0; line < 200; ++line)
    for (int column = 0; column < 80; ++column)
      ASSERT_EQ(video[VideoOffset(line, column)], line < 160 ? 0xA5 : kUntouched)
          << "line " << line << " column " << column;
  // A bank's 100 rows take 8,000 of its 8,192 bytes. These two are the last bytes of the spare
  // areas, which the loop over scan lines does not reach.
  EXPECT_EQ(video[8191], kUntouched);
  EXPECT_EQ(video[16383], kUntouched);
}

TEST(DecodePicture, DoubleWidthDoublesEveryPixel) {
  // Pixels 1, 2, 3, 0 become 1, 1, 2, 2 and 3, 3, 0, 0; pixels 0, 1, 2, 3
  // become 0, 0, 1, 1 and 2, 2, 3, 3.
  VideoMemory video = Untouched();
  // RowWidth counts screen bytes, so a width of 2 takes one data byte per row. BankLimit 80 leaves
  // one row in each bank, which sends the second data byte to 8192.
  DrawPictureData(
      MakeBuffer({.double_width = 1, .bank_limit = 80, .row_width = 2}, Literal({0x6C, 0x1B})),
      video);
  EXPECT_EQ(video[0], 0x5A);
  EXPECT_EQ(video[1], 0xF0);
  EXPECT_EQ(video[2], kUntouched);
  EXPECT_EQ(video[8192], 0x05);
  EXPECT_EQ(video[8193], 0xAF);
}

// Run-length data starts at buffer offset 16, and a control byte is used only if its offset is
// below DataLength - 8. With 25 the bound is 17: the control at 16 passes and its value at 17 is
// still read, but the control at 18 is not.
TEST(DecodePicture, DataLengthEndsTheRunLengthData) {
  const std::vector<std::uint8_t> runs = {128 + 3, 0x77, 128 + 3, 0x99};
  VideoMemory video = Untouched();
  DrawPictureData(MakeBuffer({.data_length = 24}, runs), video);
  EXPECT_EQ(video, Untouched()) << "the control byte at 16 is not below 24 - 8";

  // The same video memory serves again, which is possible because the first draw left it
  // untouched.
  DrawPictureData(MakeBuffer({.data_length = 25}, runs), video);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(video[i], 0x77);
  EXPECT_EQ(video[4], kUntouched) << "the control byte at 18 is not used";
}

// The decoder hands on 19 and 7 unreduced, leaving any masking to the Graphics side, and reports
// the finished picture once.
TEST(DecodePicture, SetsBackgroundAndPaletteAsGiven) {
  // Starting at -1, a colour that was never set cannot pass for a set one.
  struct Recorder : Graphics {
    VideoMemory video{};
    int background = -1, palette = -1, changes = 0;
    void SwitchToGraphics() override {}
    bool GraphicsActive() const override { return true; }
    VideoMemory& Video() override { return video; }
    const VideoMemory& Video() const override { return video; }
    std::uint64_t VideoChanges() const override { return 0; }
    void SetBackground(int colour) override { background = colour; }
    void SetPalette(int p) override { palette = p; }
    int Background() const override { return background; }
    int Palette() const override { return palette; }
    void PictureChanged() override { ++changes; }
  } graphics;
  DecodePicture(MakeBuffer({.background = 19, .palette = 7}, {128, 1}), graphics);
  EXPECT_EQ(graphics.background, 19);
  EXPECT_EQ(graphics.palette, 7);
  EXPECT_EQ(graphics.changes, 1);
  EXPECT_EQ(graphics.video[0], 1);
}

// Video memory between two guard areas: a decoder that writes outside its
// 16,384 bytes changes a guard.
struct GuardedVideo {
  // The members are plain byte arrays lying back to back, so a write just before or just after the
  // video memory lands in a guard.
  std::array<std::uint8_t, 4096> before;
  VideoMemory video;
  std::array<std::uint8_t, 4096> after;
};

TEST(DecodePicture, MalformedHeadersNeverWriteOutsideVideoMemory) {
  // Run-length data that outputs far more than any rectangle holds.
  std::vector<std::uint8_t> runs;
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  while (runs.size() < kPictureBufferBytes) {
    seed = seed * 1103515245u + 12345u;
    // The middle bits are taken because the low bits of such a generator repeat after a short
    // cycle.
    runs.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  // The headers push on the arithmetic: data lengths below 8 make DataLength - 8 negative, row
  // widths are zero, negative or far wider than a row, and limits and offsets lie at or past the
  // end of memory or above the signed 16-bit range.
  const std::vector<TestHeader> headers = {
      {.data_length = 0, .start_offset = 65535, .bank_limit = 65535, .row_width = 80},
      {.data_length = 7, .start_offset = 16380, .bank_limit = 65535, .row_width = 80},
      {.data_length = 65535, .start_offset = 0, .bank_limit = 65535, .row_width = 0},
      {.data_length = 65535, .start_offset = 100, .bank_limit = 200, .row_width = -5},
      {.data_length = 65535, .start_offset = 8000, .bank_limit = 9000, .row_width = -32768},
      {.data_length = 65535, .start_offset = 0, .bank_limit = 40000, .row_width = 32767},
      {.data_length = 65535, .start_offset = 50, .bank_limit = 900, .row_width = 300},
      {.data_length = 10010,
       .double_width = 1,
       .start_offset = 16383,
       .bank_limit = 16400,
       .row_width = 81},
      {.data_length = 65535,
       .double_width = -1,
       .start_offset = 0,
       .bank_limit = 6400,
       .row_width = 80},
  };
  for (std::size_t i = 0; i < headers.size(); ++i) {
    SCOPED_TRACE(i);
    GuardedVideo memory;
    memory.before.fill(0x3C);
    memory.after.fill(0x3C);
    memory.video.fill(0);
    // What is drawn does not matter here; the call must return and leave both guards intact.
    DrawPictureData(MakeBuffer(headers[i], runs), memory.video);
    for (std::uint8_t b : memory.before) ASSERT_EQ(b, 0x3C);
    for (std::uint8_t b : memory.after) ASSERT_EQ(b, 0x3C);
  }
}

// Eight bytes are output from 16380: four fit and four are dropped. The first loop shows that they
// do not wrap round to the start of memory.
TEST(DecodePicture, WritesPastTheEndOfVideoMemoryAreDropped) {
  VideoMemory video = Untouched();
  DrawPictureData(MakeBuffer({.start_offset = 16380, .bank_limit = 65535}, {128 + 7, 0x99}), video);
  for (std::size_t i = 0; i < 16380; ++i) ASSERT_EQ(video[i], kUntouched);
  for (std::size_t i = 16380; i < 16384; ++i) EXPECT_EQ(video[i], 0x99);
}

// Each further row starts 81 bytes after the last one, not 80, because the dropped byte still
// takes up a place: bytes 10 to 13 start at 81 in the odd bank and byte 15 lands at 162.
TEST(DecodePicture, RunsPastTheRectangleDropTheFirstByteOfEachFurtherRow) {
  // One row in each bank, 4 bytes wide. 8 bytes fill it; after that each
  // row end drops one byte and writes the next 4 one row further down in the
  // odd bank, the dropped byte's place left as it was.
  VideoMemory video = Untouched();
  DrawPictureData(MakeBuffer({.bank_limit = 80, .row_width = 4}, Literal(Counting(16, 1))), video);
  EXPECT_EQ(video[8192 + 3], 8);
  EXPECT_EQ(video[8192 + 80], kUntouched);  // byte 9 dropped
  for (int i = 0; i < 4; ++i) EXPECT_EQ(video[8192 + 81 + i], 10 + i);
  EXPECT_EQ(video[8192 + 161], kUntouched);  // byte 14 dropped
  EXPECT_EQ(video[8192 + 162], 15);
  EXPECT_EQ(video[8192 + 163], 16);
  EXPECT_EQ(video[8192 + 164], kUntouched);
}

class ReadPictureFileTest : public ::testing::Test {
 protected:
  CountingFileSystem files;
  PictureBytes buffer{};
};

TEST_F(ReadPictureFileTest, CopiesTheDataBytesOnly) {
  // A filler that is not in the data shows where copying stopped: the file holds 40 bytes but
  // declares 30, so byte 30 must keep 0xCC.
  buffer.fill(0xCC);
  std::vector<std::uint8_t> data = Counting(40, 1);
  data[10] = 0x1A;  // not an end of file here
  files.inner.AddFile("R001.PAK", ImageFile(data, 30));
  ASSERT_TRUE(ReadPictureFile(files, "R001.PAK", buffer));
  for (std::size_t i = 0; i < 30; ++i) EXPECT_EQ(buffer[i], data[i]);
  EXPECT_EQ(buffer[30], 0xCC);
}

TEST_F(ReadPictureFileTest, FindsTheNameWithoutRegardToCase) {
  files.inner.AddFile("r001.pak", ImageFile(Counting(20), 20));
  EXPECT_TRUE(ReadPictureFile(files, "R001.PAK", buffer));
}

// The bound is the 7 header bytes plus the declared length. 10002 is also the largest length
// accepted, so this covers the upper limit from the inside.
TEST_F(ReadPictureFileTest, ReadsAtMostTheBufferWhateverTheFileSize) {
  std::vector<std::uint8_t> data(1 << 20, 0x11);
  files.inner.AddFile("BIG.PAK", ImageFile(data, 10002));
  ASSERT_TRUE(ReadPictureFile(files, "BIG.PAK", buffer));
  EXPECT_LE(files.bytes_read, 7u + 10002u);
}

// The cases sit right at the limits: 10003 is one more than the buffer takes, and 21 is one more
// than the 20 bytes present. The header string needs its explicit length of 3 because it contains
// a zero byte.
TEST_F(ReadPictureFileTest, FailsOnBadFiles) {
  std::string wrong_mark = ImageFile(Counting(20), 20);
  wrong_mark[0] = static_cast<char>(0xFE);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"wrong mark", wrong_mark},
      {"L is 0", ImageFile(Counting(20), 0)},
      {"L above the buffer", ImageFile(std::vector<std::uint8_t>(10003, 1), 10003)},
      {"short data", ImageFile(Counting(20), 21)},
      {"short header", std::string("\xFD\x00\xB8", 3)},
      {"empty", std::string()},
  };
  for (const auto& [what, contents] : cases) {
    files.inner.AddFile("BAD.PAK", contents);
    EXPECT_FALSE(ReadPictureFile(files, "BAD.PAK", buffer)) << what;
  }
  EXPECT_FALSE(ReadPictureFile(files, "NONE.PAK", buffer));
}

TEST(PictureEncoder, RoundTripsThroughTheDecoder) {
  struct Case {
    PictureLayout layout;
    int pattern;
  };
  const std::vector<Case> cases = {
      {{.background = 9, .palette = 0}, 0},
      {{.start_offset = 90, .row_width_bytes = 10, .scan_lines = 20}, 1},
      {{.start_offset = 4770, .row_width_bytes = 10, .scan_lines = 20}, 2},
      {{.start_offset = 81, .row_width_bytes = 6, .scan_lines = 14, .double_width = true}, 3},
      {{.start_offset = 0, .row_width_bytes = 80, .scan_lines = 200}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const PictureLayout& layout = c.layout;
    const int data_width =
        layout.double_width ? layout.row_width_bytes / 2 : layout.row_width_bytes;
    const int width_px = 4 * data_width;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_px * layout.scan_lines));
    for (int y = 0; y < layout.scan_lines; ++y)
      for (int x = 0; x < width_px; ++x)
        pixels[static_cast<std::size_t>(y * width_px + x)] = static_cast<std::uint8_t>(
            c.pattern % 4 == 0
                ? (x / 37 + y / 23) % 4
                : ((x * 7 + y * 3 + c.pattern) % 11 < 5 ? (x ^ y) & 3 : (y / 4) & 3));
    const auto file = EncodePicture(layout, pixels);
    ASSERT_TRUE(file) << file.error().message;

    CountingFileSystem files;
    files.inner.AddFile("P.PAK", std::string(file.value().begin(), file.value().end()));
    PictureBytes buffer{};
    ASSERT_TRUE(ReadPictureFile(files, "P.PAK", buffer));
    EXPECT_EQ(ReadPictureHeader(buffer).Background, layout.background);
    EXPECT_EQ(ReadPictureHeader(buffer).Palette, layout.palette);
    VideoMemory video = Untouched();
    DrawPictureData(buffer, video);

    // The expected screen, pixel by pixel from the screen's layout.
    VideoMemory expected = Untouched();
    // Dividing by 80 gives the row within the even bank, so the scan line is twice that; the
    // remainder is a byte column of four pixels.
    const int top = 2 * (layout.start_offset / 80), left_px = 4 * (layout.start_offset % 80);
    const int scale = layout.double_width ? 2 : 1;
    for (int y = 0; y < layout.scan_lines; ++y) {
      for (int x = 0; x < width_px * scale; ++x) {
        const std::size_t at = VideoOffset(top + y, (left_px + x) / 4);
        // The leftmost pixel of a byte sits in its top two bits: pixel 0 shifts by 6, pixel 3 by
        // 0.
        const int shift = 6 - 2 * ((left_px + x) % 4);
        const int value = pixels[static_cast<std::size_t>(y * width_px + x / scale)];
        // Only this pixel's two bits are replaced, so the other three pixels of the byte keep
        // their values.
        expected[at] = static_cast<std::uint8_t>((expected[at] & ~(3 << shift)) | (value << shift));
      }
    }
    EXPECT_EQ(video, expected);
  }
}

TEST(PictureEncoder, EncodesRunsOfEveryLength) {
  // 127, 128 and 129 surround the longest run, and 255 and 256 do the same for two runs.
  for (int length : {1, 2, 3, 127, 128, 129, 255, 256, 1000}) {
    std::vector<std::uint8_t> same(static_cast<std::size_t>(length), 0x3C);
    std::vector<std::uint8_t> mixed = Counting(length, 7);
    for (const auto* bytes : {&same, &mixed}) {
      const std::vector<std::uint8_t> runs = EncodeRuns(*bytes);
      // Decoded on a one-line rectangle as wide as the data.
      PictureBytes buffer = MakeBuffer({.bank_limit = 80, .row_width = 16384}, runs);
      VideoMemory video = Untouched();
      DrawPictureData(buffer, video);
      for (int i = 0; i < length; ++i)
        ASSERT_EQ(video[static_cast<std::size_t>(i)], (*bytes)[static_cast<std::size_t>(i)]);
      EXPECT_EQ(video[static_cast<std::size_t>(length)], kUntouched);
    }
    // Equal bytes cost two bytes per started group of 128: 129 bytes take two runs, or 4 bytes,
    // and 1000 take eight runs, or 16.
    EXPECT_EQ(EncodeRuns(same).size(), 2u * ((static_cast<std::size_t>(length) + 127) / 128));
  }
}

// Apart from the last, each call passes the right number of pixels for its layout, so the refusal
// comes from the rule under test.
TEST(PictureEncoder, RefusesWhatTheDecoderCannotHold) {
  std::vector<std::uint8_t> noise(320 * 160);
  std::uint32_t seed = 99;
  for (auto& p : noise) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((seed >> 16) & 3);
  }
  EXPECT_FALSE(EncodePicture({}, noise)) << "12,800 bytes of noise do not fit 10,002";
  // The row would run from byte 70 to byte 90 of an 80-byte line.
  EXPECT_FALSE(EncodePicture({.start_offset = 70, .row_width_bytes = 20, .scan_lines = 2},
                             std::vector<std::uint8_t>(160)))
      << "past the right edge";
  // Three scan lines cannot be split evenly between the two banks.
  EXPECT_FALSE(EncodePicture({.scan_lines = 3}, std::vector<std::uint8_t>(960)));
  // The default layout needs 320 * 160 pixels, not 10.
  EXPECT_FALSE(EncodePicture({}, std::vector<std::uint8_t>(10)));
}

TEST_F(ReadPictureFileTest, TheTestPicturesAreReadOrRefusedWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"good/R001.PAK", ""},
      {"malformed/SHORT.PAK", "shorter than its data length"},
      {"malformed/OVERSIZE.PAK", "outside 1 to 10002"},
      {"malformed/NOT_IMAGE.PAK", "first byte is not 0xFD"},
  };
  for (const auto& [path, reason] : cases) {
    const std::string file = TestDataFile(path);
    // Stops at test data that could not be loaded, which the reader would otherwise refuse like a
    // malformed picture.
    ASSERT_FALSE(file.empty()) << path;
    // Every file goes in under the same name, so the different outcomes come from the contents
    // alone.
    files.inner.AddFile("R001.PAK", file);
    const Result<void> read = ReadPictureFile(files, "R001.PAK", buffer);
    EXPECT_EQ(read.ok(), *reason == '\0') << path;
    const std::string why = read.ok() ? "" : read.error().message;
    EXPECT_NE(why.find(reason), std::string::npos) << path << ": " << why;
  }
}

}  // namespace
}  // namespace korv::testing
