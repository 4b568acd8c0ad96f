#include "hosts/terminal/terminal_screen.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "hosts/terminal/sixel_encoder.h"
#include "platform/cga_colours.h"
#include "screen/composed_screen.h"
#include "screen/cp437.h"

namespace korv {

namespace {

// Saving and restoring the cursor (its place and attributes) around an
// image, whose own output moves it.
constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";
constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseRow = "\x1b[2K";

// Writing up to this many unchanged cells again is no longer than moving
// the cursor over them.
constexpr int kMostCellsRewritten = 3;

// A terminal may claim any size (up to 65,535 by 65,535 cells of 65,535
// pixels). The game's screen is centred in at most this much of it, which
// is also all that is blanked cell by cell, and a picture is scaled up at
// most this many times: what one frame asks of a terminal stays bounded.
constexpr int kLargestLaidOutColumns = 1024;
constexpr int kLargestLaidOutRows = 512;
constexpr int kLargestSixelScale = 8;
constexpr std::string_view kEraseToRowEnd = "\x1b[K";

RgbColour Unpacked(std::uint32_t packed) {
  return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
          static_cast<std::uint8_t>(packed)};
}

RgbColour Presented(const RgbColour& colour, bool graphics, const PresentationOptions& look) {
  return Unpacked(PresentedColour(colour.Packed(), graphics, look));
}

bool IsBlank(std::uint8_t character) {
  return character == ' ' || character == 0;
}

// Symbols of the control bytes: some terminals draw a few of them two cells
// wide, so the cursor is placed again after one.
bool MayBeWide(std::uint8_t character) {
  return (character >= 1 && character < 0x20) || character == 0x7F;
}

bool InPictureArea(int row, int column) {
  return row <= kPictureAreaRows && column <= kPictureAreaColumns;
}

// The picture area's bytes of the picture plane.
void CopyArea(const VideoMemory& video, std::uint8_t* area, std::size_t bank_bytes) {
  std::memcpy(area, video.data(), bank_bytes);
  std::memcpy(area + bank_bytes, video.data() + kOddBankOffset, bank_bytes);
}

bool AreaEquals(const VideoMemory& video, const std::uint8_t* area, std::size_t bank_bytes) {
  return std::memcmp(area, video.data(), bank_bytes) == 0 &&
         std::memcmp(area + bank_bytes, video.data() + kOddBankOffset, bank_bytes) == 0;
}

bool AreaEmpty(const VideoMemory& video, std::size_t bank_bytes) {
  auto zero = [](std::uint8_t byte) { return byte == 0; };
  return std::all_of(video.begin(), video.begin() + static_cast<std::ptrdiff_t>(bank_bytes),
                     zero) &&
         std::all_of(video.begin() + static_cast<std::ptrdiff_t>(kOddBankOffset),
                     video.begin() + static_cast<std::ptrdiff_t>(kOddBankOffset + bank_bytes),
                     zero);
}

}  // namespace

TerminalScreen::TerminalScreen(const TerminalCapabilities& capabilities,
                               const PresentationOptions& look)
    : capabilities_(capabilities), look_(look), half_blocks_(capabilities.colours) {}

PictureColours TerminalScreen::PresentedColours(int background, int palette) const {
  PictureColours colours = PixelColours(background, palette);
  for (RgbColour& colour : colours) colour = Presented(colour, true, look_);
  return colours;
}

void TerminalScreen::Resize(const TerminalSize& size) {
  size_ = size;
  full_redraw_ = true;
}

bool TerminalScreen::PictureOwnsBlanks() const {
  return capabilities_.pictures == PictureMethod::kSixel ||
         capabilities_.pictures == PictureMethod::kBlocks;
}

void TerminalScreen::MoveTo(int terminal_row, int terminal_column, std::string& out) {
  if (cursor_row_ == terminal_row && cursor_column_ == terminal_column) return;
  out += "\x1b[";
  AppendDecimal(out, terminal_row);
  if (terminal_column != 1) {
    out += ';';
    AppendDecimal(out, terminal_column);
  }
  out += 'H';
  cursor_row_ = terminal_row;
  cursor_column_ = terminal_column;
}

