/*
 * Tests the reg family against the fixture's settings store. save and load work under a key built
 * from the engine's family and object ids, or under a shared key, with an optional sub key. read,
 * write, createkey, deletekey and deletevalue take a root word that picks the tree. The
 * constructor sets the ids that the expected key paths below use. Stored and KeyExists inspect the
 * store directly, so each answer can be checked against what was actually kept.
 */
#include <string>
#include <vector>

#include "settings/memory_settings_store.h"
#include "tests/families/user_folders_fixture.h"

namespace ixo {
namespace {

using system::Root;

constexpr const char* kUnknownCommand = "Unknown or incomplete command : ";

class RegFamilyTest : public UserFoldersTest {
 protected:
  RegFamilyTest() {
    engine().header.family_id = "fam";
    engine().header.object_id = "obj";
  }

  std::string Stored(Root root, const std::string& key, const std::string& name) {
    Expected<std::optional<std::string>> text = store().ReadString(root, key, name);
    // "<missing>" stands for a failed read or an absent value, never for a stored empty string.
    return text && *text ? **text : "<missing>";
  }
  bool KeyExists(Root root, const std::string& key) {
    Expected<bool> opened = store().OpenKey(root, key, false);
    // A failed open and a false answer both count as no key.
    return opened && *opened;
  }
};

TEST_F(RegFamilyTest, SaveWritesIntoTheObjectsKeyAndLoadReadsItBack) {
  struct Case {
    const char* object_id;
    const char* shared;
    const char* sub_key;
    const char* key;
  };
  // With an empty object id the object level is left out. The word "shared" replaces both ids with
  // [Shared]. The sub key, when given, follows. In each case a value saved as "Name" is found both
  // as "name" and as "NAME".
  const Case cases[] = {
      {"obj", "", "", "Software\\zodizarez\\fam\\obj\\"},
      {"obj", "", "sub\\deeper", "Software\\zodizarez\\fam\\obj\\sub\\deeper\\"},
      {"", "", "", "Software\\zodizarez\\fam\\"},
      {"", "", "sub", "Software\\zodizarez\\fam\\sub\\"},
      {"obj", "shared", "", "Software\\zodizarez\\[Shared]\\"},
      {"obj", "shared", "sub", "Software\\zodizarez\\[Shared]\\sub\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine().header.object_id = c.object_id;
    const std::string value = std::string("value of ") + c.key;
    // save answers an empty string even when it succeeds.
    EXPECT_EQ(Answer({"reg", "save", c.shared}, {c.sub_key, "Name", value}), "");
    EXPECT_EQ(Stored(Root::kCurrentUser, c.key, "name"), value);
    EXPECT_EQ(Answer({"reg", "load", c.shared}, {c.sub_key, "NAME", "default"}), value);
  }
}

TEST_F(RegFamilyTest, SharedValuesAreSeenByEveryObject) {
  Command({"reg", "save", "shared"}, {"", "score", "12"});
  engine().header.family_id = "other family";
  engine().header.object_id = "";
  EXPECT_EQ(Answer({"reg", "load", "shared"}, {"", "score", "0"}), "12");
  // Without "shared", load looks under the other family's key, which has no such value, so the
  // default "0" comes back.
  EXPECT_EQ(Answer({"reg", "load"}, {"", "score", "0"}), "0");
}

TEST_F(RegFamilyTest, LoadOfAMissingValueGivesTheDefaultAndCreatesNoKey) {
  EXPECT_EQ(Answer({"reg", "load"}, {"sub", "missing", "the default"}), "the default");
  EXPECT_EQ(Answer({"reg", "load", "shared"}, {"", "missing", ""}), "");
  // load of a missing value leaves the store untouched, so not even the top key exists.
  EXPECT_FALSE(KeyExists(Root::kCurrentUser, "Software\\zodizarez"));
}

TEST_F(RegFamilyTest, ReadCreatesTheKeyAndGivesTheDefault) {
  // Unlike load, read creates the key it reads from.
  EXPECT_EQ(Answer({"reg", "read", "current_user"}, {"Software\\Test\\New", "v", "fallback"}), "fallback");
  EXPECT_TRUE(KeyExists(Root::kCurrentUser, "Software\\Test\\New"));
}

TEST_F(RegFamilyTest, EachRootWordNamesItsTreeAndAnyOtherWordTheUsersTree) {
  struct Case {
    const char* word;
    Root root;
  };
  // Only the lower-case root words name their trees. "LOCAL_MACHINE", an empty word and any other
  // word all go to the current user's tree.
  const Case cases[] = {
      {"classes_root", Root::kClassesRoot}, {"current_user", Root::kCurrentUser},
      {"local_machine", Root::kLocalMachine}, {"users", Root::kUsers},
      {"current_config", Root::kCurrentConfig}, {"", Root::kCurrentUser},
      {"LOCAL_MACHINE", Root::kCurrentUser}, {"somewhere", Root::kCurrentUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string key = std::string("Test\\") + c.word;
    EXPECT_EQ(Answer({"reg", "write", c.word}, {key, "v", c.word}), "1");
    EXPECT_EQ(Stored(c.root, key, "v"), c.word);
    EXPECT_EQ(Answer({"reg", "read", c.word}, {key, "v", "none"}), c.word);
  }
}

TEST_F(RegFamilyTest, CreateKeyAndDeleteKeyWithItsSubKeys) {
  // A nested key is created in one call. Deleting A removes A\B\C and its value with it, and a
  // second delete answers "0" because nothing is left.
  EXPECT_EQ(Answer({"reg", "createkey", "users"}, {"A\\B\\C"}), "1");
  Command({"reg", "write", "users"}, {"A\\B", "v", "x"});
  EXPECT_EQ(Answer({"reg", "deletekey", "users"}, {"A"}), "1");
  EXPECT_FALSE(KeyExists(Root::kUsers, "A"));
  EXPECT_FALSE(KeyExists(Root::kUsers, "A\\B\\C"));
  EXPECT_EQ(Answer({"reg", "deletekey", "users"}, {"A"}), "0");
  // The tree itself cannot go.
  EXPECT_EQ(Answer({"reg", "deletekey", "users"}, {""}), "0");
  EXPECT_EQ(Answer({"reg", "deletekey", "users"}, {"\\"}), "0");
}

TEST_F(RegFamilyTest, DeleteValueAnswersWhetherThereWasOneAndCreatesTheKey) {
  Command({"reg", "write", "current_config"}, {"K", "v", "x"});
  // The value name matches without regard to case, and "1" means a value was removed. Deleting a
  // value under a key that does not exist answers "0" but creates the key.
  EXPECT_EQ(Answer({"reg", "deletevalue", "current_config"}, {"K", "V"}), "1");
  EXPECT_EQ(Stored(Root::kCurrentConfig, "K", "v"), "<missing>");
  EXPECT_EQ(Answer({"reg", "deletevalue", "current_config"}, {"K", "v"}), "0");
  EXPECT_EQ(Answer({"reg", "deletevalue", "current_config"}, {"Fresh\\Key", "v"}), "0");
  EXPECT_TRUE(KeyExists(Root::kCurrentConfig, "Fresh\\Key"));
}

TEST_F(RegFamilyTest, AValueLongerThanTheOldResultBufferComesBackWhole) {
  std::string long_value(10000, 'x');
  // Puts a letter at every 97th of the 10000 characters, so a cut or shifted answer would not
  // compare equal.
  for (size_t i = 0; i < long_value.size(); i += 97) long_value[i] = static_cast<char>('a' + i % 26);
  Command({"reg", "save"}, {"", "long", long_value});
  EXPECT_EQ(Answer({"reg", "load"}, {"", "long", ""}), long_value);
  Command({"reg", "write", "local_machine"}, {"Long", "v", long_value});
  EXPECT_EQ(Answer({"reg", "read", "local_machine"}, {"Long", "v", ""}), long_value);
}

// A window position is kept as integers; a value of raw bytes stays bytes.
TEST_F(RegFamilyTest, ValuesOfOtherTypesReadAsTheirText) {
  ASSERT_TRUE(store().WriteInteger(Root::kCurrentUser, "Software\\zodizarez\\fam\\obj\\[Pos]\\0", "Top", -120));
  ASSERT_TRUE(store().WriteBytes(Root::kClassesRoot, "ixoreader", "EditFlags", std::string("\0\0\1\0", 4)));
  // The integer -120, stored under the object's key, loads as its decimal text. The four raw
  // bytes, including the NUL bytes, come back unchanged.
  EXPECT_EQ(Answer({"reg", "load"}, {"[Pos]\\0", "Top", "none"}), "-120");
  EXPECT_EQ(Answer({"reg", "read", "classes_root"}, {"ixoreader", "EditFlags", "none"}), std::string("\0\0\1\0", 4));
}

TEST_F(RegFamilyTest, UnknownWordsAreReported) {
  for (const char* word : {"", "Load", "remove"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Answer({"reg", word}, {"", "v", "d"}), "<none>");
    EXPECT_NE(AllReports().find(kUnknownCommand), std::string::npos);
  }
}

// A host without a store: loads and reads give their defaults, writes fail.
TEST_F(RegFamilyTest, WithoutAStoreEveryCommandGivesItsFailureAnswer) {
  // Even with no store, none of these commands adds a report.
  engine().platform.settings = nullptr;
  EXPECT_EQ(Answer({"reg", "load"}, {"", "v", "d"}), "d");
  EXPECT_EQ(Answer({"reg", "save"}, {"", "v", "x"}), "");
  EXPECT_EQ(Answer({"reg", "read", "users"}, {"K", "v", "d"}), "d");
  for (const char* word : {"write", "createkey", "deletekey", "deletevalue"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Answer({"reg", word, "users"}, {"K", "v", "x"}), "0");
  }
  EXPECT_TRUE(reports().empty());
}

// A store that cannot write: "write" must not answer that it wrote.
class ReadOnlySettingsStore : public system::MemorySettingsStore {
 public:
  // Fails every write of values with the message given. createkey still answers "1" with this
  // store, as the test below shows.
  Expected<void> WriteValues(Root, std::string_view, const std::vector<system::NamedValue>&) override {
    return Fail("the disk is full");
  }
};

TEST_F(RegFamilyTest, AWriteTheStoreRefusesAnswersZero) {
  ReadOnlySettingsStore read_only;
  // The runner is given a reference, and read_only stays alive until the end of the test.
  runner().set_settings(read_only);
  EXPECT_EQ(Answer({"reg", "write", "users"}, {"K", "v", "x"}), "0");
  EXPECT_EQ(Answer({"reg", "createkey", "users"}, {"K"}), "1");
}

TEST_F(RegFamilyTest, ScriptsReadAndWriteThroughTheFamily) {
  // "\\\\" in the C++ literal puts two backslashes into the script text. The empty first argument
  // of save and load means no sub key.
  Run("event.initialize()\n"
      "  reg.save(,greeting,hello)\n"
      "  &back = reg.load(,greeting,none)\n"
      "  &created = reg.write.local_machine(Software\\\\Test,v,1)\n"
      "event.end()\n");
  EXPECT_EQ(Var("back"), "hello");
  EXPECT_EQ(Var("created"), "1");
}

}  // namespace
}  // namespace ixo
