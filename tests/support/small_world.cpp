/*
 * Fills the tables of a game state by hand and runs single commands on it, with no source compiled
 * and no database loaded. RunCommand rewrites the start of the action table and the scan position
 * at each call, while it leaves the rest of the state as earlier commands made it. Tests can
 * therefore run several commands in a row on one world.
 */
#include "support/small_world.h"

#include <vector>

#include "support/action_table.h"

namespace korv::testing {

void SetUpSmallWorld(Game& game) {
  GameState& s = game.state;
  s.DatabaseIdentifier = "SMALL";
  const char* messages[] = {"PLAYER", "forest", "*You are in a cave", "meadow",
                            "*You float in a grey mist"};
  s.HighestMessage = 4;
  // Index 0 counts too, so the highest number is one less than the number of texts; adding a text
  // means raising both.
  for (int i = 0; i <= 4; ++i) s.Messages[static_cast<std::size_t>(i)] = messages[i];

  s.HighestRoom = 4;
  // The first two numbers are the exits north and south, 0 for none, and the last is the index of
  // the room's text: room 2 leads south to 1 and has message 2.
  s.RoomTable[1] = {2, 3, 0, 0, 0, 0, 76 + 1, 1};
  s.RoomTable[2] = {0, 1, 0, 0, 0, 0, 76 + 2, 2};
  s.RoomTable[3] = {0, 0, 0, 0, 0, 0, 76 + 3, 3};
  s.RoomTable[4] = {0, 0, 0, 0, 0, 0, 76 + 4, 4};

  struct Item {
    const char* name;
    Int16 location;
    Int16 noun;
    Int16 attributes;
  };
  const Item items[] = {{"nothing", 0, 0, 0},
                        {"lamp", 1, 1, kLightBit},
                        {"key", 2, 2, 0},
                        {"apple", 3, 3, 0},
                        {" Excalibur", 0, 4, 0}};
  s.HighestItem = 4;
  for (int i = 0; i <= 4; ++i) {
    const auto n = static_cast<std::size_t>(i);
    s.ItemName[n] = items[i].name;
    s.ItemLocation[n] = items[i].location;
    s.ItemNoun[n] = items[i].noun;
    s.ItemAttributes[n] = items[i].attributes;
  }

  // The index is the number an item holds as its noun: the key's 2 leads to ,KEY,.
  const char* nouns[] = {",", ",LAMP,LANTERN,", ",KEY,", ",APPLE,", ",SWORD,EXCALIBUR,"};
  s.HighestNoun = 4;
  for (int i = 0; i <= 4; ++i) s.NounTable[static_cast<std::size_t>(i)] = nouns[i];

  s.HighestOverlay = 0;
  s.OverlayTable[0] = {1, 1, 1};

  s.SetCounter(counter::kPlayerRoom, 1);
  s.SetCounter(counter::kCarryLimit, 4);
  s.SetCounter(counter::kDeathRoom, 4);
  game.output.TooMuchToCarryText = "I've too much to carry. Try -TAKE INVENTORY-";
}

CommandEffect RunCommand(Game& game, CommandRunner family, Opcode op,
                         std::initializer_list<int> arguments) {
  std::vector<Int16> numbers;
  for (int value : arguments) action_format::AppendNumber(numbers, value);
  for (std::size_t i = 0; i < numbers.size(); ++i) game.state.ActionTable[i] = numbers[i];
  // The index of the last element, not a count of arguments. Without arguments it is -1, equal to
  // the scan position set below, so ReadEveryArgument holds for a command that reads nothing.
  game.state.HighestAction = static_cast<Int16>(static_cast<int>(numbers.size()) - 1);
  game.scan.position = -1;
  return family(game, op);
}

}  // namespace korv::testing
