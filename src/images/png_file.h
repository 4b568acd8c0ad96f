#pragma once
// PNG files of the screen: the composed screen written unscaled or with the
// monitor's 4:3 aspect, and PNG files read back as RGB or as palette
// indices (for the tests and the picture tools). Errors name the file and
// the reason.

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "screen/composed_screen.h"

namespace korv {

// Largest width and height a PNG may have to be read: far beyond any
// screen, small enough that a hostile header cannot ask for gigabytes.
constexpr int kMaxPngSidePx = 8192;

enum class PngAspect {
  kUnscaled,  // 320 by 200 or 640 by 200, one file pixel per screen pixel
  // The monitor's 4:3 picture: 320 by 240 or 640 by 480. Rows are repeated,
  // never blended, so every pixel keeps an exact screen colour: file row y
  // shows screen row (2y + 1) * 200 / (2 * height), the screen row nearest
  // to the file row's centre. Every 5 screen rows become 6 file rows
  // (repeats 1, 1, 2, 1, 1) or 12 (2, 3, 2, 3, 2).
  kFourByThree,
};

// The 4:3 height of an image of `width_px` pixels.
int FourByThreeHeight(int width_px);
// The screen row that file row `row` of a `height_px`-row 4:3 file shows.
int SourceRow(int row, int height_px);

// Writes the image as an 8-bit RGB PNG (replacing the file).
Result<void> WritePng(const std::string& path, const RgbImage& image,
                      PngAspect aspect = PngAspect::kUnscaled);

// The same as a new file: never replacing one, nor written through a link
// (for a directory of files written one after another).
Result<void> WriteNewPng(const std::string& path, const RgbImage& image);

// The same PNG in memory (for pages that embed it).
Result<std::string> PngBytes(const RgbImage& image, PngAspect aspect = PngAspect::kUnscaled);

struct PngRgb {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows from the top
  std::uint32_t Pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) +
                  static_cast<std::size_t>(x)];
  }
};

struct PngIndexed {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> indices;   // one palette index a pixel
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
};

// Any PNG as 8-bit RGB; transparency is composed onto black.
Result<PngRgb> ReadPngRgb(const std::string& path);
// A PNG with a palette, its indices and colours as the file holds them.
// Other PNGs are refused.
Result<PngIndexed> ReadPngIndexed(const std::string& path);
// Writes palette indices as a palette PNG (for the tests and the tools).
Result<void> WritePngIndexed(const std::string& path, const PngIndexed& image);

}  // namespace korv
