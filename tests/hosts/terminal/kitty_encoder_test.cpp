// The kitty graphics form of the picture area: chunks of at most 4,096
// base64 bytes with the keys the protocol wants, whose data decompresses
// to the picture's RGB pixels.

#include "hosts/terminal/kitty_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "terminal_support.h"

namespace korv::testing {
namespace {

// Takes the encoder's output apart again and compares it with the source picture. SplitChunks
// separates each graphics sequence into keys and payload; the test checks the keys by position,
// joins the payloads, decodes and decompresses them, and compares the result with the pixels RgbOf
// makes from the palette. A last test covers deletion, output of many chunks and a refused image.
struct Chunk {
  std::string keys;
  std::string payload;
};

// Splits the output into graphics sequences; anything between or around
// them fails the test.
std::vector<Chunk> SplitChunks(std::string_view out) {
  std::vector<Chunk> chunks;
  while (!out.empty()) {
    if (!out.starts_with("\x1b_G")) {
      ADD_FAILURE() << "bytes outside a graphics sequence";
      // Without leaving the loop it would never end, since nothing has been removed from the view.
      break;
    }
    const std::size_t end = out.find("\x1b\\");
    const std::size_t split = out.find(';');
    // Also catches a sequence without a semicolon, as npos is greater than any position found.
    if (end == std::string_view::npos || split > end) {
      ADD_FAILURE() << "unterminated graphics sequence";
      break;
    }
    // Skips the three bytes of the opening. With keys "q=2,m=0" and payload "AAAA" the semicolon
    // is at 10 and the end at 15, giving 7 and 4 characters.
    chunks.push_back({std::string(out.substr(3, split - 3)),
                      std::string(out.substr(split + 1, end - split - 1))});
    out.remove_prefix(end + 2);
  }
  return chunks;
}

std::vector<std::uint8_t> RgbOf(const ScreenPicture& picture) {
  std::vector<std::uint8_t> rgb;
  for (const std::uint8_t index : picture.pixels) {
    const RgbColour& colour = picture.colours[index];
    rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
  }
  return rgb;
}

class KittyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(KittyTest, ChunksDecompressToThePicture) {
  const char* name = GetParam();
  const ScreenPicture picture = name ? ExamplePicture(name) : MadeUpPicture();
  KittyEncoder encoder;
  std::string out;
  ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, {7, 40, 20}, out));
  if (name) std::cout << name << ": kitty " << out.size() << " bytes\n";

  const std::vector<Chunk> chunks = SplitChunks(out);
  ASSERT_FALSE(chunks.empty());
  std::string data;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const bool last = i + 1 == chunks.size();
    std::string keys = last ? "q=2,m=0" : "q=2,m=1";
    // Only the first chunk describes the image. The last three values come from the placement {7,
    // 40, 20}: id, columns and rows.
    if (i == 0) keys = "a=T,f=24,o=z,s=320,v=160,i=7,c=40,r=20,C=1," + keys;
    EXPECT_EQ(chunks[i].keys, keys) << "chunk " << i;
    EXPECT_LE(chunks[i].payload.size(), kKittyChunkBytes);
    if (!last) {
      // Four base64 characters carry three bytes, so a cut elsewhere would split a group between
      // chunks.
      EXPECT_EQ(chunks[i].payload.size() % 4, 0u);
    }
    // One compressed stream runs through all the chunks, so it can be decompressed only once they
    // are joined.
    data += chunks[i].payload;
  }
  const std::vector<std::uint8_t> compressed = DecodeBase64(data);
  const std::vector<std::uint8_t> expected = RgbOf(picture);
  // The spare byte lets data that is one byte too long decompress and then fail the comparison;
  // anything longer makes uncompress fail.
  std::vector<std::uint8_t> rgb(expected.size() + 1);
  uLongf rgb_bytes = static_cast<uLongf>(rgb.size());
  ASSERT_EQ(
      uncompress(rgb.data(), &rgb_bytes, compressed.data(), static_cast<uLong>(compressed.size())),
      Z_OK);
  // uncompress has replaced the capacity in rgb_bytes with the bytes written, so data that is too
  // short fails as well.
  rgb.resize(rgb_bytes);
  EXPECT_TRUE(rgb == expected);

  // The encoder starts afresh for the next picture.
  std::string again;
  ASSERT_TRUE(encoder.Append(picture.Image(), picture.colours, {7, 40, 20}, again));
  EXPECT_EQ(again, out);
}

INSTANTIATE_TEST_SUITE_P(Pictures, KittyTest,
                         ::testing::Values(nullptr, "R001.PAK", "R002.PAK", "R003.PAK", "R004.PAK",
                                           "R005.PAK"));

TEST(Kitty, DeletesByIdAndRefusesABadImage) {
  std::string out;
  AppendKittyDelete(7, out);
  EXPECT_EQ(out, "\x1b_Ga=d,d=I,i=7,q=2\x1b\\");

  // Noise needs many chunks; the image is 3 bytes a pixel.
  std::vector<std::uint8_t> pixels(320 * 160);
  // A fixed start gives the same noise on every run.
  std::uint32_t state = 1;
  for (std::uint8_t& pixel : pixels) {
    state = state * 1103515245 + 12345;
    pixel = static_cast<std::uint8_t>(state >> 16);
  }
  KittyEncoder encoder;
  // The delete sequence has no semicolon, so SplitChunks would report it as a failure if it stayed
  // in front.
  out.clear();
  const IndexedImage noise{pixels, 320, 160, 320};
  ASSERT_TRUE(encoder.Append(noise, PixelColours(0, 1), {}, out));
  // Three full chunks hold 3 * 4,096 = 12,288 characters, or 9,216 compressed bytes.
  EXPECT_GT(SplitChunks(out).size(), 3u);

  out.clear();
  // 161 lines need 51,520 pixels, but only 51,200 are there.
  EXPECT_FALSE(encoder.Append({pixels, 320, 161, 320}, PixelColours(0, 1), {}, out));
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace korv::testing
