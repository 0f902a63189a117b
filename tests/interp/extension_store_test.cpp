/*
 * Tests a store that keeps one state object per type. Get builds the object from its arguments on
 * first use and returns the same one afterwards. Find returns null until then, Erase destroys a
 * single object, and destroying the store destroys the rest, newest first. Logged writes its name
 * into a shared log from its destructor, so the log shows the order of destruction, and its int
 * parameter only makes the types distinct.
 */
#include "interp/extension_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ixo {
namespace {

// Writes its name into a shared log when destroyed.
template <int kId>
struct Logged {
  Logged(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  ~Logged() { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

TEST(ExtensionStoreTest, MakesStateOnFirstUseAndHandsTheSameOneBack) {
  std::vector<std::string> log;
  ExtensionStore store;
  EXPECT_EQ(store.Find<Logged<1>>(), nullptr);
  Logged<1>& first = store.Get<Logged<1>>(log, "first");
  // Once the state exists, the arguments of a later Get are ignored, so "ignored" never reaches
  // the object.
  Logged<1>& again = store.Get<Logged<1>>(log, "ignored");
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again.name, "first");
  EXPECT_EQ(store.Find<Logged<1>>(), &first);
  // Each type has its own state.
  EXPECT_EQ(store.Find<Logged<2>>(), nullptr);
}

TEST(ExtensionStoreTest, DestroysStateNewestFirst) {
  std::vector<std::string> log;
  {
    ExtensionStore store;
    store.Get<Logged<1>>(log, "older");
    store.Get<Logged<2>>(log, "newer");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"newer", "older"}));
}

TEST(ExtensionStoreTest, ErasedStateIsMadeAfreshByTheNextGet) {
  std::vector<std::string> log;
  ExtensionStore store;
  store.Get<Logged<1>>(log, "first");
  store.Get<Logged<2>>(log, "kept");
  store.Erase<Logged<1>>();
  // Erase runs Logged<1>'s destructor at once and leaves Logged<2> alive.
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  EXPECT_EQ(store.Find<Logged<1>>(), nullptr);
  EXPECT_EQ(store.Get<Logged<1>>(log, "second").name, "second");
  EXPECT_EQ(store.Find<Logged<2>>()->name, "kept");
}

}  // namespace
}  // namespace ixo
