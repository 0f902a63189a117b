// Several engines share one store: writes from processes running at once, a
// process killed halfway, and a writer that keeps the database locked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <random>
#include <thread>

#include "tests/settings/settings_folder.h"
#include "tests/support/expected_assertions.h"
#include "tests/support/seeded_random.h"

namespace ixo::system {
namespace {

using namespace std::chrono_literals;
using testing_support::Failed;
using testing_support::Holds;
using testing_support::Succeeded;

constexpr const char* kKey = "Software\\zodizarez\\Shared";

// Reads exactly size bytes from a pipe; false at its end.
bool ReadFully(int fd, void* buffer, size_t size) {
  char* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t got = read(fd, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// Runs body in a child process, which ends with status 0 when body returns true.
// Children leave through _exit, so that nothing of the test framework runs in them.
template <typename Body>
pid_t StartChild(Body body) {
  pid_t child = fork();
  if (child == 0) _exit(body() ? 0 : 1);
  return child;
}

int WaitForExit(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::string WriterValueName(int writer, int index) { return "writer" + std::to_string(writer) + "_" + std::to_string(index); }

// Big enough that the child is often in the middle of writing one when it is killed.
std::string Payload(int index) { return std::string(3000, static_cast<char>('a' + index % 26)) + std::to_string(index); }

// A window position as the window family saves it: four values written at
// once. All four follow from one number, so a stored position shows whether
// its values came from a single save.
std::vector<NamedValue> Position(int save) {
  return {{"Top", save}, {"Left", save + 1}, {"Width", save + 2}, {"Height", save + 3}};
}

// Why the position stored in key is not whole and from one save; empty when it is.
std::string PositionFault(SqliteSettingsStore& store, const std::string& key) {
  Expected<std::vector<std::string>> names = store.ValueNames(Root::kCurrentUser, key);
  if (!names) return key + ": " + names.error();
  Expected<std::optional<int32_t>> top = store.ReadInteger(Root::kCurrentUser, key, "Top");
  if (!top) return key + ": " + top.error();
  if (names->size() != 4 || !*top) return key + " holds " + std::to_string(names->size()) + " values";
  for (const NamedValue& expected : Position(**top)) {
    if (!Holds(store.ReadInteger(Root::kCurrentUser, key, expected.name), std::get<int32_t>(expected.value)))
      return key + ": " + expected.name + " is not from the save that wrote Top = " + std::to_string(**top);
  }
  return "";
}

using SettingsConcurrencyTest = SettingsFolderTest;

TEST_F(SettingsConcurrencyTest, TwoProcessesWritingOneKeyAtOnceLoseNothing) {
  constexpr int kWriters = 2;
  constexpr int kWritesEach = 500;
  // Both children wait at the gate until the parent closes it, so that they
  // create the database and write into the one key at the same time.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[kWriters];
  for (int writer = 0; writer < kWriters; ++writer) {
    children[writer] = StartChild([&] {
      close(gate[1]);
      char ignored;
      (void)read(gate[0], &ignored, 1);
      SqliteSettingsStore store = OpenStore();
      for (int i = 0; i < kWritesEach; ++i) {
        // Every write also counts in a value both children rewrite.
        if (!store.WriteString(Root::kCurrentUser, kKey, WriterValueName(writer, i), std::to_string(i)) ||
            !store.WriteInteger(Root::kCurrentUser, kKey, "last", i))
          return false;
      }
      return true;
    });
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t child : children) {
    int status = WaitForExit(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed in a child";
  }

  SqliteSettingsStore store = OpenStore();
  Expected<std::vector<std::string>> names = store.ValueNames(Root::kCurrentUser, kKey);
  ASSERT_TRUE(Succeeded(names));
  EXPECT_EQ(names->size(), static_cast<size_t>(kWriters * kWritesEach + 1));
  for (int writer = 0; writer < kWriters; ++writer)
    for (int i = 0; i < kWritesEach; ++i)
      ASSERT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kKey, WriterValueName(writer, i)), std::to_string(i)))
          << WriterValueName(writer, i);
  EXPECT_TRUE(Holds(store.ReadInteger(Root::kCurrentUser, kKey, "last"), kWritesEach - 1));
  EXPECT_TRUE(Holds(store.SubKeys(Root::kCurrentUser, "Software\\zodizarez"), std::vector<std::string>{"Shared"}));
}

TEST_F(SettingsConcurrencyTest, FourEnginesSavingPositionsAtOnceLoseNothing) {
  constexpr int kRounds = 3;
  constexpr int kEngines = 4;
  constexpr int kSavesEach = 500;
  auto key_of = [](int engine, int save) {
    return "Software\\zodizarez\\Fam\\[Pos]\\e" + std::to_string(engine) + "_" + std::to_string(save);
  };
  std::vector<int> lost_by_round;
  for (int round = 0; round < kRounds; ++round) {
    // A database of its own each round, so that every round also races to create it.
    const std::filesystem::path database = folder_ / ("round" + std::to_string(round)) / kSettingsDatabaseName;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t engines[kEngines];
    for (int engine = 0; engine < kEngines; ++engine) {
      engines[engine] = StartChild([&] {
        close(gate[1]);
        char ignored;
        (void)read(gate[0], &ignored, 1);
        SqliteSettingsStore store(database);
        bool all_saved = true;
        for (int save = 0; save < kSavesEach; ++save) {
          const std::vector<NamedValue> position = Position(engine * kSavesEach + save);
          Expected<void> saved = store.WriteValues(Root::kCurrentUser, key_of(engine, save), position);
          if (saved) continue;
          std::fprintf(stderr, "engine %d, save %d: %s\n", engine, save, saved.error().c_str());
          all_saved = false;
        }
        return all_saved;
      });
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t engine : engines) {
      int status = WaitForExit(engine);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": a save failed";
    }

    SqliteSettingsStore store(database);
    int lost = 0;
    for (int engine = 0; engine < kEngines; ++engine) {
      for (int save = 0; save < kSavesEach; ++save) {
        for (const NamedValue& value : Position(engine * kSavesEach + save)) {
          Expected<std::optional<int32_t>> stored =
              store.ReadInteger(Root::kCurrentUser, key_of(engine, save), value.name);
          lost += !stored || *stored != std::get<int32_t>(value.value);
        }
      }
    }
    lost_by_round.push_back(lost);
  }
  EXPECT_EQ(lost_by_round, std::vector<int>(kRounds, 0)) << "values lost in each round";
}

TEST_F(SettingsConcurrencyTest, AnEngineKilledWhileSavingPositionsNeverLeavesHalfAPosition) {
  constexpr int kKills = 20;
  constexpr int kPositions = 8;
  const std::string pos_key = "Software\\zodizarez\\Fam\\[Pos]";
  std::random_device seed_source;
  const unsigned seed = seed_source();
  SCOPED_TRACE("seed " + std::to_string(seed));
  testing_support::SeededRandom random(seed);
  int save = 0;

  for (int kill_number = 0; kill_number < kKills; ++kill_number) {
    // The engine saves its positions over and over, each one a new value, and
    // reports every save the store said was done.
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    pid_t engine = StartChild([&] {
      close(reports[0]);
      SqliteSettingsStore store = OpenStore();
      for (int next = save;; ++next) {
        if (!store.WriteValues(Root::kCurrentUser, pos_key + "\\" + std::to_string(next % kPositions), Position(next)))
          return false;
        if (write(reports[1], &next, sizeof next) != sizeof next) return false;
      }
    });
    close(reports[1]);
    // Killed after a random number of saves and a random moment more, so that
    // the kills land at every stage of a save.
    const int saves_before_kill = random.Between(1, 40);
    for (int done = 0, index; done < saves_before_kill && ReadFully(reports[0], &index, sizeof index); ++done) {}
    std::this_thread::sleep_for(std::chrono::microseconds(random.Between(0, 2000)));
    kill(engine, SIGKILL);
    int status = WaitForExit(engine);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the engine stopped saving before kill " << kill_number;
    for (int index; ReadFully(reports[0], &index, sizeof index);) save = index + 1;
    close(reports[0]);

    SqliteSettingsStore store = OpenStore();
    Expected<std::vector<std::string>> positions = store.SubKeys(Root::kCurrentUser, pos_key);
    ASSERT_TRUE(Succeeded(positions)) << "after kill " << kill_number;
    for (const std::string& name : *positions)
      ASSERT_EQ(PositionFault(store, pos_key + "\\" + name), "") << "after kill " << kill_number;
  }
  Expected<std::vector<std::string>> positions = OpenStore().SubKeys(Root::kCurrentUser, pos_key);
  ASSERT_TRUE(Succeeded(positions));
  EXPECT_EQ(positions->size(), static_cast<size_t>(kPositions));
  EXPECT_EQ(RawDatabase(DatabasePath()).Query("PRAGMA integrity_check"), "ok");
}

TEST_F(SettingsConcurrencyTest, AProcessKilledWhileWritingLeavesEveryCommittedValue) {
  constexpr int kCommitsBeforeKill = 150;
  // The child reports the index of each write after the store said it was done.
  int reports[2];
  ASSERT_EQ(pipe(reports), 0);
  pid_t child = StartChild([&] {
    close(reports[0]);
    SqliteSettingsStore store = OpenStore();
    for (int i = 0;; ++i) {
      if (!store.WriteBytes(Root::kCurrentUser, kKey, "v" + std::to_string(i), Payload(i))) return false;
      if (write(reports[1], &i, sizeof i) != sizeof i) return false;
    }
  });
  close(reports[1]);
  int committed = -1;
  for (int index; committed + 1 < kCommitsBeforeKill && ReadFully(reports[0], &index, sizeof index);) committed = index;
  kill(child, SIGKILL);
  int status = WaitForExit(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped writing before it was killed";
  for (int index; ReadFully(reports[0], &index, sizeof index);) committed = index;
  close(reports[0]);
  ASSERT_GE(committed, kCommitsBeforeKill - 1);

  EXPECT_EQ(RawDatabase(DatabasePath()).Query("PRAGMA integrity_check"), "ok");
  SqliteSettingsStore store = OpenStore();
  for (int i = 0; i <= committed; ++i)
    ASSERT_TRUE(Holds(store.ReadBytes(Root::kCurrentUser, kKey, "v" + std::to_string(i)), Payload(i))) << i;
  EXPECT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, kKey, "after", "written")));
}

TEST_F(SettingsConcurrencyTest, AWriteBlockedByAnotherWriterFailsClearlyAndWorksOnceReleased) {
  SqliteSettingsStore store = OpenStore(50ms);
  ASSERT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, kKey, "before", "1")));

  // Another connection changes the value and keeps its transaction open.
  RawDatabase blocker(DatabasePath());
  ASSERT_TRUE(blocker.Exec("BEGIN IMMEDIATE; UPDATE key_values SET data = 'uncommitted'"));

  EXPECT_TRUE(Failed(store.WriteString(Root::kCurrentUser, kKey, "during", "2"), "locked"));
  EXPECT_TRUE(Failed(store.OpenKey(Root::kCurrentUser, "Software\\Other", true)));
  // Readers are not held up, and see only what was committed.
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kKey, "before"), "1"));
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kKey, "during"), std::nullopt));

  ASSERT_TRUE(blocker.Exec("ROLLBACK"));
  EXPECT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, kKey, "during", "2")));
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kKey, "during"), "2"));
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kKey, "before"), "1"));
  EXPECT_EQ(RawDatabase(DatabasePath()).Query("PRAGMA integrity_check"), "ok");
}

