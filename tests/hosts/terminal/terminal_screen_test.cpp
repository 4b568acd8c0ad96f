// The renderer of the terminal front-end on its own: what it sends for the
// text, only what changed, and when it sends, deletes and blanks pictures.
#include "hosts/terminal/terminal_screen.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "screen/cell_console.h"
#include "screen/cp437.h"
#include "terminal_support.h"

namespace korv::testing {
namespace {

// The smallest terminal the renderer's bytes need: cursor moves, glyphs,
// clearing, line feeds in a scroll region (a row leaving a region at the top
// goes into the history), and images counted where they start.
struct FakeTerminal {
  int rows = 25;
  int columns = 80;
  // Held 0-based, while rows and columns in the terminal's sequences and in the helpers count from
  // 1, so each access subtracts one.
  std::vector<std::vector<char32_t>> cells;
  std::vector<std::vector<char32_t>> history;
  // The position of the next glyph. After a glyph in the last column the column stands at columns
  // + 1, since this terminal does not wrap; only a further glyph there counts as an error.
  int row = 1, column = 1;
  int saved_row = 1, saved_column = 1;
  int region_top = 1, region_bottom = 0;  // 0: the last row
  struct Image {
    char kind;  // 'P' sixel, '_' kitty
    int row, column;
    std::string body;
  };
  std::vector<Image> images;
  // Read() collects what it can't handle here instead of stopping, so a test can apply a whole
  // frame first and then report the first problem.
  std::vector<std::string> errors;

  FakeTerminal(int rows_, int columns_) : rows(rows_), columns(columns_) { Clear(); }
  // Blanks the cells only; cursor, scroll region, history and images stay as they are.
  void Clear() {
    cells.assign(static_cast<std::size_t>(rows),
                 std::vector<char32_t>(static_cast<std::size_t>(columns), U' '));
  }

  // The first column counts from 1, so from 11 with count 80 reads the indexes 10 to 89. The range
  // must lie within the row. Static, so that history rows can be read with it as well.
  static std::string Text(const std::vector<char32_t>& points, int from, int count) {
    std::string text;
    for (int c = from; c < from + count; ++c)
      text += EncodeUtf8(points[static_cast<std::size_t>(c - 1)])->View();
    return text;
  }
  std::string Row(int r, int from, int count) const {
    return Text(cells[static_cast<std::size_t>(r - 1)], from, count);
  }

  // Scrolls only when the cursor stands on the region's bottom row; anywhere else it moves down
  // and stops at the last row of the terminal.
  void LineFeed() {
    const int bottom = region_bottom == 0 ? rows : region_bottom;
    if (row != bottom) {
      row = std::min(row + 1, rows);
      return;
    }
    const auto top = cells.begin() + region_top - 1;
    // The row must be copied before the rotation, which carries it to the bottom of the region
    // where it is then blanked. With a region that starts lower, say at row 4, the row leaving it
    // is lost, so a renderer that wants scrollback has to start its region at row 1.
    if (region_top == 1) history.push_back(*top);
    std::rotate(top, top + 1, cells.begin() + bottom);
    std::fill(cells[static_cast<std::size_t>(bottom - 1)].begin(),
              cells[static_cast<std::size_t>(bottom - 1)].end(), U' ');
  }

