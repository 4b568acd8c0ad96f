/*
 * Runs the list of games a player picks from: it filters, scrolls, takes keys and clicks, and
 * draws itself as text. The filter yields a list of indices into the items, and the selection and
 * the top of the window are places in that filtered list, not in the items. Whatever changes the
 * items or the filter must rebuild the list, and moves go through Select, which keeps the
 * selection and window in range. Keys and clicks meet in Play, which records the choice and tells
 * the caller to start it. Drawing and cover placement compute the same window, so pictures land
 * beside their entries.
 */
#include "screen/library_screen.h"

#include <algorithm>

#include "screen/text_canvas.h"

namespace korv {

namespace {

constexpr int kTitleRow = 0;
constexpr int kFilterRow = 1;
constexpr int kFirstEntryRow = 2;
// Counted from zero these are rows 2 to 19; row 20, just below, holds the range line when the list
// does not fit.
constexpr int kListRows = 18;  // rows 3 to 20
constexpr int kChoiceRow = 21;
constexpr int kNoteRow = 22;
constexpr int kKeysRow = 24;
constexpr int kCoverColumn = 1;
constexpr int kCoverColumns = 20;  // 80 pixels, each two cells' pixels wide
constexpr int kTextColumn = kCoverColumn + kCoverColumns + 2;
constexpr int kChoiceLabelColumn = 1;
constexpr int kResumeColumn = 9;
constexpr int kNewGameColumn = 20;
constexpr std::uint8_t kMarker = 0x10;  // a triangle pointing right

// At 79 characters this leaves no room for more on its row, so the Esc hint has a row of its own.
constexpr std::string_view kKeys =
    "Up Down: choose  Enter: play  Left Right: resume or new  Del: forget  /: filter";
constexpr std::string_view kLeaveKeys = "Esc: leave";

// A long directory keeps its end, where the game's own folder is.
std::string Tail(const std::string& text, int width) {
  // With a width of 10, a text of 15 characters becomes the dots and its last 7. The width must be
  // at least 3, or the subtraction below goes negative.
  if (static_cast<int>(text.size()) <= width) return text;
  return "..." + text.substr(text.size() - static_cast<std::size_t>(width - 3));
}

// Folds A to Z only; other bytes are compared as they are, so the filter ignores case just for
// ASCII letters.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

LibraryScreen::LibraryScreen(std::vector<LibraryItem> items, bool covers, Forget forget,
                             std::string empty_note)
    : items_(std::move(items)),
      covers_(covers),
      forget_(std::move(forget)),
      empty_note_(std::move(empty_note)) {
  Refilter();
}

// Entries take more rows with covers than without, so the old window may not fit the new layout.
// It starts again from the top and Select scrolls only as far as the selected game needs.
void LibraryScreen::SetCovers(bool covers) {
  covers_ = covers;
  first_ = 0;
  Select(selected_);
}

int LibraryScreen::VisibleEntries() const {
  // Rounds down to whole entries: at 5 rows each, 18 / 5 gives 3 and the last 3 rows stay blank.
  return kListRows / EntryRows();
}

void LibraryScreen::Refilter() {
  const std::string wanted = Lower(filter_);
  shown_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (wanted.empty() || Lower(items_[i].name).find(wanted) != std::string::npos)
      shown_.push_back(i);
  // Also brings the window back to the top; a shorter list could otherwise end above first_.
  Select(0);
}

// Takes any place and clamps it to the last game, so callers may overshoot. With nothing shown
// selected_ is 0 but names no game, which is why SelectedItem tests for an empty list.
void LibraryScreen::Select(std::size_t place) {
  selected_ = shown_.empty() ? 0 : std::min(place, shown_.size() - 1);
  const auto visible = static_cast<std::size_t>(VisibleEntries());
  if (selected_ < first_) first_ = selected_;
  // Scrolls just enough to make the selection the last visible entry: with 4 visible, selecting
  // place 6 from the top sets first_ to 3.
  if (selected_ >= first_ + visible) first_ = selected_ + 1 - visible;
  // Every game offers to resume first where it can.
  new_game_ = false;
}

const LibraryItem* LibraryScreen::SelectedItem() const {
  return shown_.empty() ? nullptr : &items_[shown_[selected_]];
}

LibraryStep LibraryScreen::Play() {
  const LibraryItem* item = SelectedItem();
  if (!item) return LibraryStep::kStay;
  if (item->missing) {
    note_ = item->name + " cannot be played: " + item->directory + " holds it no more";
    return LibraryStep::kStay;
  }
  // This points into items_, so it holds only until an item is erased.
  chosen_ = item;
  // Without a resume point there is nothing to resume, so the choice always counts as a new game.
  new_game_ = new_game_ || !item->resume;
  return LibraryStep::kPlay;
}

void LibraryScreen::ForgetSelected() {
  const LibraryItem* item = SelectedItem();
  if (!item || !forget_) return;
  // The index into items_ is taken now, as the rebuild below changes what selected_ refers to.
  const std::size_t at = shown_[selected_];
  // The callback decides: on false the list stays as it was.
  if (!forget_(*item, note_)) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  // Refilter moves the selection to the top, so the place is kept and restored. It then names the
  // game that followed, or the new last one: forgetting place 4 of 5 selects place 3. The rebuild
  // cannot be skipped, since erasing shifts the later indices.
  const std::size_t keep = selected_;
  Refilter();
  Select(keep);
}

LibraryStep LibraryScreen::Press(const Key& key) {
  // While the filter is being typed, characters are text and not commands, so this branch handles
  // every key and returns.
  if (filtering_) {
    if (key.code == KeyCode::kCharacter && key.modifiers == 0) {
      filter_ += static_cast<char>(key.character);
      Refilter();
    } else if (key.code == KeyCode::kBackspace) {
      if (!filter_.empty()) filter_.pop_back();
      Refilter();
    } else if (key.code == KeyCode::kEscape) {
      // Escape drops the filter and shows all games again, while Enter and the arrows below only
      // stop the typing and keep it. Those keys do nothing more, so playing takes a second Enter.
      filtering_ = false;
      filter_.clear();
      Refilter();
    } else if (key.code == KeyCode::kEnter || key.code == KeyCode::kDown ||
               key.code == KeyCode::kUp) {
      filtering_ = false;
    } else if (key == CtrlKey('Q')) {
      return LibraryStep::kLeave;
    }
    return LibraryStep::kStay;
  }
  // A message lasts until the next key outside the filter; Play or the forget callback may then
  // set a new one.
  note_.clear();
  const auto page = static_cast<std::size_t>(VisibleEntries());
  switch (key.code) {
    case KeyCode::kUp:
      // Places are unsigned: 0 - 1 would wrap to a huge number, which Select would clamp to the
      // last game. Page Up guards against the same.
      if (selected_ > 0) Select(selected_ - 1);
      break;
    case KeyCode::kDown:
      Select(selected_ + 1);
      break;
    case KeyCode::kPageUp:
      Select(selected_ > page ? selected_ - page : 0);
      break;
    case KeyCode::kPageDown:
      Select(selected_ + page);
      break;
    case KeyCode::kHome:
      Select(0);
      break;
    case KeyCode::kEnd:
      Select(shown_.size());
      break;
    case KeyCode::kLeft:
      new_game_ = false;
      break;
    case KeyCode::kRight:
      // Only a game with a resume point has two choices to move between.
      if (const LibraryItem* item = SelectedItem(); item && item->resume) new_game_ = true;
      break;
    case KeyCode::kEnter:
      return Play();
    case KeyCode::kDelete:
      ForgetSelected();
      break;
    case KeyCode::kEscape:
      return LibraryStep::kLeave;
    case KeyCode::kCharacter:
      if (key == CtrlKey('Q')) return LibraryStep::kLeave;
      if (key == CharacterKey('/')) filtering_ = true;
      break;
    default:
      break;
  }
  return LibraryStep::kStay;
}

int LibraryScreen::ChoiceRow() const {
  return kChoiceRow;
}

LibraryStep LibraryScreen::Click(int row, int column) {
  filtering_ = false;
  note_.clear();
  if (row == ChoiceRow()) {
    const LibraryItem* item = SelectedItem();
    if (!item) return LibraryStep::kStay;
    // The labels are drawn one column early for their bracket, so the bounds are 19 and 8. Columns
    // 8 to 18 resume and 19 onwards starts anew; without a resume point all from 8 on is the one
    // Play button.
    if (item->resume && column >= kNewGameColumn - 1) {
      new_game_ = true;
    } else if (column >= kResumeColumn - 1) {
      new_game_ = false;
    } else {
      return LibraryStep::kStay;
    }
    return Play();
  }
  if (row < kFirstEntryRow || row >= kFirstEntryRow + kListRows) return LibraryStep::kStay;
  // Any row of an entry counts as that entry: with 5 rows each and first_ at 3, row 9 gives 3 + (9
  // - 2) / 5, place 4.
  const std::size_t place = first_ + static_cast<std::size_t>((row - kFirstEntryRow) / EntryRows());
  // The second test rejects the spare rows under the last whole entry, where a game further down
  // the list would match though it is not drawn.
  if (place >= shown_.size() || place >= first_ + static_cast<std::size_t>(VisibleEntries()))
    return LibraryStep::kStay;
  // A click on the game already chosen plays it, as Enter does.
  if (place == selected_) return Play();
  Select(place);
  return LibraryStep::kStay;
}

void LibraryScreen::DrawOverlay(ScreenText& text) const {
  TextCanvas canvas(text);
  canvas.Centred(kTitleRow, "The games korv knows");
  if (filtering_ || !filter_.empty())
    canvas.Put(kFilterRow, 1, "Filter: " + filter_ + (filtering_ ? "_" : ""));
  if (shown_.empty()) {
    canvas.Put(kFirstEntryRow + 1, kTextColumn,
               items_.empty() ? empty_note_ : "No game's name holds \"" + filter_ + "\"");
  }
  const std::size_t last =
      std::min(shown_.size(), first_ + static_cast<std::size_t>(VisibleEntries()));
  for (std::size_t place = first_; place < last; ++place) {
    const LibraryItem& item = items_[shown_[place]];
    const int row = kFirstEntryRow + static_cast<int>(place - first_) * EntryRows();
    // A missing directory outranks a resume point, here and in the choice row, as Play refuses
    // such a game either way.
    const std::string status = item.missing  ? "missing: its directory has gone"
                               : item.resume ? "resume point saved"
                                             : "";
    const std::string played =
        item.played == "never" ? "never played" : "last played " + item.played;
    if (covers_) {
      if (place == selected_) canvas.Cell(row + 2, 0, kMarker);
      canvas.Put(row, kTextColumn, item.name);
      canvas.Put(row + 1, kTextColumn, played);
      canvas.Put(row + 2, kTextColumn, status);
      canvas.Put(row + 3, kTextColumn, Tail(item.directory, kMaxColumns - kTextColumn));
      if (item.cover.Empty()) canvas.Put(row + 2, kCoverColumn + 4, "no picture");
    } else {
      if (place == selected_) canvas.Cell(row, 0, kMarker);
      // The fields leave one blank column between them: 2 to 21, 23 to 51, 53 to 59, and the
      // directory from 61.
      canvas.Put(row, 2, item.name, 20);
      canvas.Put(row, 23, played, 29);
      canvas.Put(row, 53, item.missing ? "missing" : item.resume ? "resume" : "", 7);
      canvas.Put(row, 61, Tail(item.directory, kMaxColumns - 61), kMaxColumns - 61);
    }
  }
  // Shown only when some games are out of view. `last` is one past the end counted from zero,
  // hence the last number counted from one: places 3 to 6 of 12 read "4-7 of 12".
  if (shown_.size() > last || first_ > 0)
    canvas.Put(kFirstEntryRow + kListRows, 1,
               std::to_string(first_ + 1) + "-" + std::to_string(last) + " of " +
                   std::to_string(shown_.size()));
  if (const LibraryItem* item = SelectedItem()) {
    canvas.Put(ChoiceRow(), kChoiceLabelColumn, "Enter:");
    if (item->missing) {
      canvas.Put(ChoiceRow(), kResumeColumn, "nothing to play");
    } else if (item->resume) {
      // Blanks stand in for the brackets of the choice not taken, so the words keep their columns
      // when it changes.
      canvas.Put(ChoiceRow(), kResumeColumn - 1, new_game_ ? " Resume " : "[Resume]");
      canvas.Put(ChoiceRow(), kNewGameColumn - 1, new_game_ ? "[New game]" : " New game ");
    } else {
      canvas.Put(ChoiceRow(), kResumeColumn - 1, "[Play]");
    }
  }
  canvas.Put(kNoteRow, 1, note_, kMaxColumns - 2);
  canvas.Centred(kKeysRow - 1, kKeys);
  canvas.Centred(kKeysRow, kLeaveKeys);
}

// Gives the text cell of each visible cover for the caller to paint. The pointers lead into items_
// and end with any change to it, so the list should be fetched again after a key or click.
std::vector<LibraryScreen::PlacedCover> LibraryScreen::Covers() const {
  std::vector<PlacedCover> placed;
  if (!covers_) return placed;
  const std::size_t last =
      std::min(shown_.size(), first_ + static_cast<std::size_t>(VisibleEntries()));
  for (std::size_t place = first_; place < last; ++place) {
    const LibraryItem& item = items_[shown_[place]];
    if (item.cover.Empty()) continue;
    placed.push_back({kFirstEntryRow + static_cast<int>(place - first_) * EntryRows(), kCoverColumn,
                      &item.cover});
  }
  return placed;
}

}  // namespace korv
