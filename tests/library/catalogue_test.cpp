#include "library/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library/library_index.h"
#include "support/run_program.h"

namespace korv::testing {

namespace fs = std::filesystem;

namespace {

// A library of its own in a scratch directory: the index, the library
// folder and an installed demo (a copy of the lighthouse).
struct ScratchLibrary {
  std::string root;
  LibraryPlaces places;

  explicit ScratchLibrary(const std::string& name) : root(ScratchDirectory(name)) {
    places.index = root + "/data/library.txt";
    places.games = root + "/data/games";
    places.demo = ExampleCopy(name + "-demo", "lighthouse");
    places.demo_copy = root + "/data/demo";
  }

  const LibraryGame* Find(const Catalogue& catalogue, const std::string& directory) const {
    for (const LibraryGame& game : catalogue.games)
      if (game.directory == directory) return &game;
    return nullptr;
  }
};

}  // namespace

// Two copies of one game are two entries, told apart by their directories;
// a game whose directory has gone stays, missing, with the name it had;
// the demo and the library folder's games come without being added.
TEST(Catalogue, KeepsGamesOfOneNameAndMissingGames) {
  ScratchLibrary library("catalogue-kinds");
  const std::string first = ExampleCopy("catalogue-first", "lighthouse");
  const std::string second = ExampleCopy("catalogue-second", "lighthouse");
  const std::string gone = ExampleCopy("catalogue-gone", "lighthouse");
  const std::string found = library.places.games + "/found";
  fs::create_directories(found);
  fs::copy(first, found);
  for (const std::string& directory : {first, second, gone})
    ASSERT_TRUE(AddGame(library.places, directory)) << directory;
  fs::remove_all(gone);
  std::ofstream(second + "/korv-resume.dat") << "a resume point";

  const Catalogue catalogue = ReadCatalogue(library.places);
  EXPECT_TRUE(catalogue.problems.empty());
  ASSERT_EQ(catalogue.games.size(), 5u);
  for (const LibraryGame& game : catalogue.games) EXPECT_EQ(game.name, "LIGHTHOUSE");
  const LibraryGame* kept = library.Find(catalogue, gone);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->missing);
  EXPECT_FALSE(library.Find(catalogue, first)->resume);
  EXPECT_TRUE(library.Find(catalogue, second)->resume);
  const LibraryGame* folder = library.Find(catalogue, fs::weakly_canonical(found).string());
  ASSERT_TRUE(folder);
  EXPECT_FALSE(folder->indexed);
  const LibraryGame* demo =
      library.Find(catalogue, fs::weakly_canonical(library.places.demo).string());
  ASSERT_TRUE(demo);
  EXPECT_TRUE(demo->demo);
}

// A directory that holds no game, or is no directory, is refused with what
// was expected, and the index stays as it was.
TEST(Catalogue, AddRefusesWhatIsNotAGame) {
  ScratchLibrary library("catalogue-refused");
  const std::string empty = ScratchDirectory("catalogue-empty");
  std::ofstream(empty + "/README") << "no game";
  for (const std::string& directory : {empty, empty + "/README", empty + "/none"}) {
    const Result<LibraryGame> added = AddGame(library.places, directory);
    ASSERT_FALSE(added) << directory;
    EXPECT_NE(added.error().message.find("KRV??.DAT"), std::string::npos) << added.error().message;
  }
  EXPECT_FALSE(fs::exists(library.places.index));
}

// Playing moves a game to the top with its time; a damaged line of the
// index is reported, the rest kept, and the next write leaves a sound
// index; forgetting takes only the index's line, never the files.
TEST(Catalogue, PlaysAreRecordedAndADamagedIndexIsRepaired) {
  ScratchLibrary library("catalogue-plays");
  const std::string a = ExampleCopy("catalogue-a", "lighthouse");
  const std::string b = ExampleCopy("catalogue-b", "lighthouse");
  ASSERT_TRUE(AddGame(library.places, a));
  ASSERT_TRUE(AddGame(library.places, b));
  {
    std::ofstream damage(library.places.index, std::ios::app);
    damage << "yesterday\tBROKEN\t/somewhere\n";
  }
  ASSERT_TRUE(RecordPlay(library.places, a, 1800000000));
  Catalogue catalogue = ReadCatalogue(library.places);
  EXPECT_TRUE(catalogue.problems.empty());  // the play's write dropped the damaged line
  ASSERT_GE(catalogue.games.size(), 2u);
  EXPECT_EQ(catalogue.games[0].directory, fs::weakly_canonical(a).string());
  EXPECT_EQ(PlayedText(catalogue.games[0].played), "2027-01-15 08:00");

  {
    std::ofstream damage(library.places.index, std::ios::app);
    damage << "1\tONLY TWO FIELDS\n";
  }
  catalogue = ReadCatalogue(library.places);
  ASSERT_EQ(catalogue.problems.size(), 1u);
  EXPECT_NE(catalogue.problems[0].find("library.txt:4:"), std::string::npos)
      << catalogue.problems[0];
  EXPECT_TRUE(library.Find(catalogue, fs::weakly_canonical(b).string()));

  const Result<bool> forgot = ForgetGame(library.places, a);
  ASSERT_TRUE(forgot);
  EXPECT_TRUE(forgot.value());
  EXPECT_TRUE(fs::exists(a + "/KRV01.DAT"));
  catalogue = ReadCatalogue(library.places);
  EXPECT_FALSE(library.Find(catalogue, fs::weakly_canonical(a).string()));
  EXPECT_FALSE(ForgetGame(library.places, a).value());
}

// The list for scripts: one game a line, five fields separated by tabs.
TEST(Catalogue, ListTextHasOneGameALine) {
  Catalogue catalogue;
  catalogue.games = {
      {"/g/one", "ONE", 1800000000, true, false, false, true},
      {"/g/two\tand", "TWO", -1, false, true, false, true},
  };
  EXPECT_EQ(GameListText(catalogue),
            "ONE\t/g/one\t2027-01-15 08:00\tresume\t-\n"
            "TWO\t/g/two\\tand\tnever\t-\tmissing\n");
}

}  // namespace korv::testing
