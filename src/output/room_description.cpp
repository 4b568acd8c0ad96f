/*
 * Builds the game's standard sentences from its state and prints them piece by piece through
 * PrintWrapped. That function adds a blank after each text and takes leading backslashes as steps
 * back, and the punctuation of the lists rests on both. The pieces are put together in the shared
 * game.output.text, so each must be printed before the next is begun. ListItems takes its opening
 * words from LeadInText, which its caller sets first.
 */
#include "output/room_description.h"

#include <algorithm>
#include <array>

#include "base/letter_case.h"
#include "engine/access.h"
#include "output/writer.h"
#include "state/game.h"

namespace korv {

namespace {

constexpr std::string_view kTooDark = "I can't see, its too dark.";
constexpr std::string_view kItemsLeadIn = "\\\\, and I see here";
// Two steps back over the blank and the comma after the last entry of a
// list turn it into a full stop.
constexpr std::string_view kListEnd = "\\\\.";
constexpr int kExitCount = 6;

// The highest item number the item loops may use.
int LastItem(const GameState& state) {
  // The cap keeps the loops inside the item tables even when HighestItem is larger; a negative
  // HighestItem leaves them with nothing to do.
  return std::min<int>(state.HighestItem, kItemCapacity - 1);
}

Int16 LocationOf(const GameState& state, int item) {
  return state.ItemLocation[static_cast<std::size_t>(item)];
}

// Prints one entry of a list: the text put together in game.output.text, a
// comma, and " and" when one entry follows it.
void PrintListEntry(Game& game, bool next_to_last) {
  std::string& text = game.output.text;
  text += ',';
  if (next_to_last) text += " and";
  PrintWrapped(game, text);
}

void AppendWithArticle(std::string& text, std::string_view name) {
  if (!name.empty() && name.front() == ' ') {
    text += name.substr(1);
    return;
  }
  const char first = name.empty() ? '\0' : name.front();
  // The first letter decides, not the sound. An empty name counts as '\0', so front() is not
  // called on it.
  const char upper = UpperCaseLetter(first);
  const bool vowel = upper == 'A' || upper == 'E' || upper == 'I' || upper == 'O' || upper == 'U';
  text += vowel ? "an " : "a ";
  text += name;
}

}  // namespace

bool CheckLight(Game& game) {
  const GameState& state = game.state;
  bool can_see = !state.FlagSet(flag::kDark);
  // Items are searched only in the dark, and the search stops at the first light found.
  for (int i = 0; !can_see && i <= LastItem(state); ++i) {
    const Int16 location = LocationOf(state, i);
    const bool here = location == state.PlayerRoom() || location == kCarried;
    can_see = here && (state.ItemAttributes[static_cast<std::size_t>(i)] & kLightBit) != 0;
  }
  game.output.CanSee = can_see;
  return can_see;
}

std::string WithArticle(std::string_view name) {
  std::string text;
  AppendWithArticle(text, name);
  return text;
}

int ListItems(Game& game, Int16 location) {
  const GameState& state = game.state;
  int count = 0;
  // Counted beforehand because the " and" is due after the last entry but one, which a single pass
  // could not know.
  for (int i = 0; i <= LastItem(state); ++i)
    if (LocationOf(state, i) == location) ++count;
  if (count == 0) return 0;

  int listed = 0;
  for (int i = 0; i <= LastItem(state); ++i) {
    if (LocationOf(state, i) != location) continue;
    if (listed == 0) PrintWrapped(game, game.output.LeadInText);
    ++listed;
    game.output.text.clear();
    AppendWithArticle(game.output.text, state.ItemName[static_cast<std::size_t>(i)]);
    // With three items this holds at the second: "a lamp, a key, and a coin,". A single item is
    // never next to last, so it gets no " and".
    PrintListEntry(game, listed == count - 1);
  }
  PrintWrapped(game, kListEnd);
  return count;
}

void DescribeRoom(Game& game) {
  NewLine(game);
  if (!CheckLight(game)) {
    PrintWrapped(game, kTooDark);
    return;
  }

  const int room = game.state.PlayerRoom();
  // The cell holds the message number plus 76: 80 means message 4. With no such message the
  // description is empty.
  const std::string* message =
      game.state.Message(ReadRoomCell(game, room, room_column::kDescription) - 76);
  const std::string_view description = message ? std::string_view(*message) : std::string_view();
  std::string& text = game.output.text;
  if (!description.empty() && description.front() == '*') {
    text.assign(description.substr(1));
  } else {
    text.assign("I'm in a ");
    text += description;
  }
  text += '.';
  PrintWrapped(game, text);

  game.output.LeadInText = kItemsLeadIn;
  ListItems(game, static_cast<Int16>(room));

  std::array<Int16, kExitCount> exits{};
  int exit_count = 0;
  for (int d = 0; d < kExitCount; ++d) {
    // The six exit columns follow one another from kNorth, and d also picks the name in
    // kDirectionNames, so both must keep the same order. A cell of 0 is no exit.
    exits[static_cast<std::size_t>(d)] = ReadRoomCell(game, room, room_column::kNorth + d);
    if (exits[static_cast<std::size_t>(d)] != 0) ++exit_count;
  }
  if (exit_count != 0) {
    game.output.LeadInText = exit_count == 1 ? "I see an exit" : "I see exits to the";
    int listed = 0;
    for (int d = 0; d < kExitCount; ++d) {
      if (exits[static_cast<std::size_t>(d)] == 0) continue;
      if (listed == 0) PrintWrapped(game, game.output.LeadInText);
      ++listed;
      game.output.text.assign(kDirectionNames[static_cast<std::size_t>(d)]);
      PrintListEntry(game, listed == exit_count - 1);
    }
    PrintWrapped(game, kListEnd);
  }
  NewLine(game);
  // Called last, when the whole description has been printed; the return for a dark room above
  // skips it.
  if (game.turn_watcher) game.turn_watcher->RoomDescribed(game);
}

void ShowInventory(Game& game) {
  NewLine(game);
  game.output.LeadInText = "I'm carrying";
  // ListItems prints nothing for an empty list, not even the lead-in, so the whole sentence is put
  // together here.
  if (ListItems(game, kCarried) == 0) {
    game.output.text.assign(game.output.LeadInText);
    game.output.text += " nothing at all.";
    PrintWrapped(game, game.output.text);
  }
  NewLine(game);
}

}  // namespace korv