TEST_F(SettingsConcurrencyTest, AWriteWaitsForAnotherWriterToFinish) {
  SqliteSettingsStore store = OpenStore();
  ASSERT_TRUE(Holds(store.OpenKey(Root::kCurrentUser, kKey, true), true));

  // The other writer holds the lock for a moment, well inside the store's busy timeout.
  std::promise<void> locked;
  std::thread other_writer([&] {
    RawDatabase blocker(DatabasePath());
    blocker.Exec("BEGIN IMMEDIATE");
    locked.set_value();
    std::this_thread::sleep_for(200ms);
    blocker.Exec("COMMIT");
  });
  locked.get_future().wait();
  EXPECT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, kKey, "waited", "yes")));
  other_writer.join();
  EXPECT_TRUE(Holds(store.ReadString(Root::kCurrentUser, kKey, "waited"), "yes"));
}

TEST_F(SettingsConcurrencyTest, OpeningWaitsForAnotherEngineStillSettingUpTheNewDatabase) {
  // Another engine has just created the database and holds its write lock
  // before it turned it to WAL. Turning it to WAL needs that lock, and SQLite
  // reports it busy at once rather than waiting for it.
  std::filesystem::create_directories(DatabasePath().parent_path());
  std::promise<void> locked;
  std::thread other_engine([&] {
    RawDatabase other(DatabasePath());
    other.Exec("PRAGMA user_version = 0; BEGIN IMMEDIATE");
    locked.set_value();
    std::this_thread::sleep_for(200ms);
    other.Exec("COMMIT");
  });
  locked.get_future().wait();
  SqliteSettingsStore store = OpenStore();
  Expected<void> opened = store.OpenNow();
  other_engine.join();
  EXPECT_TRUE(store.IsOpen()) << opened.error();
  EXPECT_TRUE(Succeeded(store.WriteString(Root::kCurrentUser, kKey, "opened", "yes")));
}

}  // namespace
}  // namespace ixo::system
