#pragma once
// The screen model every front-end shares: 25 rows of text cells over the
// picture plane, the cursor with continuation and scrolling, and the echo of
// typed lines. A front-end supplies the input and shows the result through
// the hooks.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/graphics.h"

namespace korv {

class CellConsole : public Console, public Graphics {
 public:
  CellConsole();

  int Row() const override { return row_; }
  int Column() const override { return column_; }
  void SetCursor(int row, int column) override;
  void Write(std::uint8_t ch) override;
  void Clear() override;
  void SetWidth(int columns) override;
  int Width() const override { return width_; }
  std::uint8_t Cell(int row, int column) const override;
  std::optional<std::string> ReadLine(InputKind kind) override;
  void WaitKey() override { FetchKey(); }
  bool KeyPressed() override { return PollKey(); }
  void Beep() override { SoundBeep(); }

  void SwitchToGraphics() override;
  bool GraphicsActive() const override { return graphics_; }
  VideoMemory& Video() override { return video_; }
  const VideoMemory& Video() const override { return video_; }
  void SetBackground(int colour) override { background_ = colour; }
  void SetPalette(int palette) override { palette_ = palette; }
  int Background() const override { return background_; }
  int Palette() const override { return palette_; }

  // The text of a row with its trailing blanks removed.
  std::string RowText(int row) const;
  // The same without a copy: valid until the cells next change.
  std::string_view RowView(int row) const;

 protected:
  // A line typed by the player, already cut to 255 characters, or nothing
  // when the input has ended.
  virtual std::optional<std::string> FetchLine(InputKind kind) = 0;
  virtual void FetchKey() = 0;
  virtual bool PollKey() = 0;
  virtual void SoundBeep() {}
  // The cursor is about to leave a row: by a line break (carriage return,
  // line feed, Enter), or otherwise (continuation, a cursor move).
  virtual void LeavingRow(int row, bool line_break) { (void)row, (void)line_break; }
  // Rows 1 to 24 are about to move up by one.
  virtual void BeforeScroll() {}
  virtual void Cleared() {}
  // The echoed line has been written; the cursor is still on its row.
  virtual void LineEchoed() {}

 private:
  void NextRow(bool line_break);

  std::array<std::array<std::uint8_t, kMaxColumns>, kScreenRows> cells_{};
  VideoMemory video_{};
  int width_ = 40;
  int row_ = 1;
  int column_ = 1;
  bool graphics_ = false;
  int background_ = 0;
  int palette_ = 0;
};

}  // namespace korv
