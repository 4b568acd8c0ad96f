/*
 * Checks that an image's rows fit its buffer, and expands packed video memory into the
 * byte-per-pixel form the encoders read.
 */
#include "hosts/terminal/picture_image.h"

namespace korv {

bool IndexedImage::Valid() const {
  if (width_px <= 0 || height_px <= 0 || stride_bytes < width_px) return false;
  // The last row needs no padding: width 320, height 2, stride 400 need 720 bytes.
  const std::size_t needed =
      static_cast<std::size_t>(height_px - 1) * static_cast<std::size_t>(stride_bytes) +
      static_cast<std::size_t>(width_px);
  return pixels.size() >= needed;
}

void UnpackPictureArea(const VideoMemory& video, PictureAreaPixels& pixels) {
  std::uint8_t* pixel = pixels.data();
  for (int line = 0; line < kPictureAreaHeightPx; ++line) {
    const std::size_t row = ScanLineOffset(line);
    for (int column = 0; column < kBytesPerScanLine; ++column) {
      const std::uint8_t byte = video[row + static_cast<std::size_t>(column)];
      // Byte 0x1B unpacks to 0, 1, 2, 3.
      for (int shift = 6; shift >= 0; shift -= 2) *pixel++ = (byte >> shift) & 3;
    }
  }
}

}  // namespace korv