  // Applies the bytes to the state left by earlier calls, so a frame that holds only changes can
  // be read on top of the previous one. Each escape sequence must be whole within one call, as
  // nothing is carried over to the next.
  void Read(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      if (bytes[at] == '\x1b') {
        const char kind = bytes[at + 1];
        if (kind == 'P' || kind == '_') {
          // Both image kinds run up to the string terminator, ESC and a backslash. The stored body
          // leaves out the introducer and the terminator, and the cursor does not move.
          const std::size_t end = bytes.find("\x1b\\", at);
          // Every kitty command is recorded, a deletion or a further chunk too, so a count of one
          // means that a single command was sent.
          images.push_back({kind, row, column, std::string(bytes.substr(at + 2, end - at - 2))});
          at = end + 2;
        } else if (kind == '7' || kind == '8') {
          if (kind == '7')
            saved_row = row, saved_column = column;
          else
            row = saved_row, column = saved_column;
          at += 2;
        } else if (kind == '[') {
          std::size_t end = at + 2;
          // The question mark is taken in with the digits so that private modes such as "?25l"
          // reach their final letter.
          while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                        bytes[end] == ';' || bytes[end] == '?'))
            ++end;
          const std::string_view parameters = bytes.substr(at + 2, end - at - 2);
          const char final = bytes[end];
          if (final == 'H') {
            // Without parameters the cursor goes home, "5" means row 5 column 1, and "27;33" gives
            // both. With no semicolon the split is npos, and the first substr then takes the whole
            // text.
            const std::size_t split = parameters.find(';');
            row = parameters.empty() ? 1 : std::stoi(std::string(parameters.substr(0, split)));
            column = split == std::string_view::npos
                         ? 1
                         : std::stoi(std::string(parameters.substr(split + 1)));
          } else if (final == 'J') {
            // Whatever its parameter, J clears the whole screen here.
            Clear();
          } else if (final == 'K' && parameters == "2") {
            // Only the whole-row form of K is known; another parameter falls through to the error
            // branch below.
            auto& cells_of_row = cells[static_cast<std::size_t>(row - 1)];
            std::fill(cells_of_row.begin(), cells_of_row.end(), U' ');
          } else if (final == 'r') {
            const std::size_t split = parameters.find(';');
            region_top =
                parameters.empty() ? 1 : std::stoi(std::string(parameters.substr(0, split)));
            region_bottom =
                parameters.empty() ? 0 : std::stoi(std::string(parameters.substr(split + 1)));
            // Setting or resetting the region homes the cursor, as on a real terminal, so the
            // renderer has to place the cursor again before it writes on.
            row = column = 1;
          } else if (final != 'm' && final != 'h' && final != 'l') {
            // Colours and modes are accepted but not kept, which is why the tests look for them in
            // the raw bytes instead of in the cells.
            errors.push_back(std::string("sequence ") + final);
          }
          at = end + 1;
        } else {
          errors.push_back("escape");
          // Only the ESC byte is skipped; what follows it is read as plain text.
          ++at;
        }
        continue;
      }
      // The decoder itself moves the position past the character. Bytes it can't decode become
      // code point 0, which is stored like any other glyph and so shows up in a comparison.
      const char32_t point = DecodeUtf8(bytes, at).value_or(0);
      if (point == U'\a') continue;
      if (point == U'\r' || point == U'\n') {
        column = 1;  // the terminal's output turns a line feed into both
        if (point == U'\n') LineFeed();
        continue;
      }
      // Catches a renderer that writes past an edge. A real terminal would wrap or clip there and
      // hide the mistake.
      if (row < 1 || row > rows || column < 1 || column > columns) {
        errors.push_back("outside at " + std::to_string(row) + "," + std::to_string(column));
        continue;
      }
      cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = point;
      ++column;
    }
  }
};

TerminalCapabilities Capabilities(PictureMethod method) {
  TerminalCapabilities capabilities;
  capabilities.pictures = method;
  // True colour for every method, so the colours appear as "38;2;r;g;b" and "48;2;r;g;b" and can
  // be searched for exactly.
  capabilities.colours = ColourDepth::kTrueColour;
  return capabilities;
}

// The bytes go to the console unconverted, as code page 437. The cursor is left behind the text,
// and the tests rely on that for where the next typed letter goes.
void Print(CellConsole& console, int row, int column, std::string_view text) {
  console.SetCursor(row, column);
  for (char c : text) console.Write(static_cast<std::uint8_t>(c));
}