void TerminalScreen::SetStyle(std::uint8_t style, std::string& out) {
  if (style == sgr_) return;
  if (style == kDefaultStyle) {
    out += kResetAttributes;
  } else {
    out += coloured_sgr_;
  }
  sgr_ = style;
}

void TerminalScreen::BlankTerminal(bool with_spaces, std::string& out) {
  out += kResetAttributes;
  sgr_ = kDefaultStyle;
  for (int row = 1; row <= size_.rows; ++row) {
    cursor_row_ = 0;
    MoveTo(row, 1, out);
    if (with_spaces && row <= kLargestLaidOutRows) {
      const int blanked = std::min(size_.columns, kLargestLaidOutColumns);
      out.append(static_cast<std::size_t>(blanked), ' ');
      if (blanked < size_.columns) out += kEraseToRowEnd;
    } else {
      out += kEraseRow;
    }
  }
  cursor_row_ = 0;
}

void TerminalScreen::Clear(std::string& out) {
  if (picture_shown_ && capabilities_.pictures == PictureMethod::kKitty)
    AppendKittyDelete(kKittyPictureId, out);
  if (first_clear_) {
    // The lines from before the game go up into the terminal's scrollback
    // rather than being erased: from the cursor's row, as many line feeds
    // as the terminal has rows move them all off the top.
    out += kResetAttributes;
    out += '\r';
    out.append(static_cast<std::size_t>(std::max(size_.rows, 0)), '\n');
    first_clear_ = false;
  }
  BlankTerminal(capabilities_.pictures == PictureMethod::kSixel, out);
  for (auto& row : shown_) row.fill({' ', kUnknownStyle});
  cursor_row_ = 0;
  picture_shown_ = false;
  shown_covered_.reset();
  half_blocks_.Invalidate();
  full_redraw_ = false;
}

void TerminalScreen::RenderTooSmall(int width, std::string& out) {
  if (!showing_message_) {
    Clear(out);
    std::string message = "korv needs a terminal of " + std::to_string(width) + " by " +
                          std::to_string(kScreenRows) + " (this one is " +
                          std::to_string(size_.columns) + " by " + std::to_string(size_.rows) + ")";
    message.resize(std::min(message.size(), static_cast<std::size_t>(size_.columns)));
    MoveTo(1, 1, out);
    out += message;
    cursor_row_ = 0;
    showing_message_ = true;
  }
  if (cursor_visible_) {
    out += kHideCursor;
    cursor_visible_ = false;
  }
}

void TerminalScreen::Render(const Console& console, const Graphics& graphics, bool cursor_shown,
                            std::string& out) {
  const std::size_t start = out.size();
  const int width = console.Width();
  if (size_.rows < kScreenRows || size_.columns < width) {
    if (full_redraw_) showing_message_ = false;  // a new size: a new message
    full_redraw_ = false;
    RenderTooSmall(width, out);
    return;
  }
  if (showing_message_) {
    showing_message_ = false;
    full_redraw_ = true;
  }
  const int top = (std::min(size_.rows, kLargestLaidOutRows) - kScreenRows) / 2 + 1;
  const int left = (std::min(size_.columns, kLargestLaidOutColumns) - width) / 2 + 1;
  if (width != width_ || top != top_ || left != left_) {
    width_ = width;
    top_ = top;
    left_ = left;
    full_redraw_ = true;
  }
  if (full_redraw_) Clear(out);

  // The text of the graphics screen: the palette's colour 3 over the
  // background colour. The text screen: the terminal's own colours, or the
  // monochrome monitor's.
  std::uint8_t style = kDefaultStyle;
  RgbColour ink, paper;
  if (graphics.GraphicsActive()) {
    style = static_cast<std::uint8_t>(kFirstGraphicsStyle + (graphics.Background() & 15) * 2 +
                                      (graphics.Palette() & 1));
    const PictureColours colours = PresentedColours(graphics.Background(), graphics.Palette());
    ink = colours[3];
    paper = colours[0];
  } else if (look_.monochrome != PresentationOptions::Monochrome::kOff) {
    style = kTintedTextStyle;
    ink = Presented(kCgaColours[kTextInkColour], false, look_);
    paper = Presented(kCgaColours[kTextPaperColour], false, look_);
  }
  if (style != kDefaultStyle && style != coloured_style_) {
    coloured_sgr_ = "\x1b[0;";
    AppendColourParameters(capabilities_.colours, ink, false, coloured_sgr_);
    coloured_sgr_ += ';';
    AppendColourParameters(capabilities_.colours, paper, true, coloured_sgr_);
    coloured_sgr_ += 'm';
    coloured_style_ = style;
    if (sgr_ != kDefaultStyle) sgr_ = kUnknownStyle;
  }
  RenderPicture(console, graphics, style, out);
  RenderText(console, style, out);

  if (cursor_shown) {
    const int row = std::clamp(console.Row(), 1, kScreenRows);
    const int column = std::clamp(console.Column(), 1, width_);
    MoveTo(top_ + row - 1, left_ + column - 1, out);
  }
  if (out.size() != start && cursor_visible_) {
    // No cursor jumping over the screen while it is drawn.
    out.insert(start, kHideCursor);
    cursor_visible_ = false;
  }
  if (cursor_shown != cursor_visible_) {
    out += cursor_shown ? kShowCursor : kHideCursor;
    cursor_visible_ = cursor_shown;
  }
}

