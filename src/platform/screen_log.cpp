#include "platform/screen_log.h"

#include <cinttypes>
#include <cstring>

namespace korv {

std::uint64_t HashVideoMemory(const VideoMemory& video) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : video) {
    // The xor comes before the multiplication, as the 1a variant requires; the product wraps
    // modulo 2^64.
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

ScreenLog::ScreenLog(const Console& console, const Graphics& graphics)
    : console_(console), graphics_(graphics) {}

ScreenLog::~ScreenLog() {
  if (file_) std::fclose(file_);
}

bool ScreenLog::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void ScreenLog::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  if (!file_) return;
  const char* kind_name = kind == InputKind::kLine     ? "line"
                          : kind == InputKind::kAnswer ? "answer"
                                                       : "key";
  ++waits_;
  std::fprintf(file_, "@@ %ld %s %d,%d\n", waits_, kind_name, console_.Row(), console_.Column());
  // Each row with its trailing blanks removed, the rows joined into one
  // write.
  char rows[kLastTextRow * (kMaxColumns + 1)];
  std::size_t size = 0;
  for (int row = 1; row <= kLastTextRow; ++row) {
    const std::string_view text = console_.RowView(row);
    std::memcpy(rows + size, text.data(), text.size());
    size += text.size();
    rows[size++] = '\n';
  }
  std::fwrite(rows, 1, size, file_);
  // In colour mode the picture plane follows; before the graphics screen is
  // switched on it is all zero and palette and background read 0.
  if (colour_mode) {
    std::fprintf(file_, "@@ video %016" PRIx64 " palette %d background %d pictures %d\n",
                 HashVideoMemory(graphics_.Video()), graphics_.Palette(), graphics_.Background(),
                 pictures_shown ? 1 : 0);
  }
  std::fflush(file_);
}

}  // namespace korv