TEST(TerminalScreen, DrawsTheCellsCentredAndThenOnlyWhatChanged) {
  CellConsole console;
  console.SetWidth(80);
  Print(console, 3, 1, "You stand on a windswept rock");
  Print(console, 24, 70, "\x82\xb0\x01 end");  // code page 437 shown as Unicode
  // Printed last to leave the console's cursor at row 24, column 23, after these 22 characters.
  Print(console, 24, 1, "KEEPER, I WANT YOU TO ");
  TerminalScreen screen(Capabilities(PictureMethod::kNone));
  screen.Resize({31, 100});
  FakeTerminal terminal(31, 100);
  std::string out;
  screen.Render(console, console, true, out);
  terminal.Read(out);
  ASSERT_TRUE(terminal.errors.empty()) << terminal.errors.front();
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string expected;
    for (int column = 1; column <= 80; ++column)
      expected += Cp437Utf8(console.Cell(row, column)).View();
    // The margins are (31 - 25) / 2 = 3 rows and (100 - 80) / 2 = 10 columns, so console row 1 is
    // terminal row 4 and column 1 is column 11.
    EXPECT_EQ(terminal.Row(row + 3, 11, 80), expected) << row;
  }
  EXPECT_EQ(terminal.Row(27, 1, 10), std::string(10, ' '));
  EXPECT_EQ(terminal.row, 27);
  // Console column 23 plus the margin of 10; row 24 plus 3 gives the 27 above.
  EXPECT_EQ(terminal.column, 33);

  // Nothing changed: nothing sent. One typed letter: the letter and no more.
  out.clear();
  screen.Render(console, console, true, out);
  EXPECT_EQ(out, "");
  console.Write('L');
  screen.Render(console, console, true, out);
  // No cursor move is sent, because the terminal's cursor already stands where the letter goes.
  // The cursor is only hidden while drawing and shown again.
  EXPECT_EQ(out, "\x1b[?25lL\x1b[?25h");
  terminal.Read(out);
  EXPECT_EQ(terminal.Row(27, 11, 23), "KEEPER, I WANT YOU TO L");

  // Too small: the message; large enough again: everything again.
  out.clear();
  screen.Resize({20, 60});
  screen.Render(console, console, true, out);
  FakeTerminal small(20, 60);
  small.Read(out);
  // The message names columns before rows, the reverse of the order in which Resize() takes them.
  EXPECT_EQ(small.Row(1, 1, 56), "korv needs a terminal of 80 by 25 (this one is 60 by 20)");
  out.clear();
  screen.Render(console, console, true, out);
  EXPECT_EQ(out, "");
  screen.Resize({25, 80});
  screen.Render(console, console, true, out);
  // A new blank terminal, so the text can only appear if the renderer sent it again after the
  // change of size.
  FakeTerminal exact(25, 80);
  exact.Read(out);
  EXPECT_EQ(exact.Row(3, 1, 29), "You stand on a windswept rock");
}

// A graphics screen showing the sample adventure's first room picture, with
// text in the window below it.
void ShowRoom(CellConsole& console) {
  console.SwitchToGraphics();
  const ScreenPicture picture = ExamplePicture("R001.PAK");
  console.Video() = picture.video;
  console.SetBackground(9);
  console.SetPalette(0);
  // Row 22 lies below the 20 rows of the picture area.
  Print(console, 22, 1, "KEEPER, I WANT YOU TO ");
}

// The first frame on an 80 by 25 terminal, whose one image must start at
// the picture area's top left cell.
FakeTerminal FirstFrame(CellConsole& console, TerminalScreen& screen, std::string& out) {
  screen.Render(console, console, true, out);
  FakeTerminal terminal(25, 80);
  terminal.Read(out);
  for (const FakeTerminal::Image& image : terminal.images) {
    // EXPECT is used because gtest's ASSERT macros need a function returning void; the callers
    // check the number of images themselves.
    EXPECT_EQ(image.row, 1);
    // The 40 columns of the picture are centred in 80: (80 - 40) / 2 + 1 = 21.
    EXPECT_EQ(image.column, 21);
  }
  return terminal;
}