void TerminalScreen::RenderPicture(const Console& console, const Graphics& graphics,
                                   std::uint8_t style, std::string& out) {
  const VideoMemory& video = graphics.Video();
  const bool present = graphics.GraphicsActive() &&
                       capabilities_.pictures != PictureMethod::kNone &&
                       !AreaEmpty(video, kAreaBankBytes);
  if (!present) {
    // Blank cells of the area become text again; the text pass writes them,
    // which also overwrites sixel pixels and half blocks.
    if (picture_shown_ && capabilities_.pictures == PictureMethod::kKitty)
      AppendKittyDelete(kKittyPictureId, out);
    picture_shown_ = false;
    return;
  }

  PictureCellMask covered;
  bool blanked_over_sixel = false;
  for (int row = 1; row <= kPictureAreaRows; ++row) {
    for (int column = 1; column <= kPictureAreaColumns; ++column) {
      if (!IsBlank(console.Cell(row, column))) {
        covered.set(static_cast<std::size_t>((row - 1) * kPictureAreaColumns + column - 1));
      } else if (shown_[row - 1][column - 1].style != kPictureStyle) {
        blanked_over_sixel = true;
      }
    }
  }
  const bool changed = !picture_shown_ || !AreaEquals(video, shown_area_.data(), kAreaBankBytes) ||
                       graphics.Background() != shown_background_ ||
                       graphics.Palette() != shown_palette_;
  const bool resend =
      changed || (capabilities_.pictures == PictureMethod::kSixel && blanked_over_sixel);
  const bool recover =
      capabilities_.pictures == PictureMethod::kBlocks && covered != shown_covered_;
  if (!resend && !recover) return;

  if (changed) {
    CopyArea(video, shown_area_.data(), kAreaBankBytes);
    shown_background_ = graphics.Background();
    shown_palette_ = graphics.Palette();
    UnpackPictureArea(video, pixels_);
  }
  const PictureColours colours = PresentedColours(shown_background_, shown_palette_);
  const IndexedImage image = PictureAreaImage(pixels_);
  switch (capabilities_.pictures) {
    case PictureMethod::kKitty: {
      out += kSaveCursor;
      if (picture_shown_) AppendKittyDelete(kKittyPictureId, out);
      cursor_row_ = 0;
      MoveTo(top_, left_, out);
      KittyPlacement placement;
      placement.image_id = kKittyPictureId;
      placement.z_index = -1;
      kitty_.Append(image, colours, placement, out);
      out += kRestoreCursor;
      cursor_row_ = 0;
      break;
    }
    case PictureMethod::kSixel: {
      // Blanks first, over the old image's pixels and where the new one
      // leaves cells uncovered.
      for (int row = 1; row <= kPictureAreaRows; ++row) {
        for (int column = 1; column <= kPictureAreaColumns; ++column)
          WriteCell(row, column, ' ', style, out);
      }
      SixelScale scale;
      if (size_.cell_width_px > 0 && size_.cell_height_px > 0) {
        scale.x = std::clamp(size_.cell_width_px * kPictureAreaColumns / kPictureAreaWidthPx, 1,
                             kLargestSixelScale);
        scale.y = std::clamp(size_.cell_height_px * kPictureAreaRows / kPictureAreaHeightPx, 1,
                             kLargestSixelScale);
      }
      out += kSaveCursor;
      const int saved_row = cursor_row_;
      const int saved_column = cursor_column_;
      cursor_row_ = 0;
      MoveTo(top_, left_, out);
      AppendSixel(image, colours, out, scale);
      out += kRestoreCursor;
      cursor_row_ = saved_row;
      cursor_column_ = saved_column;
      // The characters over the picture are written again after it.
      for (int row = 1; row <= kPictureAreaRows; ++row) {
        for (int column = 1; column <= kPictureAreaColumns; ++column)
          shown_[row - 1][column - 1].style = kUnknownStyle;
      }
      break;
    }
    case PictureMethod::kBlocks: {
      const std::size_t before = out.size();
      half_blocks_.Append(image, colours, top_, left_, out, covered);
      if (out.size() != before) {
        sgr_ = kDefaultStyle;  // the encoder resets the attributes at its end
        cursor_row_ = 0;
      }
      break;
    }
    case PictureMethod::kNone:
      break;
  }
  shown_covered_ = covered;
  picture_shown_ = true;
}

