/*
 * Turns an indexed picture into kitty graphics escape sequences in two stages. Append first looks
 * up each pixel's colour and deflates the rows into compressed_, then cuts that data into chunks,
 * which AppendBase64 writes as text between the escape framing. The deflate state lives in
 * Compressor, is set up once by the constructor and is reset for each picture. The output string
 * is touched only in the second stage, after the last check that can return false.
 */
#include "hosts/terminal/kitty_encoder.h"

#include <algorithm>

#include "hosts/posix/zlib_functions.h"

namespace korv {

namespace {

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four digits. A remainder is filled with zero bits and padded to four
// characters: FF gives "/w==", FF FF gives "//8=".
void AppendBase64(std::span<const std::uint8_t> bytes, std::string& out) {
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const unsigned group =
        static_cast<unsigned>(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
    out += kBase64Digits[group >> 18];
    out += kBase64Digits[(group >> 12) & 63];
    out += kBase64Digits[(group >> 6) & 63];
    out += kBase64Digits[group & 63];
  }
  const std::size_t rest = bytes.size() - at;
  if (rest == 0) return;
  const unsigned group =
      static_cast<unsigned>(bytes[at] << 16 | (rest == 2 ? bytes[at + 1] << 8 : 0));
  out += kBase64Digits[group >> 18];
  out += kBase64Digits[(group >> 12) & 63];
  out += rest == 2 ? kBase64Digits[(group >> 6) & 63] : '=';
  out += '=';
}

}  // namespace

// Without zlib no picture is sent.
struct KittyEncoder::Compressor {
  const ZlibFunctions* zlib = nullptr;
  z_stream stream{};
  // True only once DeflateInit has succeeded, so it also means that zlib is not null; Append and
  // the destructor test it before using either.
  bool ready = false;

  Compressor() {
    const Result<const ZlibFunctions*> found = LateFunctions<ZlibFunctions>();
    if (!found) return;
    zlib = *found;
    ready = zlib->DeflateInit(stream, Z_DEFAULT_COMPRESSION) == Z_OK;
  }
  ~Compressor() {
    if (ready) zlib->deflateEnd(&stream);
  }
};

KittyEncoder::KittyEncoder() : compressor_(std::make_unique<Compressor>()) {}
// Defined here because unique_ptr needs the complete Compressor to delete it.
KittyEncoder::~KittyEncoder() = default;

bool KittyEncoder::Append(const IndexedImage& image, const PictureColours& colours,
                          const KittyPlacement& placement, std::string& out) {
  if (!image.Valid() || !compressor_->ready) return false;
  const ZlibFunctions& zlib = *compressor_->zlib;
  z_stream& stream = compressor_->stream;
  // Keeps the allocated state but sets total_out back to 0, which the length of the data below
  // relies on; it also clears what a failed call left behind.
  if (zlib.deflateReset(&stream) != Z_OK) return false;
  const std::size_t row_bytes = 3 * static_cast<std::size_t>(image.width_px);
  const uLong raw_bytes = static_cast<uLong>(row_bytes * static_cast<std::size_t>(image.height_px));
  row_.resize(row_bytes);
  // Sized for the worst case, so deflate does not run out of output between rows. next_out is set
  // afterwards because resizing may move the buffer.
  compressed_.resize(zlib.deflateBound(&stream, raw_bytes));
  stream.next_out = compressed_.data();
  stream.avail_out = static_cast<uInt>(compressed_.size());
  // One row at a time through a small buffer: the RGB image is never held
  // whole.
  for (int y = 0; y < image.height_px; ++y) {
    std::uint8_t* pixel = row_.data();
    for (int x = 0; x < image.width_px; ++x) {
      const RgbColour& colour = colours[static_cast<std::size_t>(image.At(x, y))];
      *pixel++ = colour.red;
      *pixel++ = colour.green;
      *pixel++ = colour.blue;
    }
    stream.next_in = row_.data();
    stream.avail_in = static_cast<uInt>(row_bytes);
    const bool last = y + 1 == image.height_px;
    const int status = zlib.deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    if (status != (last ? Z_STREAM_END : Z_OK) || stream.avail_in != 0) return false;
  }
  // The buffer has the size of the bound; total_out is what was really written.
  const std::span<const std::uint8_t> data(compressed_.data(), stream.total_out);

  // Each chunk holds kKittyChunkBytes of base64, that is three quarters as
  // many bytes of the compressed data.
  constexpr std::size_t kDataBytesPerChunk = kKittyChunkBytes / 4 * 3;
  // 3072 bytes a chunk is a multiple of three, so padding can occur only in the last one: 7000
  // bytes go as 3072, 3072 and 856, with m=1, 1 and 0.
  for (std::size_t at = 0; at < data.size(); at += kDataBytesPerChunk) {
    const std::size_t length = std::min(kDataBytesPerChunk, data.size() - at);
    const bool more = at + length < data.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,o=z,s=";
      AppendDecimal(out, image.width_px);
      out += ",v=";
      AppendDecimal(out, image.height_px);
      out += ",i=";
      AppendDecimal(out, placement.image_id);
      out += ",c=";
      AppendDecimal(out, placement.columns);
      out += ",r=";
      AppendDecimal(out, placement.rows);
      if (placement.z_index != 0) {
        // The sign is written here and the magnitude after it: -1 gives ",z=-1".
        out += placement.z_index < 0 ? ",z=-" : ",z=";
        AppendDecimal(out, placement.z_index < 0 ? -placement.z_index : placement.z_index);
      }
      out += ",C=1,";
    }
    // Some terminals want the quiet key on every chunk, not only the first.
    out += more ? "q=2,m=1;" : "q=2,m=0;";
    AppendBase64(data.subspan(at, length), out);
    out += "\x1b\\";
  }
  return true;
}

void AppendKittyDelete(int image_id, std::string& out) {
  out += "\x1b_Ga=d,d=I,i=";
  AppendDecimal(out, image_id);
  out += ",q=2\x1b\\";
}

}  // namespace korv