TEST(TerminalScreen, SendsASixelPictureOnlyWhenItChanged) {
  CellConsole console;
  ShowRoom(console);
  TerminalScreen screen(Capabilities(PictureMethod::kSixel));
  screen.Resize({25, 80, 10, 20});
  std::string out;
  const FakeTerminal terminal = FirstFrame(console, screen, out);
  ASSERT_EQ(terminal.images.size(), 1u);
  // The quoted part is the sixel raster: pixel aspect 1 to 1, then the width and height in pixels.
  EXPECT_TRUE(terminal.images[0].body.starts_with("0;1;0q\"1;1;320;320")) << "scaled to the cells";
  EXPECT_EQ(terminal.Row(22, 21, 21), "KEEPER, I WANT YOU TO");

  // Typing and text over the picture send no picture; blanking that text
  // again does, as its pixels went with the characters.
  out.clear();
  console.Write('N');
  Print(console, 5, 3, "over");
  screen.Render(console, console, true, out);
  EXPECT_EQ(out.find("\x1bP"), std::string::npos);
  out.clear();
  Print(console, 5, 3, "    ");
  screen.Render(console, console, true, out);
  EXPECT_NE(out.find("\x1bP"), std::string::npos);

  // The picture cleared: blanks over its cells, no image.
  out.clear();
  console.Video().fill(0);
  screen.Render(console, console, true, out);
  EXPECT_EQ(out.find("\x1bP"), std::string::npos);
  FakeTerminal marked(25, 80);
  // Filled with marks first, so that blanks the renderer really sent can be told from cells it
  // never touched.
  for (auto& row : marked.cells) std::fill(row.begin(), row.end(), U'#');
  marked.Read(out);
  EXPECT_EQ(marked.Row(10, 21, 40), std::string(40, ' '));
}

// A terminal that claims the largest size there is (65,535 by 65,535
// cells, or cells of thousands of pixels) is asked for a bounded frame: the
// screen is laid out in its top left part and the picture scaled at most
// eightfold. Before, the blanks alone came to 4 GB.
TEST(TerminalScreen, AHugeTerminalIsAskedForABoundedFrame) {
  CellConsole console;
  ShowRoom(console);
  const struct {
    TerminalSize size;
    const char* image_size;
  } cases[] = {
      {{65535, 65535}, "\"1;1;320;160"},
      {{65535, 65535, 65535, 65535}, "\"1;1;2560;1280"},
      {{25, 80, 4000, 8000}, "\"1;1;2560;1280"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + " columns, cells of " +
                 std::to_string(c.size.cell_width_px) + " pixels");
    TerminalScreen screen(Capabilities(PictureMethod::kSixel));
    screen.Resize(c.size);
    std::string out;
    screen.Render(console, console, true, out);
    EXPECT_LT(out.size(), std::size_t{4} << 20);
    const std::size_t image = out.find("\x1bP");
    ASSERT_NE(image, std::string::npos);
    EXPECT_EQ(out.find(c.image_size, image), image + 8) << out.substr(image, 40);
    EXPECT_NE(out.find("KEEPER, I WANT YOU TO"), std::string::npos);
  }
}

TEST(TerminalScreen, KittyPicturesLieUnderTheTextAndAreDeletedById) {
  CellConsole console;
  ShowRoom(console);
  TerminalScreen screen(Capabilities(PictureMethod::kKitty));
  screen.Resize({25, 80});
  std::string out;
  const FakeTerminal terminal = FirstFrame(console, screen, out);
  ASSERT_EQ(terminal.images.size(), 1u);
  // The image is placed by cells, 40 by 20, so no pixel size is needed. z=-1 puts it under the
  // text, C=1 keeps the cursor in place and q=2 stops the terminal from answering into the input.
  EXPECT_NE(terminal.images[0].body.find("i=4711,c=40,r=20,z=-1,C=1,q=2"), std::string::npos);

  const std::string kDelete = "\x1b_Ga=d,d=I,i=4711,q=2\x1b\\";
  out.clear();
  console.Video()[100] ^= 0xFF;  // a changed picture replaces the old one
  screen.Render(console, console, true, out);
  // A missing deletion gives npos, which is smaller than nothing, so this also proves that the
  // deletion was sent. It has to come first, because the new image has the same id and would be
  // deleted with the old one.
  EXPECT_TRUE(out.find(kDelete) < out.find("\x1b_Ga=T"));
  out.clear();
  console.Video().fill(0);
  screen.Render(console, console, true, out);
  EXPECT_NE(out.find(kDelete), std::string::npos);
  EXPECT_EQ(out.find("\x1b_Ga=T"), std::string::npos);
  out.clear();
  screen.AppendFarewell(out);
  EXPECT_EQ(out.find("\x1b_G"), std::string::npos) << "deleted only once";
}

