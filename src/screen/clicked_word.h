#pragma once
// Words that can be clicked: a click (or a tap) on a word of the text shown
// types that word into the command line at the cursor, in capitals as the
// game reads it; a double click on a direction word also presses Enter.
// What a click types is ordinary typing, keys a front-end queues as if the
// player had pressed them, so the game and everything that watches the
// screen see nothing else.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "screen/composed_screen.h"
#include "screen/line_editor.h"

namespace korv {

// The word under row, column (counted from 1) of the rows shown, top first,
// each row's text with or without its trailing blanks, written at width
// columns. A word is a run of letters and digits: the game blanks the
// punctuation of a typed line, and "I'm" is two words to it. A word that
// runs into the last column and on at the first column of the next row was
// wrapped there by the console and is taken whole. Empty on a blank, on
// punctuation and outside the rows.
std::string ClickedWord(std::span<const std::string_view> rows, int width, int row, int column);
// The same over the game's rows of a screen, 1 to 24 (row 25 holds the
// program's own notices).
std::string ClickedWord(const ScreenText& text, int row, int column);

// The six directions the rooms' exits are named by, and their first letters.
bool IsDirectionWord(std::string_view word);

// The keys that a click on word types into the line being read (clicks: 1,
// or 2 and more for the second click of a double click, which the first
// has typed already). The word goes in at the cursor with a blank on either
// side where it would otherwise run into the typed text; the second click
// on a direction word presses Enter. Nothing when no line is being read,
// on no word, or when the word would not fit in the line.
std::vector<Key> ClickKeys(std::string_view word, int clicks,
                           const std::optional<LineEditor::TypedLine>& typed);

// Clicks behind keys that are still queued: what a click types depends on
// the line as the keys before it leave it, so a front-end that queues keys
// keeps each click here with the number of keys ahead of it, and turns it
// into keys once the line editor has read those (ClickKeys then sees the
// line as it stands).
class PendingClicks {
 public:
  // A click on word (clicks as for ClickKeys) behind keys_ahead queued keys.
  void Add(std::string word, int clicks, std::size_t keys_ahead);
  // A key has been taken from the front of the queue.
  void KeyTaken();
  // Whether the first click has no key ahead of it any more.
  bool Due() const { return !clicks_.empty() && clicks_.front().keys_ahead == 0; }
  // The first click, due, as the keys it types into the line now being
  // read; they go to the front of the queue, ahead of the later clicks.
  std::vector<Key> TakeDue(const std::optional<LineEditor::TypedLine>& typed);

 private:
  struct Click {
    std::string word;
    int clicks = 1;
    std::size_t keys_ahead = 0;
  };
  std::vector<Click> clicks_;
};

}  // namespace korv
