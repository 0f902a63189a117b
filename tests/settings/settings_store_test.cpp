/*
 * Checks the settings store's contract. A parameterized fixture runs the shared semantics against
 * both the SQLite-backed store and the in-memory store. The TEST_F cases use only the SQLite
 * store: batch writes, databases that cannot open, lazy opening and unknown value types. One plain
 * TEST covers the memory store's injected write failures. Each test starts from the empty folder
 * that SettingsFolderTest prepares, results are checked on Expected values through Succeeded,
 * Failed and Holds, and RawDatabase opens a second connection to add triggers or edit rows that
 * the store API cannot reach.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <memory>

#include "settings/memory_settings_store.h"
#include "tests/settings/settings_folder.h"
#include "tests/support/expected_assertions.h"

namespace ixo::system {
namespace {

namespace fs = std::filesystem;
using testing_support::Failed;
using testing_support::Holds;
using testing_support::Succeeded;
using Names = std::vector<std::string>;

// TheFiveRootsAreSeparateTrees indexes this array from 0 to 4, so it must keep exactly five
// entries.
constexpr Root kAllRoots[] = {Root::kClassesRoot, Root::kCurrentUser, Root::kLocalMachine, Root::kUsers,
                              Root::kCurrentConfig};

using SettingsStoreTest = SettingsFolderTest;

// The test parameter; MakeStore reads it to choose which implementation to build.
enum class StoreKind { kSqlite, kMemory };

// The behaviour every settings store shares, run on the SQLite store and on its
// twin in memory alike.
class SettingsStoreSemanticsTest : public SettingsFolderTest, public testing::WithParamInterface<StoreKind> {
 protected:
  // The referenced object is replaced by Reopen, so a reference taken before Reopen must not be
  // used after it; the first test fetches a new reference once it has reopened.
  SettingsStore& Store() { return *store_; }
  // Closes the store and opens it again: a new connection to the database; the
  // store in memory is kept, as it holds the only copy.
  void Reopen() {
    // Destroying the memory store would lose every value, so Reopen does nothing for it and the
    // same assertions still hold.
    if (GetParam() == StoreKind::kMemory) return;
    // The old store and its connection are destroyed before a new store is made on the same path.
    store_.reset();
    store_ = MakeStore();
  }

 private:
  // The SQLite store gets the default busy timeout and DatabasePath, which lies beneath a "home"
  // folder that does not exist yet.
  std::unique_ptr<SettingsStore> MakeStore() {
    if (GetParam() == StoreKind::kMemory) return std::make_unique<MemorySettingsStore>();
    return std::make_unique<SqliteSettingsStore>(DatabasePath());
  }

  // A default member initializer runs after the base constructor has emptied the folder, so each
  // test starts from a fresh database.
  std::unique_ptr<SettingsStore> store_ = MakeStore();
};

// The name generator makes instances read as BothStores/SettingsStoreSemanticsTest.Name/Sqlite and
// .../Memory.
INSTANTIATE_TEST_SUITE_P(BothStores, SettingsStoreSemanticsTest,
                         testing::Values(StoreKind::kSqlite, StoreKind::kMemory),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                           return info.param == StoreKind::kSqlite ? "Sqlite" : "Memory";
                         });

// Every case is written under its own name, the store is reopened, and each value must come back
// with the same type and bytes. The cases include the unnamed default value, an embedded zero
// byte, 7000 characters, the int32 limits and empty byte and text values.
TEST_P(SettingsStoreSemanticsTest, ValuesReadBackWithTheirTypeAfterReopening) {
  struct Case {
    std::string name;
    SettingsValue value;
  };
  // The embedded zero byte survives only because the length 3 is passed; without it the string
  // would stop at the zero and hold just "a".
  const Case cases[] = {
      {"", SettingsValue(std::string("the default value"))},
      {"text", SettingsValue(std::string("hello"))},
      {"empty text", SettingsValue(std::string())},
      {"code page text", SettingsValue(std::string("caf\xE9 \x80"))},
      {"text with a zero byte", SettingsValue(std::string("a\0b", 3))},
      {"long text", SettingsValue(std::string(7000, 'x'))},
      {"zero", SettingsValue(0)},
      {"minus one", SettingsValue(-1)},
      {"smallest", SettingsValue(INT32_MIN)},
      {"largest", SettingsValue(INT32_MAX)},
      {"bytes", SettingsValue(ByteValue{std::string("\0\0\1\0", 4)})},
      {"no bytes", SettingsValue(ByteValue{})},
  };
  for (const Case& c : cases)
    ASSERT_TRUE(Succeeded(Store().WriteValue(Root::kClassesRoot, "ixoreader", c.name, c.value)));
  // For SQLite this forces the reads through a new connection, which proves the values were stored
  // in the file and not kept in the old object.
  Reopen();
  SettingsStore& reader = Store();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(
        Holds(reader.ReadValue(Root::kClassesRoot, "ixoreader", c.name), std::optional<SettingsValue>(c.value)));
  }
  // All twelve names are distinct, including the empty one, so a count of 12 shows that no two
  // values merged, such as empty text and empty bytes.
  Expected<Names> names = reader.ValueNames(Root::kClassesRoot, "ixoreader");
  ASSERT_TRUE(Succeeded(names));
  EXPECT_EQ(names->size(), std::size(cases));
}

// Each value is written as "252" in a different type. A read only returns it when the type
// matches, and a mismatched read gives nullopt, not a failure.
TEST_P(SettingsStoreSemanticsTest, TypedReadsTreatAValueOfAnotherTypeAsMissing) {
  SettingsStore& store = Store();
  ASSERT_TRUE(Succeeded(store.WriteString(Root::kClassesRoot, ".ixo", "Version", "252")));
  ASSERT_TRUE(Succeeded(store.WriteInteger(Root::kCurrentUser, "Pos", "Top", 252)));
  ASSERT_TRUE(Succeeded(store.WriteBytes(Root::kClassesRoot, "ixoreader", "EditFlags", "252")));

  EXPECT_TRUE(Holds(store.ReadString(Root::kClassesRoot, ".ixo", "Version"), "252"));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kClassesRoot, ".ixo", "Version"), std::nullopt));
  EXPECT_TRUE(Holds(store.ReadBytes(Root::kClassesRoot, ".ixo", "Version"), std::nullopt));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, "Pos", "Top"), 252));
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, "Pos", "Top"), std::nullopt));
  EXPECT_TRUE(Holds(store.ReadBytes(Root::kClassesRoot, "ixoreader", "EditFlags"), "252"));
  EXPECT_TRUE(Holds(store.ReadString(Root::kClassesRoot, "ixoreader", "EditFlags"), std::nullopt));

  // Writing another type replaces the value rather than adding a second one.
  ASSERT_TRUE(Succeeded(store.WriteInteger(Root::kClassesRoot, ".ixo", "Version", 253)));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kClassesRoot, ".ixo", "Version"), 253));
  EXPECT_TRUE(Holds(store.ReadString(Root::kClassesRoot, ".ixo", "Version"), std::nullopt));
  // One name only: the integer write at 163 replaced the string instead of adding a second value
  // named Version.
  EXPECT_TRUE(Holds(store.ValueNames(Root::kClassesRoot, ".ixo"), Names{"Version"}));
}

// Keys and value names match without regard to ASCII case. The spelling used in the first write is
// the one that is kept.
TEST_P(SettingsStoreSemanticsTest, KeysAndValuesAreFoundWithoutRegardToCaseAndKeepTheirFirstCase) {
  SettingsStore& store = Store();
  // This first write fixes the stored spellings "Software", "Zodi", "FAM", "[Pos]" and "Top".
  ASSERT_TRUE(Succeeded(store.WriteInteger(Root::kCurrentUser, "Software\\Zodi\\FAM\\[Pos]", "Top", 5)));

  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, "SOFTWARE\\zodi\\fam\\[POS]", "TOP"), 5));
  EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, "software\\ZODI", false), true));

  // A write through the upper-case path updates the same value; 178 to 181 show the names keep the
  // spellings from 172.
  ASSERT_TRUE(Succeeded(store.WriteInteger(Root::kCurrentUser, "SOFTWARE\\ZODI\\FAM\\[POS]", "top", 7)));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, "Software\\Zodi\\FAM\\[Pos]", "Top"), 7));
  EXPECT_TRUE(Holds(store.ValueNames(Root::kCurrentUser, "software\\zodi\\fam\\[pos]"), Names{"Top"}));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, ""), Names{"Software"}));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "SOFTWARE"), Names{"Zodi"}));
  // DeleteValue returns true because a value was removed. The key itself remains, now with no
  // values.
  EXPECT_TRUE(Holds(store.DeleteValue(Root::kCurrentUser, "software\\zodi\\fam\\[pos]", "TOP"), true));
  EXPECT_TRUE(Holds(store.ValueNames(Root::kCurrentUser, "software\\zodi\\fam\\[pos]"), Names{}));
}

// Case folding covers ASCII letters only: \xC9 and \xE9 give two different keys, while "CAF" still
// finds "Caf".
TEST_P(SettingsStoreSemanticsTest, OnlyAsciiLettersHaveACase) {
  SettingsStore& store = Store();
  // E with acute accent in the code page: 0xC9 upper case, 0xE9 lower case.
  ASSERT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, "Caf\xC9", "\xC9t\xC9", "upper")));
  ASSERT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, "caf\xE9", "\xE9t\xE9", "lower")));
  ASSERT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, "caf\xE9", "\xC9t\xC9", "upper name")));

  // Two root subkeys: the names differ only in a non-ASCII byte, so the second write did not reuse
  // the first key.
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, ""), Names{"Caf\xC9", "caf\xE9"}));
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, "CAF\xC9", "\xC9T\xC9"), "upper"));
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, "CAF\xE9", "\xE9T\xE9"), "lower"));
  Expected<Names> names = store.ValueNames(Root::kCurrentUser, "caf\xE9");
  ASSERT_TRUE(Succeeded(names));
  // "\xE9t\xE9" and "\xC9t\xC9" are separate values in the same key, so there are two.
  EXPECT_EQ(names->size(), 2u);
}

// Leading, trailing and doubled backslashes are dropped, so every spelling in the loop reaches the
// key written at 203.
TEST_P(SettingsStoreSemanticsTest, PathsWithExtraSeparatorsNameTheSameKey) {
  SettingsStore& store = Store();
  ASSERT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, "Software\\zodizarez\\FAM\\", "name", "value")));
  for (const char* path : {"Software\\zodizarez\\FAM", "Software\\zodizarez\\FAM\\", "\\Software\\zodizarez\\FAM",
                           "Software\\\\zodizarez\\FAM", "software\\zodizarez\\fam\\\\"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, path, false), true));
    EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, path, "name"), "value"));
    // Writing through each spelling overwrites the one value and makes no new key; 212 to 215
    // check this.
    EXPECT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, path, "name", "value")));
  }
  // No key with an empty name came into being on the way.
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, ""), Names{"Software"}));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software"), Names{"zodizarez"}));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software\\zodizarez"), Names{"FAM"}));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software\\zodizarez\\FAM"), Names{}));
}

TEST_P(SettingsStoreSemanticsTest, OpeningWithoutCreateLeavesAMissingKeyMissing) {
  SettingsStore& store = Store();
  // A missing key is not a failure.
  EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, "Software\\zodizarez\\FAM\\[Pos]\\3", false), false));
  // A read from a missing key gives nullopt, not a failure.
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, "Software\\zodizarez\\FAM\\[Pos]\\3", "Top"), std::nullopt));
  // None of the calls above created a key along the way.
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, ""), Names{}));
  // DeleteValue reports false when the key is missing, and 225 shows it did not create "Software"
  // either.
  EXPECT_TRUE(Holds(store.DeleteValue(Root::kCurrentUser, "Software", "Top"), false));
  EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, "Software", false), false));

  // Creating makes every key on the way.
  EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, "Software\\zodizarez\\FAM\\[Pos]\\3", true), true));
  EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, "Software\\zodizarez\\FAM\\[Pos]\\3", false), true));
  // Only one subkey, "[Pos]", lies under FAM: the intermediate keys were each made once.
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software\\zodizarez\\FAM"), Names{"[Pos]"}));
  EXPECT_TRUE(Holds(store.ValueNames(Root::kCurrentUser, "Software\\zodizarez\\FAM\\[Pos]\\3"), Names{}));
  // A root always exists.
  EXPECT_TRUE(Holds(store.OpenKey(Root::kUsers, "", false), true));
}

// WriteValues stores all of its values in one step, or none of them. Triggers on a raw connection
// make the database refuse the "height" row.
TEST_F(SettingsStoreTest, ValuesWrittenTogetherAreAllStoredOrNoneAre) {
  constexpr const char* kDial = "Software\\zodizarez\\FAM\\[Pos]\\dial";
  constexpr const char* kNew = "Software\\zodizarez\\FAM\\[Pos]\\new";
  SqliteSettingsStore store = OpenStore();
  ASSERT_TRUE(Succeeded(store.WriteValues(Root::kCurrentUser, kDial,
                                          {{"Top", 1}, {"Left", 2}, {"Title", std::string("dial")}, {"Height", 3}})));
  // All four names are listed, so the batch stored every value.
  EXPECT_TRUE(Holds(store.ValueNames(Root::kCurrentUser, kDial), Names{"Height", "Left", "Title", "Top"}));
  // The lower-case "title" finds "Title".
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kDial, "title"), "dial"));

  // The database refuses the last of the values: the ones before it go too.
  ASSERT_TRUE(RawDatabase(DatabasePath())
                  .Exec("CREATE TRIGGER refuse_height BEFORE UPDATE ON key_values WHEN NEW.folded_name = 'height' "
                        "BEGIN SELECT RAISE(ABORT, 'no room for the height'); END;"
                        "CREATE TRIGGER refuse_new_height BEFORE INSERT ON key_values WHEN NEW.folded_name = 'height' "
                        "BEGIN SELECT RAISE(ABORT, 'no room for the height'); END"));
  // Height already exists, so the UPDATE trigger fires. The trigger's message is returned, and Top
  // and Left from the same call are rolled back, as 253 to 255 show.
  EXPECT_TRUE(Failed(store.WriteValues(Root::kCurrentUser, kDial, {{"Top", 10}, {"Left", 20}, {"Height", 30}}),
                     "no room for the height"));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, kDial, "Top"), 1));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, kDial, "Left"), 2));
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, kDial, "Height"), 3));
  // A key the failed write would have created is not there either.
  EXPECT_TRUE(Failed(store.WriteValues(Root::kCurrentUser, kNew, {{"Top", 10}, {"Height", 30}})));
  // Under kNew, Height is a new row, so the INSERT trigger fires. The key that the batch would
  // have created is gone as well.
  EXPECT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, kNew, false), false));
  // Only "dial" remains under [Pos], so no part of kNew's path was left behind.
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software\\zodizarez\\FAM\\[Pos]"), Names{"dial"}));
}

// Keys around "Tree" whose paths begin the same way, and the same path in another root.
class DeleteKeyTest : public SettingsStoreSemanticsTest {
 protected:
  // The paths are chosen so that a delete matching by text prefix would go wrong: TreeHouse, Tree]
  // and Tree2 begin with "Tree", Other\Tree ends with it, and kLocalMachine holds the same path.
  // The root also gets a value of its own. The reference is taken once, which works because these
  // tests never call Reopen.
  DeleteKeyTest() : store_(Store()) {
    for (const char* path : {"Tree", "Tree\\Branch", "Tree\\Branch\\Leaf", "Tree\\Twig", "TreeHouse", "Tree]", "Tree2",
                             "Tree2\\Branch", "Other\\Tree"})
      EXPECT_TRUE(Succeeded(store_.WriteString(Root::kCurrentUser, path, "v", path)));
    EXPECT_TRUE(Succeeded(store_.WriteString(Root::kCurrentUser, "", "root value", "kept")));
    EXPECT_TRUE(Succeeded(store_.WriteString(Root::kLocalMachine, "Tree\\Branch", "v", "other root")));
  }

  // Values the database kept without their key; none in memory, where values live in their key.
  int StrayValues() {
    // The memory store has no separate value table, so it has nothing to count.
    if (GetParam() == StoreKind::kMemory) return 0;
    RawDatabase raw(DatabasePath());
    // Counts rows in key_values whose key_id has no row in keys. These are values left behind if a
    // delete removed keys but not their values.
    return std::stoi(raw.Query("SELECT count(*) FROM key_values WHERE key_id NOT IN (SELECT id FROM keys)"));
  }

  // A separate member from the base class's private store_; it refers to the object that the
  // base's store_ owns.
  SettingsStore& store_;
};

INSTANTIATE_TEST_SUITE_P(BothStores, DeleteKeyTest, testing::Values(StoreKind::kSqlite, StoreKind::kMemory),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                           return info.param == StoreKind::kSqlite ? "Sqlite" : "Memory";
                         });

TEST_P(DeleteKeyTest, RemovesTheKeyWithItsSubKeysAndNothingElse) {
  // The different case and the trailing separator still name "Tree".
  EXPECT_TRUE(Holds(store_.DeleteKey(Root::kCurrentUser, "TREE\\"), true));

  for (const char* gone : {"Tree", "Tree\\Branch", "Tree\\Branch\\Leaf", "Tree\\Twig"}) {
    SCOPED_TRACE(gone);
    EXPECT_TRUE(Holds(store_.OpenKey(Root::kCurrentUser, gone, false), false));
    EXPECT_TRUE(Holds(store_.ReadString(Root::kCurrentUser, gone, "v"), std::nullopt));
  }
  // Keys that only share the text "Tree" survive, so the delete works on path components, not on a
  // prefix.
  for (const char* kept : {"TreeHouse", "Tree]", "Tree2", "Tree2\\Branch", "Other\\Tree"}) {
    SCOPED_TRACE(kept);
    EXPECT_TRUE(Holds(store_.ReadString(Root::kCurrentUser, kept, "v"), kept));
  }
  EXPECT_TRUE(Holds(store_.ReadString(Root::kCurrentUser, "", "root value"), "kept"));
  EXPECT_TRUE(Holds(store_.ReadString(Root::kLocalMachine, "Tree\\Branch", "v"), "other root"));
  EXPECT_EQ(StrayValues(), 0) << "the deleted keys' values must go with them";

  // A key made again at the same path starts empty.
  EXPECT_TRUE(Holds(store_.OpenKey(Root::kCurrentUser, "Tree\\Branch", true), true));
  // The values and subkeys of the deleted Branch do not come back when the key is made again.
  EXPECT_TRUE(Holds(store_.ValueNames(Root::kCurrentUser, "Tree\\Branch"), Names{}));
  EXPECT_TRUE(Holds(store_.SubKeys(Root::kCurrentUser, "Tree\\Branch"), Names{}));
}

TEST_P(DeleteKeyTest, RefusesMissingKeysAndRoots) {
  // A missing key is not a failure: there was nothing to delete.
  EXPECT_TRUE(Holds(store_.DeleteKey(Root::kCurrentUser, "Tre"), false));
  EXPECT_TRUE(Holds(store_.DeleteKey(Root::kUsers, "Tree"), false));
  // "\\" reduces to the root itself. The store refuses this with a failure rather than returning
  // false.
  EXPECT_TRUE(Failed(store_.DeleteKey(Root::kCurrentUser, "\\"), "a root of the settings store cannot be deleted"));
  EXPECT_TRUE(Holds(store_.ReadString(Root::kCurrentUser, "", "root value"), "kept"));
  Expected<Names> roots_keys = store_.SubKeys(Root::kCurrentUser, "");
  ASSERT_TRUE(Succeeded(roots_keys));
  // The root's five subkeys are Tree, TreeHouse, Tree], Tree2 and Other, so the refused deletes
  // removed nothing.
  EXPECT_EQ(roots_keys->size(), 5u);
}

TEST_P(SettingsStoreSemanticsTest, TheFiveRootsAreSeparateTrees) {
  SettingsStore& store = Store();
  // Root i gets the integer i at the same path, so each read at 326 shows which tree it came from.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Succeeded(store.WriteInteger(kAllRoots[i], "Software\\Same", "Value", i)));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Holds(store.ReadInteger(kAllRoots[i], "Software\\Same", "Value"), i));
    EXPECT_TRUE(Holds(store.SubKeys(kAllRoots[i], "Software"), Names{"Same"}));
  }
  ASSERT_TRUE(Holds(store.DeleteKey(Root::kUsers, "Software"), true));
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Only the kUsers copy is gone; the same path under the other four roots still exists.
    EXPECT_TRUE(Holds(store.OpenKey(kAllRoots[i], "Software\\Same", false), kAllRoots[i] != Root::kUsers));
  }
}

// Ways a database can be out of reach. Each returns the path to open.
struct Obstacle {
  const char* description;
  // Builds the obstacle inside the given folder and returns the database path the store should try
  // to open.
  std::function<fs::path(const fs::path& folder)> prepare;
};

const Obstacle kObstacles[] = {
    {"a file where the folder should be",
     [](const fs::path& folder) {
       // A regular file stands where the "home" folder must be created, so the store cannot make
       // the database's folder.
       std::ofstream(folder / "file") << "not a folder";
       return folder / "file" / "home" / kSettingsDatabaseName;
     }},
    {"a file that is not a database",
     [](const fs::path& folder) {
       // 8192 '?' bytes, which do not begin with a SQLite database header.
       std::ofstream(folder / kSettingsDatabaseName) << std::string(8192, '?');
       return folder / kSettingsDatabaseName;
     }},
    {"a database of a newer engine",
     [](const fs::path& folder) {
       // A raw connection creates a real database whose user_version is 99, which the store must
       // refuse.
       RawDatabase(folder / kSettingsDatabaseName).Exec("PRAGMA user_version = 99");
       return folder / kSettingsDatabaseName;
     }},
};

// Each obstacle gets its own subfolder, so the three do not interfere with one another.
TEST_F(SettingsStoreTest, AStoreThatCannotOpenFailsEveryCallAndSaysWhy) {
  for (const Obstacle& obstacle : kObstacles) {
    SCOPED_TRACE(obstacle.description);
    fs::path folder = folder_ / obstacle.description;
    fs::create_directories(folder);
    fs::path database = obstacle.prepare(folder);

    // The 50 ms busy timeout bounds how long each failing attempt can wait on a lock.
    SqliteSettingsStore store(database, std::chrono::milliseconds(50));
    // The failure message must contain the database path.
    EXPECT_TRUE(Failed(store.OpenNow(), database.string()));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(Failed(store.ReadString(Root::kCurrentUser, "Software", "name")));
    // A write explains its failure with "cannot be opened".
    EXPECT_TRUE(Failed(store.WriteString(Root::kCurrentUser, "Software", "name", "value"), "cannot be opened"));
    EXPECT_TRUE(Failed(store.OpenKey(Root::kCurrentUser, "Software", true)));
    // Even a root fails to open here, although a root always exists once the store is open.
    EXPECT_TRUE(Failed(store.OpenKey(Root::kCurrentUser, "", false)));
    EXPECT_TRUE(Failed(store.SubKeys(Root::kCurrentUser, "")));
    EXPECT_TRUE(Failed(store.DeleteKey(Root::kCurrentUser, "Software")));
    EXPECT_TRUE(Failed(store.DeleteValue(Root::kCurrentUser, "Software", "name")));
  }
}

TEST_F(SettingsStoreTest, ACorruptFileIsLeftAsItWas) {
  fs::create_directories(folder_);
  std::string garbage(8192, '?');
  // Garbage in the exact place where the store expects its database.
  std::ofstream(folder_ / kSettingsDatabaseName) << garbage;
  SqliteSettingsStore store(folder_ / kSettingsDatabaseName);
  EXPECT_TRUE(Failed(store.WriteString(Root::kCurrentUser, "Software", "name", "value")));
  std::ifstream file(folder_ / kSettingsDatabaseName, std::ios::binary);
  // The whole file is compared byte for byte, so the store must not truncate, overwrite or
  // reinitialise a file it cannot read.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), garbage);
}

// A failed open is not final: the next use tries to open the database again.
TEST_F(SettingsStoreTest, AStoreOpensOnceTheObstacleIsGone) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "file") << "not a folder";
  SqliteSettingsStore store(folder_ / "file" / kSettingsDatabaseName);
  ASSERT_TRUE(Failed(store.OpenNow()));
  ASSERT_FALSE(store.IsOpen());

  // Removing the file lets the store create a folder named "file" at the same place on its next
  // attempt.
  fs::remove(folder_ / "file");
  EXPECT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, "Software", "name", "value")));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, "Software", "name"), "value"));
}

// A value stored by a newer engine with a type this one does not know fails to
// read, rather than reading as missing, and the typed reads pass the failure on.
TEST_F(SettingsStoreTest, AValueOfAnUnknownTypeFailsToReadRatherThanReadingAsMissing) {
  // The type column is then set to 99 directly, a code the store does not recognise.
  SqliteSettingsStore store = OpenStore();
  ASSERT_TRUE(Succeeded(store.WriteInteger(Root::kCurrentUser, "Software", "Later", 1)));
  ASSERT_TRUE(RawDatabase(DatabasePath()).Exec("UPDATE key_values SET type = 99 WHERE folded_name = 'later'"));

  // The message uses the name as it was first written, "Later", not its folded form.
  const std::string why = "the value Later in the settings store has an unknown type";
  EXPECT_TRUE(Failed(store.ReadValue(Root::kCurrentUser, "Software", "Later"), why));
  EXPECT_TRUE(Failed(store.ReadString(Root::kCurrentUser, "Software", "Later"), why));
  EXPECT_TRUE(Failed(store.ReadInteger(Root::kCurrentUser, "Software", "Later"), why));
  EXPECT_TRUE(Failed(store.ReadBytes(Root::kCurrentUser, "Software", "Later"), why));
  // A missing value still reads as nullopt, so the failure comes only from the unknown type.
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, "Software", "Missing"), std::nullopt));
}

// Most objects never touch their settings: the database is not opened, nor its
// folder made, until the store is used.
TEST_F(SettingsStoreTest, TheDatabaseIsOpenedAtItsFirstUse) {
  // Constructing the store touches nothing on disk.
  SqliteSettingsStore store = OpenStore();
  EXPECT_FALSE(store.IsOpen());
  // Even the parent folder "home" is absent before the first use.
  EXPECT_FALSE(fs::exists(DatabasePath().parent_path()));

  // A read of a missing value is enough to open the store and create the database file.
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, "Software", "name"), std::nullopt));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_TRUE(fs::exists(DatabasePath()));
}

// The store in memory on a failing disk: from the fault on, every change is
// refused whole and says why, and what was stored before stays readable.
TEST(MemorySettingsStoreTest, WritesThatFailChangeNothingAndSayWhy) {
  // FailWrites makes every later change fail with the given reason, and each message names the
  // operation before that reason.
  constexpr const char* kDial = "Software\\zodizarez\\FAM\\[Pos]\\dial";
  MemorySettingsStore store;
  ASSERT_TRUE(Succeeded(store.WriteValues(Root::kCurrentUser, kDial, {{"Top", 1}, {"Left", 2}})));
  // Writes made before this call are kept; 451 and 452 show them still readable.
  store.FailWrites("the disk is full");

  EXPECT_TRUE(Failed(store.WriteValues(Root::kCurrentUser, kDial, {{"Top", 10}, {"Height", 30}}),
                     "cannot write values in the settings store: the disk is full"));
  EXPECT_TRUE(Failed(store.WriteString(Root::kCurrentUser, "Software\\New", "name", "value"),
                     "cannot write a value in the settings store: the disk is full"));
  // OpenKey with create counts as a change and is refused, while reads are not.
  EXPECT_TRUE(Failed(store.OpenKey(Root::kCurrentUser, "Software\\Other", true),
                     "cannot create a key in the settings store: the disk is full"));
  EXPECT_TRUE(Failed(store.DeleteValue(Root::kCurrentUser, kDial, "Top"),
                     "cannot delete a value in the settings store: the disk is full"));
  EXPECT_TRUE(Failed(store.DeleteKey(Root::kCurrentUser, "Software"),
                     "cannot delete a key in the settings store: the disk is full"));

  // Reads still work.
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, kDial, "Top"), 1));
  // Height was not added and Top is still 1, so the failed batch at 438 left nothing behind.
  EXPECT_TRUE(Holds(store.ValueNames(Root::kCurrentUser, kDial), Names{"Left", "Top"}));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software"), Names{"zodizarez"}));
}

}  // namespace
}  // namespace ixo::system