TEST(TerminalScreen, HalfBlocksLeaveTheTextOverThePictureAlone) {
  CellConsole console;
  ShowRoom(console);
  Print(console, 2, 2, "Title");
  TerminalScreen screen(Capabilities(PictureMethod::kBlocks));
  // Exactly 40 columns leave no margin, so console and terminal positions are the same.
  screen.Resize({25, 40});
  std::string out;
  screen.Render(console, console, true, out);
  FakeTerminal terminal(25, 40);
  terminal.Read(out);
  ASSERT_TRUE(terminal.errors.empty()) << terminal.errors.front();
  EXPECT_EQ(terminal.Row(2, 2, 5), "Title");
  // Blanked again, the picture's cells come back there.
  out.clear();
  Print(console, 2, 2, "     ");
  screen.Render(console, console, true, out);
  terminal.Read(out);
  for (int column = 2; column <= 6; ++column) {
    const char32_t point = terminal.cells[1][static_cast<std::size_t>(column - 1)];
    // Only the shape is checked: a blank, an upper or lower half block, or a full one, depending
    // on the pixels. The terminal keeps no colours.
    EXPECT_TRUE(point == U' ' || point == U'\u2580' || point == U'\u2584' || point == U'\u2588');
  }
  EXPECT_NE(out.find("\x1b[2;2H"), std::string::npos);
}

// The top left pixel of the kitty image in the bytes, as "2;r;g;b".
std::string KittyFirstPixel(const std::string& out) {
  std::string data;
  for (std::size_t at = out.find("\x1b_G"); at != std::string::npos;
       at = out.find("\x1b_G", at + 1)) {
    const std::size_t end = out.find("\x1b\\", at);
    const std::size_t split = out.find(';', at);
    // A command without a payload, such as a deletion, has no semicolon before its end and is
    // passed over.
    if (split < end) data += out.substr(split + 1, end - split - 1);  // a chunk's payload
  }
  const std::vector<std::uint8_t> compressed = DecodeBase64(data);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPictureAreaWidthPx) *
                                kPictureAreaHeightPx * 3);
  // On entry the room in the buffer, exactly one picture area; a larger image makes uncompress
  // fail instead of being cut off.
  uLongf rgb_bytes = static_cast<uLongf>(rgb.size());
  if (compressed.empty() || uncompress(rgb.data(), &rgb_bytes, compressed.data(),
                                       static_cast<uLong>(compressed.size())) != Z_OK)
    return "no image";
  // The leading "2;" gives the form of a true colour sequence, so one expected value serves both
  // kitty and half blocks.
  return "2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" +
         std::to_string(rgb[2]);
}

