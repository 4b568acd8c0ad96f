// Writes the database of the sample adventure "The Lighthouse":
//
//   make_lighthouse examples/lighthouse/KRV01.DAT
//
// A storm has put out the great lamp of a lighthouse. The player starts on
// the rock at its foot with a brass lamp and an iron key, unlocks the door,
// finds a can of oil in the cellar under the dark keeper's hall, climbs to
// the lamp gallery, fills the great lamp and lights it. Climbing the stair
// without light, or jumping from the gallery, is fatal. SAVE and RESTORE use
// the save areas, and the opening offers to continue a saved game.

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "database/database_writer.h"
#include "database/game_state.h"
#include "tools/action_encoder.h"

namespace {

using korv::Int16;
using korv::tools::AppendEntry;
using korv::tools::Condition;
using korv::tools::Entry;
using korv::tools::Particle;

// Verbs.
enum Verb {
  kNorth = 1,
  kSouth,
  kEast,
  kWest,
  kUp,
  kDown,
  kTake,
  kDrop,
  kInventory,
  kLook,
  kLight,
  kUnlock,
  kJump,
  kSave,
  kRestore,
  kQuit,
  kPour,
  kHelp,
};
const std::vector<std::string> kVerbs = {
    ",",
    ",N,NORTH,",
    ",S,SOUTH,",
    ",E,EAST,",
    ",W,WEST,",
    ",U,UP,CLIMB,ASCEND,",
    ",D,DOWN,DESCEND,",
    ",TAKE,CARRY,",
    ",DROP,LEAVE,",
    ",INVENTORY,I,INV,",
    ",LOOK,L,EXAMINE,X,READ,",
    ",LIGHT,KINDLE,",
    ",UNLOCK,OPEN,",
    ",JUMP,LEAP,",
    ",SAVE,",
    ",RESTORE,",
    ",QUIT,",
    ",POUR,FILL,",
    ",HELP,HINT,",
};

// Nouns.
enum Noun { kLampNoun = 1, kKeyNoun, kOilNoun, kDoorNoun, kBeaconNoun, kInventoryNoun };
const std::vector<std::string> kNouns = {
    ",",
    ",LAMP,LANTERN,",
    ",KEY,",
    ",OIL,CAN,",
    ",DOOR,",
    ",BEACON,LIGHT,",
    ",INVENTORY,INV,",
    ",STAIRS,STAIR,STEPS,",
    ",ROCK,SEA,LIGHTHOUSE,TOWER,SHIP,",
};

const std::vector<std::string> kPrepositions = {",",         ",",    ",WITH,USING,",
                                                ",IN,INTO,", ",AT,", ",ON,"};
const std::vector<std::string> kAdverbs = {","};
// GET becomes TAKE; articles, GO and the adjectives of the item names are
// dropped, so GET THE BRASS LAMP reads as TAKE LAMP and GO NORTH as NORTH.
const std::vector<std::string> kSubstitutions = {
    ",GET,GRAB,=TAKE,",
    ",THE,A,AN,GO,WALK,RUN,AROUND,BRASS,IRON,OLD,OAK,GREAT,",
};

// Rooms.
enum Room { kRock = 1, kHall, kGallery, kCellar, kDeath };

// Messages; the first six are the prompt's name and the room texts.
enum Message {
  kIntro = 6,
  kOk,
  kNotHere,
  kNotCarried,
  kNoWay,
  kLocked,
  kUnlocked,
  kNoKey,
  kAlreadyOpen,
  kStumble,
  kLeap,
  kWhee,
  kPoured,
  kNothingToFill,
  kDry,
  kBlaze,
  kWon,
  kLampLit,
  kTooHeavy,
  kHint,
  kAlreadyHave,
  kNoOil,
};
const std::vector<std::string> kMessages = {
    "KEEPER",
    "*You stand on a windswept rock at the foot of an old lighthouse",
    "keeper's hall, where a spiral stair climbs into the gloom",
    "*You are in the lamp gallery at the top of the tower, high above the sea",
    "damp cellar that smells of the sea",
    "*You drift in a grey mist high above the rocks",
    "A storm has put out the great lamp of the lighthouse, and a ship is running for the rocks. "
    "Light "
    "the lamp again before it is too late!",
    "OK.",
    "I don't see it here.",
    "I'm not carrying it.",
    "I can't go that way.",
    "The door is locked.",
    "The key turns, and the old oak door swings open.",
    "I have nothing to unlock it with.",
    "It is open already.",
    "I stumble on the stair in the dark and fall.",
    "I leap from the gallery into the night wind.",
    "Whee!",
    "I pour the oil into the great lamp.",
    "There is nothing here to fill.",
    "The great lamp is dry. It needs oil.",
    "The great lamp blazes out across the sea, and far below the ship turns away from the rocks.",
    "I have saved the ship. Well done!",
    "My brass lamp is lit already.",
    "The great lamp is far too heavy.",
    "Perhaps the great lamp at the top of the tower could be lit again.",
    "I have it already.",
    "I have no oil.",
};

// Items.
enum Item { kLamp = 1, kKey, kOil, kBeacon, kDoor };
struct ItemRecord {
  std::string name;
  Int16 location;
  Int16 noun;
  Int16 attributes;
};
constexpr Int16 kGivesLight = 2;
const std::vector<ItemRecord> kItems = {
    {"nothing", 0, 0, 0},
    {"brass lamp", kRock, kLampNoun, kGivesLight},
    {"iron key", kRock, kKeyNoun, 0},
    {"can of oil", kCellar, kOilNoun, 0},
    {"great lamp", kGallery, kBeaconNoun, 0},
    {" the old oak door", kRock, kDoorNoun, 0},
};

// Room records: exits north, south, east, west, up, down, the description
// code (message + 76) and the picture number.
struct RoomRecord {
  Int16 exits[6];
  Int16 message;
};
const std::vector<RoomRecord> kRooms = {
    {{0, 0, 0, 0, 0, 0}, 0},
    {{0, 0, 0, 0, 0, 0}, 1},  // the door north opens when it is unlocked
    {{0, kRock, 0, 0, kGallery, kCellar}, 2},
    {{0, 0, 0, 0, 0, kHall}, 3},
    {{0, 0, 0, 0, kHall, 0}, 4},
    {{0, 0, 0, 0, 0, 0}, 5},
};

// The lamp lying on the rock is drawn over the rock's picture.
const std::vector<std::vector<Int16>> kOverlays = {{kRock, kLamp, 1}};

// Flags and counters of this adventure.
constexpr int kStartedFlag = 1;
constexpr int kDoorOpenFlag = 2;
constexpr int kLampFilledFlag = 3;
constexpr int kRedrawFlag = 34;
constexpr int kRoomCounter = 10;
constexpr int kColumnCounter = 11;
constexpr int kExitCounter = 12;

// Condition codes.
Condition Carried(int item) {
  return {1, item};
}
Condition Here(int item) {
  return {2, item};
}
Condition Present(int item) {
  return {3, item};
}
Condition In(int room) {
  return {4, room};
}
Condition FlagSet(int flag) {
  return {8, flag};
}
Condition FlagClear(int flag) {
  return {9, flag};
}
const std::vector<Condition> kAlways = {{0, 0}};

// Command codes.
constexpr int kTakeCommand = 52, kDropCommand = 53, kGoTo = 54, kDarkOn = 56, kDarkOff = 57;
constexpr int kSetFlag = 58, kOutOfPlay = 59, kDies = 61, kGameOver = 63, kInventoryCommand = 66;
constexpr int kSaveCommand = 71, kDescribe = 76, kDrawRoom = 89, kSpecialPicture = 90,
              kRoomCell = 95;
constexpr int kSetCounter = 99, kSubFunction = 110, kRestoreSelector = 1;
constexpr int kChance100 = 100;

Entry Automatic(std::vector<Condition> conditions, std::vector<int> commands) {
  return {0, kChance100, {}, std::move(conditions), std::move(commands)};
}
Entry On(int verb, int noun, std::vector<Condition> conditions, std::vector<int> commands) {
  return {verb, noun, {}, std::move(conditions), std::move(commands)};
}
// An entry that also accepts a particle with a second noun (UNLOCK DOOR
// WITH KEY, POUR OIL INTO LAMP).
Entry OnWithParticle(int verb, std::vector<Condition> conditions, std::vector<int> commands) {
  return {verb, 0, {Particle(0, 0)}, std::move(conditions), std::move(commands)};
}
// A move into a room, dark or lit, and its description.
std::vector<int> MoveTo(int room, bool dark) {
  return {kGoTo, room, dark ? kDarkOn : kDarkOff, kDescribe};
}

std::vector<Entry> Entries() {
  return {
      // The opening: the story, the offer to continue a saved game, the room
      // and (through the next entry) its picture.
      Automatic({FlagClear(kStartedFlag)}, {kIntro, kSetFlag, kStartedFlag, kSubFunction,
                                            kRestoreSelector, 0, kDescribe, kSetFlag, kRedrawFlag}),
      // Every turn: a picture out of date is drawn again.
      Automatic({FlagSet(kRedrawFlag)}, {kDrawRoom}),

      On(kNorth, 0, {In(kRock), FlagSet(kDoorOpenFlag)}, MoveTo(kHall, true)),
      On(kNorth, 0, {In(kRock)}, {kLocked}),
      On(kSouth, 0, {In(kHall)}, MoveTo(kRock, false)),
      On(kUp, 0, {In(kHall), Present(kLamp)}, MoveTo(kGallery, false)),
      On(kUp, 0, {In(kHall)}, {kStumble, kDies, kGameOver}),
      On(kDown, 0, {In(kHall)}, MoveTo(kCellar, true)),
      On(kUp, 0, {In(kCellar)}, MoveTo(kHall, true)),
      On(kDown, 0, {In(kGallery)}, MoveTo(kHall, true)),
      On(kNorth, 0, kAlways, {kNoWay}),
      On(kSouth, 0, kAlways, {kNoWay}),
      On(kEast, 0, kAlways, {kNoWay}),
      On(kWest, 0, kAlways, {kNoWay}),
      On(kUp, 0, kAlways, {kNoWay}),
      On(kDown, 0, kAlways, {kNoWay}),

      On(kTake, kInventoryNoun, kAlways, {kInventoryCommand}),
      On(kTake, kLampNoun, {Carried(kLamp)}, {kAlreadyHave}),
      On(kTake, kLampNoun, {Here(kLamp)}, {kTakeCommand, kLamp, kOk}),
      On(kTake, kKeyNoun, {Carried(kKey)}, {kAlreadyHave}),
      On(kTake, kKeyNoun, {Here(kKey)}, {kTakeCommand, kKey, kOk}),
      On(kTake, kOilNoun, {Carried(kOil)}, {kAlreadyHave}),
      On(kTake, kOilNoun, {Here(kOil)}, {kTakeCommand, kOil, kOk}),
      On(kTake, kBeaconNoun, {Here(kBeacon)}, {kTooHeavy}),
      On(kTake, 0, kAlways, {kNotHere}),
      On(kDrop, kLampNoun, {Carried(kLamp)}, {kDropCommand, kLamp, kOk}),
      On(kDrop, kKeyNoun, {Carried(kKey)}, {kDropCommand, kKey, kOk}),
      On(kDrop, kOilNoun, {Carried(kOil)}, {kDropCommand, kOil, kOk}),
      On(kDrop, 0, kAlways, {kNotCarried}),
      On(kInventory, 0, kAlways, {kInventoryCommand}),
      On(kLook, 0, kAlways, {kDescribe}),

      OnWithParticle(kUnlock, {In(kRock), FlagSet(kDoorOpenFlag)}, {kAlreadyOpen}),
      // The key opens the door and the exit north: RoomTable(rock, north) = hall.
      OnWithParticle(kUnlock, {In(kRock), Carried(kKey)},
                     {kUnlocked, kSetFlag, kDoorOpenFlag, kSetCounter, kRock, kRoomCounter,
                      kSetCounter, 0, kColumnCounter, kSetCounter, kHall, kExitCounter, kRoomCell,
                      kRoomCounter, kColumnCounter, kExitCounter}),
      OnWithParticle(kUnlock, {In(kRock)}, {kNoKey}),

      On(kJump, 0, {In(kGallery)}, {kLeap, kDies, kGameOver}),
      On(kJump, 0, kAlways, {kWhee}),

      OnWithParticle(kPour, {In(kGallery), Carried(kOil)},
                     {kPoured, kOutOfPlay, kOil, kSetFlag, kLampFilledFlag}),
      OnWithParticle(kPour, {Carried(kOil)}, {kNothingToFill}),
      OnWithParticle(kPour, kAlways, {kNoOil}),

      OnWithParticle(kLight, {In(kGallery), FlagSet(kLampFilledFlag)},
                     {kBlaze, kSpecialPicture, 1, kWon, kGameOver}),
      OnWithParticle(kLight, {In(kGallery)}, {kDry}),
      OnWithParticle(kLight, kAlways, {kLampLit}),

      On(kSave, 0, kAlways, {kSaveCommand}),
      On(kRestore, 0, kAlways, {kSubFunction, kRestoreSelector, 0, kDescribe}),
      On(kQuit, 0, kAlways, {kGameOver}),
      On(kHelp, 0, kAlways, {kHint}),
  };
}

// Room picture r is R00r.
std::vector<std::array<Int16, korv::kRoomColumns>> RoomCells() {
  std::vector<std::array<Int16, korv::kRoomColumns>> cells;
  for (std::size_t r = 0; r < kRooms.size(); ++r) {
    const Int16* exits = kRooms[r].exits;
    cells.push_back({exits[0], exits[1], exits[2], exits[3], exits[4], exits[5],
                     static_cast<Int16>(kRooms[r].message + 76), static_cast<Int16>(r)});
  }
  return cells;
}

korv::Result<std::string> LighthouseDatabase() {
  std::vector<Int16> actions;
  for (const Entry& entry : Entries()) AppendEntry(actions, entry);
  std::vector<korv::OverlayEntry> overlays;
  for (const auto& overlay : kOverlays) overlays.push_back({overlay[0], overlay[1], overlay[2]});

  auto state = std::make_unique<korv::GameState>();
  korv::GameState& s = *state;
  s.DatabaseIdentifier = "LIGHTHOUSE";
  s.CarryLimitStart = 2;
  s.StartRoom = kRock;
  s.TreasureRoomStart = 0;
  s.DatabaseVersion = 210;  // version 2.1
  const bool fits = korv::SetTable(s.ActionTable, s.HighestAction, actions) &&
                    korv::SetTable(s.VerbTable, s.HighestVerb, kVerbs) &&
                    korv::SetTable(s.NounTable, s.HighestNoun, kNouns) &&
                    korv::SetTable(s.RoomTable, s.HighestRoom, RoomCells()) &&
                    korv::SetTable(s.Messages, s.HighestMessage, kMessages) &&
                    korv::SetItems(s, kItems) &&
                    korv::SetTable(s.AdverbTable, s.HighestAdverb, kAdverbs) &&
                    korv::SetTable(s.PrepositionTable, s.HighestPreposition, kPrepositions) &&
                    korv::SetTable(s.SubstitutionTable, s.HighestSubstitution, kSubstitutions) &&
                    korv::SetTable(s.OverlayTable, s.HighestOverlay, overlays);
  if (!fits) return korv::Error{"a table does not fit"};
  s.HighestSpare = -1;  // no spare numbers
  return korv::WriteDatabase(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_lighthouse FILE\n");
    return 2;
  }
  if (kMessages.size() != kNoOil + 1u || kVerbs.size() != kHelp + 1u) {
    std::fprintf(stderr, "make_lighthouse: the message or verb list does not match its numbers\n");
    return 1;
  }
  const korv::Result<std::string> database = LighthouseDatabase();
  if (!database) {
    std::fprintf(stderr, "make_lighthouse: %s\n", database.error().message.c_str());
    return 1;
  }
  const std::string& text = *database;
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::fprintf(stderr, "make_lighthouse: cannot write %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "make_lighthouse: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
