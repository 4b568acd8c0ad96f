/*
 * Appends a text block to an open file at each input wait, so that two runs can be compared as
 * plain text. The screen is read straight from the console and graphics it refers to, which must
 * outlive it. Nothing is written before a successful Open, and the first failure stops all later
 * blocks.
 */
#include "comforts/screen_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace korv {

// The exclusive or comes before the multiplication, as FNV-1a requires; the unsigned product wraps
// modulo 2 to the 64th.
std::uint64_t HashVideoMemory(const VideoMemory& video) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::uint8_t byte : video) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string VideoLine(const Graphics& graphics, bool pictures_shown) {
  char line[96];
  // At most 79 characters with 32-bit integers, so the line fits its buffer.
  std::snprintf(line, sizeof line, "@@ video %016" PRIx64 " palette %d background %d pictures %d",
                HashVideoMemory(graphics.Video()), graphics.Palette(), graphics.Background(),
                pictures_shown ? 1 : 0);
  return line;
}

ScreenLog::ScreenLog(const Console& console, const Graphics& graphics)
    : console_(console), graphics_(graphics) {}

ScreenLog::~ScreenLog() {
  if (file_) std::fclose(file_);
}

bool ScreenLog::Open(const std::string& path) {
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void ScreenLog::BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) {
  // Returning before the count means that waits without an open file take no number.
  if (!file_ || !failure_.empty()) return;
  const char* kind_name = kind == InputKind::kLine     ? "line"
                          : kind == InputKind::kAnswer ? "answer"
                                                       : "key";
  ++waits_;
  std::fprintf(file_, "@@ %ld %s %d,%d\n", waits_, kind_name, console_.Row(), console_.Column());
  // Each row with its trailing blanks removed, the rows joined into one
  // write.
  char rows[kLastTextRow * (kMaxColumns + 1)];
  std::size_t size = 0;
  // Rows count from 1, and an empty row still gives its line end, so each block has the same
  // number of text lines.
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
    const std::string video = VideoLine(graphics_, pictures_shown);
    std::fwrite(video.data(), 1, video.size(), file_);
    std::fputc('\n', file_);
  }
  // Flushing every block keeps the log complete up to the last wait if the run dies; ferror also
  // catches an earlier write that failed.
  if (std::fflush(file_) != 0 || std::ferror(file_))
    failure_ = "cannot write the screen log " + path_ + ": " + std::strerror(errno);
}

}  // namespace korv
