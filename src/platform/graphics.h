#pragma once
// The 320 by 200 four-colour graphics screen: 16,384 bytes of interlaced
// video memory (even scan lines from offset 0, odd ones from 8192, 80 bytes
// a line, four 2-bit pixels a byte with the leftmost in bits 7 and 6), a
// background colour from the 16-colour set and palette 0 or 1. The picture
// plane is plain data, so every front-end can show it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korv {

constexpr std::size_t kVideoMemoryBytes = 16384;
constexpr std::size_t kOddBankOffset = 8192;
constexpr int kBytesPerScanLine = 80;
constexpr int kScreenWidthPx = 320;
constexpr int kScreenHeightPx = 200;

using VideoMemory = std::array<std::uint8_t, kVideoMemoryBytes>;

class Graphics {
 public:
  virtual ~Graphics() = default;
  // Switches to the graphics screen (40 text columns over the picture
  // plane) and clears it.
  virtual void SwitchToGraphics() = 0;
  virtual bool GraphicsActive() const = 0;
  virtual VideoMemory& Video() = 0;
  virtual const VideoMemory& Video() const = 0;
  // A count that goes up whenever the video memory may change (every call of
  // the Video() that can write it, every clear), so that undo tells an
  // unchanged picture plane without comparing its bytes.
  virtual std::uint64_t VideoChanges() const = 0;
  virtual void SetBackground(int colour) = 0;
  virtual void SetPalette(int palette) = 0;
  virtual int Background() const = 0;
  virtual int Palette() const = 0;
  // The picture plane has changed: the front-end marks the picture dirty
  // and shows it at the next wait (console.h), never here.
  virtual void PictureChanged() {}
};

}  // namespace korv