void TerminalScreen::RenderText(const Console& console, std::uint8_t style, std::string& out) {
  const bool owns_blanks = picture_shown_ && PictureOwnsBlanks();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= width_; ++column) {
      ShownCell& shown = shown_[row - 1][column - 1];
      const std::uint8_t character = console.Cell(row, column);
      if (owns_blanks && InPictureArea(row, column) && IsBlank(character)) {
        shown = {' ', kPictureStyle};  // the picture pass has drawn it
        continue;
      }
      if (shown == ShownCell{character, style}) continue;
      WriteCell(row, column, character, style, out);
    }
  }
}

void TerminalScreen::WriteCell(int row, int column, std::uint8_t character, std::uint8_t style,
                               std::string& out) {
  const int terminal_row = top_ + row - 1;
  const int terminal_column = left_ + column - 1;
  // A short run of unchanged cells in the same style is written again
  // rather than jumped over.
  if (cursor_row_ == terminal_row && cursor_column_ < terminal_column &&
      terminal_column - cursor_column_ <= kMostCellsRewritten && style == sgr_) {
    bool plain = true;
    for (int c = cursor_column_; c < terminal_column && plain; ++c) {
      const ShownCell& between = shown_[row - 1][c - left_];
      plain = between.style == style && between.character >= 0x20 && between.character < 0x7F;
    }
    if (plain) {
      for (int c = cursor_column_; c < terminal_column; ++c)
        out += static_cast<char>(shown_[row - 1][c - left_].character);
      cursor_column_ = terminal_column;
    }
  }
  MoveTo(terminal_row, terminal_column, out);
  SetStyle(style, out);
  out += Cp437Utf8(character).View();
  shown_[row - 1][column - 1] = {character, style};
  cursor_column_ = MayBeWide(character) ? 0 : cursor_column_ + 1;
  if (cursor_column_ == 0) cursor_row_ = 0;
}

int TerminalScreen::OverlayTop() const {
  return (size_.rows - std::min(kScreenRows, size_.rows)) / 2 + 1;
}

int TerminalScreen::OverlayLeft() const {
  return (size_.columns - std::min(kMaxColumns, size_.columns)) / 2 + 1;
}

