#include "hosts/window/software_scaler.h"

#include <algorithm>
#include <cstring>

namespace korv::window {

namespace {

// Each channel (a * (256 - weight) + b * weight + 128) / 256, red and blue
// side by side in one multiplication: their products stay below 2^16
// apart, so neither reaches into the other.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0) return a;
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t v = 256 - w;
  const std::uint32_t red_blue =
      ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8 & 0xFF00FF;
  const std::uint32_t green = ((a & 0xFF00) * v + (b & 0xFF00) * w + 0x8000) >> 8 & 0xFF00;
  return red_blue | green;
}

}  // namespace

std::vector<SoftwareScaler::Sample> SoftwareScaler::AxisSamples(int image_size, int picture_size,
                                                                int multiple, bool linear) {
  std::vector<Sample> samples(static_cast<std::size_t>(std::max(picture_size, 0)));
  const int last = image_size - 1;
  for (int i = 0; i < picture_size; ++i) {
    Sample& sample = samples[static_cast<std::size_t>(i)];
    if (!linear) {
      // Nearest: the screen pixel under the window pixel's centre.
      const int at = static_cast<int>((2L * i + 1) * image_size / (2L * picture_size));
      sample.first = sample.second = std::clamp(at, 0, last);
      continue;
    }
    // Linear from the whole multiple: the texel position of the window
    // pixel's centre in the multiple, and the screen pixels of the two
    // texels around it (the edge texel repeated outside).
    // In whole numbers: at = (2i + 1) * texels / (2 * picture_size) - 1/2,
    // as numerator / denominator, split into texel and fraction.
    const long texels = static_cast<long>(image_size) * multiple;
    const long numerator = (2L * i + 1) * texels - picture_size;
    const long denominator = 2L * picture_size;
    long texel = numerator / denominator;
    if (numerator % denominator < 0) --texel;  // rounded down, also below 0
    const long fraction = numerator - texel * denominator;
    const int first = static_cast<int>(std::clamp(texel, 0L, texels - 1)) / multiple;
    const int second = static_cast<int>(std::clamp(texel + 1, 0L, texels - 1)) / multiple;
    sample.first = first;
    sample.second = second;
    sample.weight =
        first == second ? 0 : static_cast<int>((fraction * 256 + denominator / 2) / denominator);
  }
  return samples;
}

void SoftwareScaler::Prepare(const ScreenPlacement& placement, int image_width, int image_height) {
  if (placement.picture == placement_.picture && placement.multiple_x == placement_.multiple_x &&
      placement.multiple_y == placement_.multiple_y && placement.linear == placement_.linear &&
      image_width == image_width_ && image_height == image_height_)
    return;
  placement_ = placement;
  image_width_ = image_width;
  image_height_ = image_height;
  columns_ =
      AxisSamples(image_width, placement.picture.width, placement.multiple_x, placement.linear);
  rows_ =
      AxisSamples(image_height, placement.picture.height, placement.multiple_y, placement.linear);
  columns_blend_ = std::any_of(columns_.begin(), columns_.end(),
                               [](const Sample& column) { return column.weight != 0; });
  for (std::vector<std::uint32_t>& scaled : scaled_) scaled.assign(columns_.size(), 0);
}

const std::uint32_t* SoftwareScaler::ScaledRow(const RgbImage& image, int row, int keep, int x_from,
                                               int x_to) {
  for (std::size_t i = 0; i < scaled_.size(); ++i)
    if (scaled_row_[i] == row) return scaled_[i].data();
  const std::size_t i = scaled_row_[0] == keep ? 1 : 0;
  scaled_row_[i] = row;
  const std::uint32_t* source = image.pixels.data() + static_cast<std::size_t>(row) *
                                                          static_cast<std::size_t>(image.width_px);
  std::uint32_t* out = scaled_[i].data();
  for (int x = x_from; x < x_to; ++x) {
    const Sample& column = columns_[static_cast<std::size_t>(x)];
    out[x] = Mix(source[column.first], source[column.second], column.weight);
  }
  return out;
}

void SoftwareScaler::Touching(const std::vector<Sample>& samples, int first, int last, int& from,
                              int& to) {
  from = 0;
  const int size = static_cast<int>(samples.size());
  while (from < size && samples[static_cast<std::size_t>(from)].second < first) ++from;
  to = from;
  while (to < size && samples[static_cast<std::size_t>(to)].first < last) ++to;
}

PixelRect SoftwareScaler::Draw(const RgbImage& image, const PixelRect& changed,
                               std::uint32_t* pixels, int window_width, int window_height,
                               int stride_px) {
  int x_from = 0, x_to = 0, y_from = 0, y_to = 0;
  Touching(columns_, changed.x, changed.x + changed.width, x_from, x_to);
  Touching(rows_, changed.y, changed.y + changed.height, y_from, y_to);
  x_from = std::max(x_from, -placement_.picture.x);
  y_from = std::max(y_from, -placement_.picture.y);
  x_to = std::min(x_to, window_width - placement_.picture.x);
  y_to = std::min(y_to, window_height - placement_.picture.y);
  if (x_from >= x_to || y_from >= y_to) return {};
  const auto span_bytes = static_cast<std::size_t>(x_to - x_from) * sizeof(std::uint32_t);
  const std::uint32_t* previous = nullptr;  // the window row drawn just before, in this call
  scaled_row_ = {-1, -1};
  for (int y = y_from; y < y_to; ++y) {
    const Sample& row = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* out =
        pixels +
        static_cast<std::size_t>(placement_.picture.y + y) * static_cast<std::size_t>(stride_px) +
        placement_.picture.x;
    // A window row that samples the screen as the one above it is a copy
    // of it: every row of a whole multiple but its first.
    if (previous && row == rows_[static_cast<std::size_t>(y - 1)]) {
      std::memcpy(out + x_from, previous + x_from, span_bytes);
      previous = out;
      continue;
    }
    previous = out;
    const std::uint32_t* upper = image.pixels.data() + static_cast<std::size_t>(row.first) *
                                                           static_cast<std::size_t>(image.width_px);
    const std::uint32_t* lower = image.pixels.data() + static_cast<std::size_t>(row.second) *
                                                           static_cast<std::size_t>(image.width_px);
    if (!columns_blend_) {
      // Each screen pixel of the row is mixed once and repeated across the
      // window columns that show it.
      int last = -1;
      std::uint32_t value = 0;
      for (int x = x_from; x < x_to; ++x) {
        const int column = columns_[static_cast<std::size_t>(x)].first;
        if (column != last) {
          last = column;
          value = Mix(upper[column], lower[column], row.weight);
        }
        out[x] = value;
      }
      continue;
    }
    // Mixed across first, for each of the two screen rows once, then down.
    const std::uint32_t* top = ScaledRow(image, row.first, row.second, x_from, x_to);
    if (row.weight == 0) {
      std::memcpy(out + x_from, top + x_from, span_bytes);
      continue;
    }
    const std::uint32_t* bottom = ScaledRow(image, row.second, row.first, x_from, x_to);
    for (int x = x_from; x < x_to; ++x) out[x] = Mix(top[x], bottom[x], row.weight);
  }
  return {placement_.picture.x + x_from, placement_.picture.y + y_from, x_to - x_from,
          y_to - y_from};
}

}  // namespace korv::window
