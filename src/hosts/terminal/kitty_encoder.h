#pragma once
// The picture area in the kitty graphics protocol: RGB pixels compressed
// with zlib, base64 in chunks of at most 4,096 bytes, shown at the cursor
// scaled to a rectangle of cells. The terminal keeps the image under its id;
// sending the same id again replaces it.

#include <memory>
#include <string>
#include <vector>

#include "hosts/terminal/picture_image.h"

namespace korv {

// The most base64 bytes the protocol takes in one escape sequence (a
// multiple of four, so every chunk but the last holds whole groups).
constexpr std::size_t kKittyChunkBytes = 4096;

struct KittyPlacement {
  int image_id = 1;  // 1 to 4294967295; chosen by the front-end
  int columns = kPictureAreaColumns;
  int rows = kPictureAreaRows;
  // Below 0: drawn under the text (and over the cells' background colours),
  // so text written into the picture's cells shows over it.
  int z_index = 0;
};

// Keeps the compressor and its buffers from one picture to the next, so a
// picture costs no allocation once the buffers have grown.
class KittyEncoder {
 public:
  KittyEncoder();
  ~KittyEncoder();
  KittyEncoder(const KittyEncoder&) = delete;
  KittyEncoder& operator=(const KittyEncoder&) = delete;

  // Appends the transmit-and-show sequences of the image in the four
  // colours: no replies from the terminal (q=2) and no cursor movement
  // (C=1). Returns false, appending nothing, for an invalid image or when
  // the compressor fails.
  bool Append(const IndexedImage& image, const PictureColours& colours,
              const KittyPlacement& placement, std::string& out);

 private:
  struct Compressor;
  std::unique_ptr<Compressor> compressor_;
  std::vector<std::uint8_t> row_;
  std::vector<std::uint8_t> compressed_;
};

// Appends the sequence that deletes the image of that id, its pixels and
// every placement of it.
void AppendKittyDelete(int image_id, std::string& out);

}  // namespace korv