void TerminalScreen::RenderOverlayImage(int row, int column, const CoverImage& image,
                                        int cell_width_px, int half_cell_px, std::string& out) {
  if (capabilities_.pictures == PictureMethod::kNone || image.Empty() || cell_width_px < 1 ||
      half_cell_px < 1)
    return;
  const int columns = image.width_px / cell_width_px;
  const int rows = image.height_px / (2 * half_cell_px);
  const int top = OverlayTop() + row, left = OverlayLeft() + column;
  // The colour most pixels of a half cell have (of equals, the first met).
  auto half_cell = [&](int x0, int y0) {
    std::uint32_t best = image.Pixel(x0, y0);
    int best_count = 0;
    for (int y = y0; y < y0 + half_cell_px; ++y)
      for (int x = x0; x < x0 + cell_width_px; ++x) {
        int count = 0;
        const std::uint32_t colour = image.Pixel(x, y);
        for (int yy = y0; yy < y0 + half_cell_px; ++yy)
          for (int xx = x0; xx < x0 + cell_width_px; ++xx) count += image.Pixel(xx, yy) == colour;
        if (count > best_count) {
          best = colour;
          best_count = count;
        }
      }
    return RgbColour{static_cast<std::uint8_t>(best >> 16), static_cast<std::uint8_t>(best >> 8),
                     static_cast<std::uint8_t>(best)};
  };
  for (int r = 0; r < rows && top + r <= size_.rows; ++r) {
    MoveTo(top + r, left, out);
    for (int c = 0; c < columns && left + c <= size_.columns; ++c) {
      out += "\x1b[";
      AppendColourParameters(capabilities_.colours,
                             half_cell(c * cell_width_px, 2 * r * half_cell_px), false, out);
      out += ';';
      AppendColourParameters(capabilities_.colours,
                             half_cell(c * cell_width_px, (2 * r + 1) * half_cell_px), true, out);
      out += "m\u2580";
    }
    cursor_row_ = 0;
  }
  out += kResetAttributes;
  sgr_ = kDefaultStyle;
}

void TerminalScreen::RenderOverlay(const ScreenText& text, std::string& out) {
  Clear(out);
  const int columns = std::min(text.columns, size_.columns);
  const int rows = std::min(kScreenRows, size_.rows);
  const int top = OverlayTop();
  const int left = OverlayLeft();
  SetStyle(kDefaultStyle, out);
  for (int row = 0; row < rows; ++row) {
    const auto& cells = text.cells[static_cast<std::size_t>(row)];
    int last = columns;  // trailing blanks are the cleared terminal's already
    while (last > 0 && cells[static_cast<std::size_t>(last - 1)] == ' ') --last;
    if (last == 0) continue;
    MoveTo(top + row, left, out);
    for (int column = 0; column < last; ++column)
      out += Cp437Utf8(cells[static_cast<std::size_t>(column)]).View();
    cursor_row_ = 0;  // wide glyphs may leave the cursor elsewhere
  }
  if (cursor_visible_) {
    out += kHideCursor;
    cursor_visible_ = false;
  }
  full_redraw_ = true;
}

void TerminalScreen::ScrollUp(const Console& console, const Graphics& graphics, std::string& out) {
  // With a picture on the terminal its cells must not move. (One that has
  // left the picture plane goes in the Render below.)
  if (picture_shown_ && graphics.GraphicsActive() && !AreaEmpty(graphics.Video(), kAreaBankBytes))
    return;
  Render(console, graphics, false, out);
  if (picture_shown_ || showing_message_) return;
  // The whole terminal scrolls, by a line feed on its bottom row, as any
  // program's output does: every terminal keeps the row leaving its top in
  // its scrollback, which a scroll region would not promise. The rows
  // below the screen's row 24 move up with it: row 25 and the blank rows
  // under the screen, whose new places the text pass writes where they
  // differ. The row scrolled in is blank in the terminal's own colours.
  SetStyle(kDefaultStyle, out);
  MoveTo(size_.rows, 1, out);
  out += '\n';
  cursor_row_ = 0;
  std::move(shown_.begin() + 1, shown_.end(), shown_.begin());
  shown_.back().fill({' ', kDefaultStyle});
}

void TerminalScreen::AppendFarewell(std::string& out) {
  if (picture_shown_ && capabilities_.pictures == PictureMethod::kKitty)
    AppendKittyDelete(kKittyPictureId, out);
  picture_shown_ = false;
  if (first_clear_) return;  // nothing of the game is on the terminal
  // The screen stays; what follows starts on the row below it.
  SetStyle(kDefaultStyle, out);
  const int below = showing_message_ ? 2 : top_ + kScreenRows;
  cursor_row_ = 0;
  if (below <= size_.rows) {
    MoveTo(below, 1, out);
  } else {
    MoveTo(size_.rows, 1, out);
    out += '\n';
  }
  cursor_row_ = 0;
}

}  // namespace korv
