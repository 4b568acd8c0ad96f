#pragma once
// The library screen: the games korv knows, to choose one to play. A text
// screen of 80 columns that a front-end shows as it shows the help and the
// map (text_overlay.h), with each game's cover where the front-end can show
// pixels; the keys and clicks it is given decide what it shows and when a
// game is chosen. Nothing here touches a game's screen.
//
// Up and Down (or the mouse) choose a game, Left and Right between
// resuming and a new game where a resume point waits, Enter plays, Delete
// forgets the game (its files stay), `/` filters by name (Enter keeps the
// filter, Escape clears it), Escape or Ctrl+Q leaves.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "screen/cover_image.h"
#include "screen/text_overlay.h"

namespace korv {

struct LibraryItem {
  std::string name;
  std::string directory;
  std::string played;  // when it was last played, as shown ("never")
  bool resume = false;
  bool missing = false;
  CoverImage cover;  // empty: none
};

enum class LibraryStep { kStay, kPlay, kLeave };

class LibraryScreen : public TextOverlay {
 public:
  // Forgets a game for Delete: true when it went; `note` says what
  // happened either way.
  using Forget = std::function<bool(const LibraryItem& item, std::string& note)>;

  // covers: whether the front-end draws the covers (a game takes six rows
  // with its cover, else one).
  LibraryScreen(std::vector<LibraryItem> items, bool covers, Forget forget,
                std::string empty_note = {});

  // Whether the front-end draws the covers; without them a game takes one
  // row.
  void SetCovers(bool covers);

  LibraryStep Press(const Key& key);
  // A click on the cell at row and column (0-based, 80 columns).
  LibraryStep Click(int row, int column);

  void DrawOverlay(ScreenText& text) const override;

  // Where each cover shown goes: its top left cell (0-based, 80 columns).
  // A cover's pixel is two cells' pixels wide, as on the 40-column screen.
  struct PlacedCover {
    int row = 0;
    int column = 0;
    const CoverImage* image = nullptr;
  };
  std::vector<PlacedCover> Covers() const;

  // The game chosen (after kPlay), and whether afresh rather than resumed.
  const LibraryItem* Chosen() const { return chosen_; }
  bool NewGame() const { return new_game_; }
  // The games the filter leaves, by their place in the items.
  const std::vector<std::size_t>& Shown() const { return shown_; }
  std::size_t Selected() const { return selected_; }  // a place in Shown()
  bool Filtering() const { return filtering_; }
  const std::string& Note() const { return note_; }

 private:
  int EntryRows() const { return covers_ ? 6 : 1; }
  int VisibleEntries() const;
  void Refilter();
  void Select(std::size_t place);
  LibraryStep Play();
  void ForgetSelected();
  const LibraryItem* SelectedItem() const;
  // The row of the choice between resuming and a new game; the column of
  // each of its two words.
  int ChoiceRow() const;

  std::vector<LibraryItem> items_;
  bool covers_ = true;
  Forget forget_;
  std::string empty_note_;
  std::vector<std::size_t> shown_;
  std::size_t selected_ = 0;
  std::size_t first_ = 0;  // the first shown on the screen
  bool new_game_ = false;  // Right: a new game, Left: resume
  bool filtering_ = false;
  std::string filter_;
  std::string note_;
  const LibraryItem* chosen_ = nullptr;
};

}  // namespace korv
