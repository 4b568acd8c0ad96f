#pragma once
// The text writer: every game text reaches the screen and the printer
// through it, word-wrapped at the screen width, kept in the four-row window
// under the picture while pictures are shown.

#include <string_view>

namespace korv {

struct Game;

// Prints the text word by word from the cursor, starting a new line before
// a word that would not fit. A back-quote prints as a double quote; each
// backslash at the very start steps the cursor back one cell. Leaves the
// cursor after the blank that follows the last word.
void PrintWrapped(Game& game, std::string_view text);
// Ends the current line on the screen (paging the picture window on its last
// row) and on the printer.
void NewLine(Game& game);
// Makes the text window ready for new text: unless the cursor is at row 21,
// column 1, beeps, waits for a key and blanks the window.
void PageWindow(Game& game);
// Beeps and waits for a key, which is discarded.
void WaitForKey(Game& game);
// Prints "<Hit any key>" and waits for a key.
void HitAnyKey(Game& game);
// Writes text straight to the console at the cursor, not through the writer
// (no wrapping, no printer echo).
void WriteDirect(Game& game, std::string_view text);
// Ends the line on the console only.
void EndLineDirect(Game& game);

}  // namespace korv