TEST(TerminalScreen, TheLookChoosesTheColoursOfTextAndPictures) {
  using Mono = PresentationOptions::Monochrome;
  struct Case {
    const char* name;
    PresentationOptions look;
    const char* text;           // the text screen's colours; empty: the terminal's own
    const char* graphics_text;  // colour 3 over light blue, the graphics screen's text
    const char* pixel;  // pixels of value 1 of palette 0, as half blocks and kitty show them
    // Sixel registers hold percentages, not bytes: 170 of 255 is 67, 85 is 33 and 255 is 100.
    const char* sixel;  // and as the sixel image's colour register
  };
  // The monitor looks change the text screen alone; their graphics values are the same as for low
  // intensity.
  const Case cases[] = {
      {"low intensity", {}, "", "38;2;170;85;0;48;2;85;85;255", "2;0;170;0", "#1;2;0;67;0"},
      {"high intensity",
       {true, Mono::kOff, false, false},
       "",
       "38;2;255;255;85;48;2;85;85;255",
       "2;85;255;85",
       "#1;2;33;100;33"},
      {"green monitor",
       {false, Mono::kGreen, false, false},
       "38;2;34;170;68;48;2;0;0;0",
       "38;2;170;85;0;48;2;85;85;255",
       "2;0;170;0",
       "#1;2;0;67;0"},
      {"amber monitor",
       {false, Mono::kAmber, false, false},
       "38;2;170;117;0;48;2;0;0;0",
       "38;2;170;85;0;48;2;85;85;255",
       "2;0;170;0",
       "#1;2;0;67;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellConsole text;
    text.SetWidth(80);
    Print(text, 3, 1, "Text");
    TerminalScreen text_screen(Capabilities(PictureMethod::kNone), c.look);
    text_screen.Resize({25, 80});
    std::string out;
    text_screen.Render(text, text, true, out);
    if (*c.text == 0) {
      EXPECT_EQ(out.find("38;"), std::string::npos) << "the terminal's own colours";
    } else {
      // The 0 resets earlier attributes in the same sequence, so the colours have to follow it
      // directly.
      EXPECT_NE(out.find(std::string("\x1b[0;") + c.text + "m"), std::string::npos);
    }

    // Every pixel of the picture area of value 1.
    for (PictureMethod method :
         {PictureMethod::kBlocks, PictureMethod::kSixel, PictureMethod::kKitty}) {
      CellConsole graphics;
      graphics.SwitchToGraphics();
      // 0x55 is binary 01 four times, and at two bits a pixel that makes four pixels of value 1.
      graphics.Video().fill(0x55);
      graphics.SetBackground(9);
      graphics.SetPalette(0);
      Print(graphics, 22, 1, "KEEPER");
      TerminalScreen screen(Capabilities(method), c.look);
      screen.Resize({25, 40});
      // The bytes of the text screen or of the previous method would otherwise satisfy the
      // searches below.
      out.clear();
      screen.Render(graphics, graphics, true, out);
      EXPECT_NE(out.find(std::string("\x1b[0;") + c.graphics_text + "m"), std::string::npos);
      if (method == PictureMethod::kSixel) {
        EXPECT_NE(out.find(c.sixel), std::string::npos);
      } else if (method == PictureMethod::kKitty) {
        EXPECT_EQ(KittyFirstPixel(out), c.pixel);
      } else {
        // Both halves of each cell have the same colour, so it is looked for as a background, 48,
        // and not as a foreground.
        EXPECT_NE(out.find(std::string("\x1b[48;") + c.pixel + "m"), std::string::npos);
      }
    }
  }
}

// A console whose text scrolls the terminal, as the front-end's does.
class ScrollingConsole : public CellConsole {
 public:
  // Keeps references only, so the screen and the byte string must outlive the console; the test
  // declares them before it.
  ScrollingConsole(TerminalScreen& screen, std::string& out) : screen_(screen), out_(out) {}

 protected:
  // Appends to the same bytes as Render(), at the moment of each scroll. Lines that come and go
  // between two frames would otherwise never reach the terminal.
  void BeforeScroll() override { screen_.ScrollUp(*this, *this, out_); }

 private:
  TerminalScreen& screen_;
  std::string& out_;
};

TEST(TerminalScreen, ScrolledRowsGoIntoTheTerminalsScrollbackWhereNoPictureIsShown) {
  struct Case {
    const char* name;
    int terminal_rows;
    bool picture;
  };
  const Case cases[] = {
      {"80 columns, as tall as the screen", 25, false},
      {"80 columns, centred in a taller terminal", 31, false},
      {"the graphics screen with a picture", 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalScreen screen(Capabilities(PictureMethod::kBlocks));
    screen.Resize({c.terminal_rows, 80});
    std::string out;
    ScrollingConsole console(screen, out);
    if (c.picture) {
      ShowRoom(console);
    } else {
      console.SetWidth(80);
    }
    const int width = console.Width();
    FakeTerminal terminal(c.terminal_rows, 80);
    // The first frame is drawn and read before any scrolling, and the byte count starts afresh
    // after it, so the limit at the end covers the scrolled lines alone.
    screen.Render(console, console, true, out);
    terminal.Read(out);
    const std::size_t history_before = terminal.history.size();
    out.clear();

    // Forty numbered lines, each written on row 24 and followed by a line
    // break: lines 1 to 17 scroll away.
    console.SetCursor(24, 1);
    for (int line = 1; line <= 40; ++line) {
      const std::string text = "line " + std::to_string(line) + " of the text window";
      console.WriteText(text);
      console.Write('\r');
    }
    screen.Render(console, console, true, out);
    terminal.Read(out);
    ASSERT_TRUE(terminal.errors.empty()) << terminal.errors.front();

    // What the player sees is the console's screen.
    const int top = (c.terminal_rows - kScreenRows) / 2 + 1;
    const int left_column = (80 - width) / 2 + 1;
    // With a picture the rows above the window show picture cells, not the console's characters,
    // and are left out.
    for (int row = c.picture ? kPictureAreaRows + 1 : 1; row <= kScreenRows; ++row)
      EXPECT_EQ(
          terminal.Row(top + row - 1, left_column, static_cast<int>(console.RowText(row).size())),
          console.RowText(row))
          << "row " << row;
    if (c.picture) {
      EXPECT_EQ(terminal.history.size(), history_before) << "the picture's cells never move";
      continue;
    }
    // Every line that left is in the history or above the screen, once, in
    // order (after the blank rows that left first), and each cost little
    // more than its own text: the other rows were not drawn again.
    std::vector<std::string> kept;
    // The history comes first, as its rows left earlier than those still standing above the
    // screen. In the taller terminal three rows lie there, so the last lines to leave can still be
    // on them.
    for (std::size_t i = history_before; i < terminal.history.size(); ++i)
      kept.push_back(FakeTerminal::Text(terminal.history[i], 1, 80));
    for (int row = 1; row < top; ++row) kept.push_back(terminal.Row(row, 1, 80));
    // For a blank row the search gives npos, and adding one wraps to 0, so the whole row is
    // erased.
    for (std::string& row : kept) row.erase(row.find_last_not_of(' ') + 1);
    while (!kept.empty() && kept.front().empty()) kept.erase(kept.begin());
    ASSERT_EQ(kept.size(), 17u);
    for (int line = 1; line <= 17; ++line)
      EXPECT_EQ(kept[static_cast<std::size_t>(line - 1)],
                "line " + std::to_string(line) + " of the text window");
    // An average of 64 bytes a line, for texts of at most 26 characters. Drawing the other rows
    // again at each scroll would take several hundred.
    EXPECT_LE(out.size(), 40u * 64u);
  }
}

}  // namespace
}  // namespace korv::testing

