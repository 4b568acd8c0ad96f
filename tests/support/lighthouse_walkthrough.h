/*
 * Holds the walkthrough as one ordered list in which a step relies on the state left by those
 * before it, so steps cannot be moved or dropped freely. With lamp and key in hand the oil is
 * refused, and dropping the key makes room for it. The game is then saved in area B before the
 * lamp is dropped, so the restore after the first death brings back lamp and oil in hand, with the
 * key still in the cellar. That lit climb leads on to the win.
 */
#pragma once
// A walkthrough of the sample adventure that plays it to its ends:
// darkness, the carrying limit, saving, death and playing again,
// restoring, winning, and death again with the answer that ends the
// program. Each step is a typed line and texts that must follow it.

#include <string>
#include <vector>

namespace korv::testing {

// One exchange with the game. The texts can be fragments of a longer reply, such as "The key
// turns", and the list may be empty when nothing is expected.
struct Step {
  std::string typed;
  std::vector<std::string> response;  // texts shown before the next input
};

// Neighbouring literals without a comma join into one text, while a comma starts the next: "a
// brass " "lamp, an iron " "key" is a single text, so a lost comma would merge two expectations.
// Some inputs are repeated on purpose with different outcomes: "jump" gives "Whee!" on the rock
// but death in the gallery, and climbing from the hall kills without the lamp but reaches the
// gallery with it. The closing "n" declines another game, so its list is empty.
inline const std::vector<Step> kWalkthrough = {
    {"80",
     {"A storm has put out the great lamp of the lighthouse, and a ship is running for the rocks.",
      "Want to use your old saved game ?"}},
    {"n",
     {"You stand on a windswept rock at the foot of an old lighthouse, and I see here a brass "
      "lamp, an iron "
      "key, and the old oak door. KEEPER, I WANT YOU TO"}},
    {"inventory", {"I'm carrying nothing at all."}},
    {"n", {"The door is locked."}},
    {"e", {"I can't go that way."}},
    {"unlock door", {"I have nothing to unlock it with."}},
    {"get the lamp", {"OK."}},
    {"take key", {"OK."}},
    {"take inventory", {"I'm carrying a brass lamp, and an iron key."}},
    {"take oil", {"I don't see it here."}},
    {"unlock door with key", {"The key turns, and the old oak door swings open."}},
    {"look", {"the old oak door. I see an exit north."}},
    {"go north",
     {"I'm in a keeper's hall, where a spiral stair climbs into the gloom. I see exits to the "
      "south, up, and "
      "down."}},
    {"d",
     {"I'm in a damp cellar that smells of the sea, and I see here a can of oil. I see an exit "
      "up."}},
    {"take oil", {"I've too much to carry. Try -TAKE INVENTORY-"}},
    {"drop key", {"OK."}},
    {"take can", {"OK."}},
    {"save", {"Saving game. SAVE GAME AREA (A-D) ?"}},
    {"b", {"B KEEPER, I WANT YOU TO"}},
    {"drop lamp", {"OK."}},
    // The lamp lying here still lights the cellar; the hall above is dark.
    {"look",
     {"I'm in a damp cellar that smells of the sea, and I see here a brass lamp, and an iron "
      "key."}},
    {"u", {"I can't see, its too dark."}},
    {"u",
     {"I stumble on the stair in the dark and fall. I'm dead...",
      "You drift in a grey mist high above the rocks.",
      "The game is now over. Do you want to play again? ?"}},
    {"y", {"A storm has put out the great lamp", "Want to use your old saved game ?"}},
    {"b",
     {"B",
      "I'm in a damp cellar that smells of the sea, and I see here an iron key. I see an exit "
      "up."}},
    {"inventory", {"I'm carrying a brass lamp, and a can of oil."}},
    {"u", {"I'm in a keeper's hall"}},
    {"u",
     {"You are in the lamp gallery at the top of the tower, high above the sea, and I see here a "
      "great lamp. "
      "I see an exit down."}},
    {"light lamp", {"The great lamp is dry. It needs oil."}},
    {"pour oil into lamp", {"I pour the oil into the great lamp."}},
    {"light beacon",
     {"The great lamp blazes out across the sea, and far below the ship turns away from the rocks.",
      "<Hit any key>", "I have saved the ship. Well done!",
      "The game is now over. Do you want to play again?"}},
    {"yes", {"Want to use your old saved game ?"}},
    {"no", {"You stand on a windswept rock"}},
    {"help", {"Perhaps the great lamp at the top of the tower could be lit again."}},
    {"jump", {"Whee!"}},
    {"get lamp", {"OK."}},
    {"take key", {"OK."}},
    {"open door", {"The key turns"}},
    {"n", {"I'm in a keeper's hall"}},
    {"u", {"You are in the lamp gallery"}},
    {"jump",
     {"I leap from the gallery into the night wind. I'm dead...", "You drift in a grey mist",
      "The game is now over. Do you want to play again?"}},
    {"n", {}},
};

}  // namespace korv::testing
