#pragma once
// The standard sentences built from the game state: the description of the
// player's room with its items and ways out, the inventory, and an item's
// name with its article. Also whether the player can see at all.

#include <string>
#include <string_view>

#include "database/int16.h"

namespace korv {

struct Game;

// Sets CanSee: true when it is not dark, or when an item that gives light is
// carried or lies in the player's room. Returns CanSee.
bool CheckLight(Game& game);
// A new line, then the room text, the items there and the exits, and a new
// line; in the dark without light only "I can't see, its too dark.".
void DescribeRoom(Game& game);
// Prints the items at the location (a room, or -1 for the carried items) as
// one list after LeadInText: "a lamp, a key, and a coin. ". Prints nothing at
// all when there are none. Returns the number of items listed.
int ListItems(Game& game, Int16 location);
// The name with "a " or "an " before it; a name that begins with a blank
// loses the blank and gets no article.
std::string WithArticle(std::string_view name);
// A new line, "I'm carrying" and the list (or " nothing at all."), a new line.
void ShowInventory(Game& game);

}  // namespace korv