namespace korv::testing {

// An image over the overlay (a cover of the library) in half blocks: each
// half cell the colour most of its pixels have, at the overlay's cell; a
// terminal without pictures gets nothing.
TEST(TerminalScreen, AnImageOverTheOverlayIsDrawnInHalfBlocks) {
  constexpr std::uint32_t kA = 0x00AAAA, kB = 0xAA00AA, kC = 0xFFFFFF, kD = 0x000000;
  // 8 by 16 pixels: 2 cells wide, 2 high, each half cell 4 by 4 pixels of
  // one colour with one pixel of another.
  const std::uint32_t quarters[4][2] = {{kA, kB}, {kC, kD}, {kB, kA}, {kD, kC}};
  CoverImage image{8, 16, std::vector<std::uint32_t>(8 * 16)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      image.pixels[static_cast<std::size_t>(y * 8 + x)] =
          x % 4 == 1 && y % 4 == 2 ? kC : quarters[y / 4][x / 4];
  TerminalScreen screen(Capabilities(PictureMethod::kBlocks));
  screen.Resize({25, 80});
  std::string out;
  screen.RenderOverlayImage(3, 5, image, 4, 4, out);
  HalfCellReader reader;
  reader.columns = 80;
  reader.Read(out);
  ASSERT_TRUE(reader.errors.empty()) << reader.errors.front();
  // Terminal row 4, column 6 is the overlay's row 3, column 5 (from 0).
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column)
      for (int half = 0; half < 2; ++half)
        EXPECT_EQ(reader.Half(4 + row, 6 + column, half), quarters[2 * row + half][column])
            << row << " " << column << " " << half;
  EXPECT_EQ(reader.rows.size(), 2u);

  TerminalScreen text_only(Capabilities(PictureMethod::kNone));
  text_only.Resize({25, 80});
  out.clear();
  text_only.RenderOverlayImage(3, 5, image, 4, 4, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace korv::testing
