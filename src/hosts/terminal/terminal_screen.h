#pragma once
// The emulated screen on a real terminal: the 25 rows of 40 or 80 cells at
// exact positions, centred in a larger terminal, drawn by comparing each
// cell with what the terminal shows and sending only the cells that
// changed, with the cursor moves between them. In colour mode the picture
// area (rows 1 to 20 of the 40 columns) shows the picture plane by the
// chosen method; the text window below it is ordinary text, and so is any
// text written over the picture.
//
// Who owns a cell of the picture area: with kitty graphics the image lies
// under the text (the terminal draws text over it), so every cell is text.
// With sixel and half blocks a blank cell belongs to the picture and a cell
// holding a character is text written over it. A sixel image is sent again
// when a character over it is blanked (its pixels went with the
// character), and blanks are written over it where it must go (erasing
// does not remove sixel pixels on most terminals).
//
// When the text scrolls and no picture is shown, the terminal scrolls too,
// by one row as a whole: the row leaving the screen goes on above it (in a
// taller terminal) and from the terminal's top row into its own
// scrollback, and only the rows that changed are drawn. With a picture
// shown the picture's cells must stay, and the moved rows are drawn again
// in place instead.
//
// The colours follow the look (high intensity, a monochrome monitor) by the
// rule the window presents the composed screen with.
//
// Everything is appended to a buffer that the caller writes in one go; no
// terminal is touched here, so the tests read the bytes directly.

#include <array>
#include <cstdint>
#include <string>

#include "hosts/terminal/detect.h"
#include "hosts/terminal/half_block_encoder.h"
#include "hosts/terminal/kitty_encoder.h"
#include "hosts/terminal/terminal_device.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "screen/composed_screen.h"
#include "screen/cover_image.h"
#include "screen/presentation.h"

namespace korv {

// The id the picture has in the kitty graphics protocol.
constexpr int kKittyPictureId = 4711;

class TerminalScreen {
 public:
  explicit TerminalScreen(const TerminalCapabilities& capabilities,
                          const PresentationOptions& look = {});

  // The terminal's size; the next Render draws everything again.
  void Resize(const TerminalSize& size);
  // The terminal shows something unknown (after a stop and a continue).
  void Invalidate() { full_redraw_ = true; }

  // Appends what makes the terminal show the console: the picture first
  // when it changed, then the changed cells, then the cursor at the
  // console's cursor when cursor_shown (else it is hidden). Appends nothing
  // when nothing changed.
  void Render(const Console& console, const Graphics& graphics, bool cursor_shown,
              std::string& out);
  // Appends what shows a text screen of its own over the terminal's (the
  // map of the rooms visited), in the terminal's own colours, centred; the
  // next Render draws the console again whole.
  void RenderOverlay(const ScreenText& text, std::string& out);
  // Appends an image drawn over the overlay last rendered, its top left at
  // the overlay's cell (row and column from 0): half blocks, each half cell
  // the colour most of its share of the image's pixels have, in as many
  // cells as the image has pixels / (cell_width_px, 2 * half_cell_px).
  // Nothing when the terminal shows no pictures.
  void RenderOverlayImage(int row, int column, const CoverImage& image, int cell_width_px,
                          int half_cell_px, std::string& out);
  // The console's rows 1 to 24 are about to move up by one. Appends what
  // brings the terminal up to date with them and scrolls it with them,
  // when it can (see above); else nothing, and the next Render draws the
  // moved rows.
  void ScrollUp(const Console& console, const Graphics& graphics, std::string& out);
  // Appends what must go before the terminal is given back: the kitty
  // image is deleted, and the cursor goes to the start of the row below
  // the screen (the screen stays on the terminal).
  void AppendFarewell(std::string& out);

  PictureMethod Method() const { return capabilities_.pictures; }

 private:
  // A cell as the terminal shows it: its byte and its style.
  struct ShownCell {
    std::uint8_t character = ' ';
    std::uint8_t style = 0;
    bool operator==(const ShownCell&) const = default;
  };
  static constexpr std::uint8_t kUnknownStyle = 0;        // must be written
  static constexpr std::uint8_t kPictureStyle = 1;        // the picture shows there
  static constexpr std::uint8_t kDefaultStyle = 2;        // the terminal's own colours
  static constexpr std::uint8_t kFirstGraphicsStyle = 3;  // + background * 2 + palette
  static constexpr std::uint8_t kTintedTextStyle = kFirstGraphicsStyle + 32;  // monochrome

  // The picture plane's bytes of the picture area (scan lines 0 to 159):
  // the first 80 lines of each bank.
  static constexpr std::size_t kAreaBankBytes =
      static_cast<std::size_t>(kBytesPerScanLine) * kPictureAreaHeightPx / 2;
  using AreaBytes = std::array<std::uint8_t, 2 * kAreaBankBytes>;

  void Clear(std::string& out);
  // The colours of the pixel values, as the look shows them.
  PictureColours PresentedColours(int background, int palette) const;
  void RenderTooSmall(int width, std::string& out);
  // The terminal's row and column of the overlay's top left cell.
  int OverlayTop() const;
  int OverlayLeft() const;
  void RenderPicture(const Console& console, const Graphics& graphics, std::uint8_t style,
                     std::string& out);
  void RenderText(const Console& console, std::uint8_t style, std::string& out);
  // Writes a cell at screen row and column, moving the cursor as needed.
  void WriteCell(int row, int column, std::uint8_t character, std::uint8_t style, std::string& out);
  void MoveTo(int terminal_row, int terminal_column, std::string& out);
  void SetStyle(std::uint8_t style, std::string& out);
  // Blanks in the terminal's own colours over every cell of the terminal:
  // as spaces (which also cover sixel pixels) or by erasing each row.
  // Neither puts rows into the scrollback, as clearing the screen does in
  // some terminals.
  void BlankTerminal(bool with_spaces, std::string& out);
  bool PictureOwnsBlanks() const;

  TerminalCapabilities capabilities_;
  PresentationOptions look_;
  TerminalSize size_;
  bool full_redraw_ = true;
  // Nothing drawn yet: the terminal holds the lines from before the game.
  bool first_clear_ = true;
  bool showing_message_ = false;

  // Where the screen sits: the terminal's row and column of its row 1,
  // column 1, and its width.
  int top_ = 1;
  int left_ = 1;
  int width_ = 0;
  std::array<std::array<ShownCell, kMaxColumns>, kScreenRows> shown_{};

  // The terminal's state as the bytes sent so far left it; row 0 when the
  // cursor's place is unknown.
  std::uint8_t sgr_ = kUnknownStyle;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_visible_ = false;
  // The parameters of the coloured style (graphics or tinted) last used.
  std::uint8_t coloured_style_ = kUnknownStyle;
  std::string coloured_sgr_;

  // The picture as sent.
  bool picture_shown_ = false;
  AreaBytes shown_area_{};
  int shown_background_ = -1;
  int shown_palette_ = -1;
  PictureCellMask shown_covered_;
  PictureAreaPixels pixels_{};
  HalfBlockEncoder half_blocks_;
  KittyEncoder kitty_;
};

}  // namespace korv
