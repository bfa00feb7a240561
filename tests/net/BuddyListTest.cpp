// The client's buddy list: the server's order through additions and removals, names found in
// place, and the whole list as a reader sees it.
#include "net/BuddyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintara::net {
namespace {

// A buddy without variables; offline unless told otherwise.
Buddy named(const std::string& name, bool online = false) {
  return Buddy{name, online, {}};
}

// Reads through all(), so the tests compare the order a reader of the list gets.
std::vector<std::string> namesOf(const BuddyList& list) {
  std::vector<std::string> names;
  for (const Buddy& b : list.all()) {
    names.push_back(b.name);
  }
  return names;
}

TEST(BuddyListTest, KeepsTheServersOrderThroughAdditionsAndRemovals) {
  BuddyList list;
  list.assign({named("1"), named("2"), named("3")});
  list.add(named("4"));
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"1", "2", "3", "4"}));

  // The removed entry comes back by value and can be read after the list has dropped it; a name
  // that is not there gives an empty optional.
  const std::optional<Buddy> gone = list.remove("2");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->name, "2");
  EXPECT_EQ(list.find("2"), nullptr);
  EXPECT_FALSE(list.remove("2"));
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"1", "3", "4"}));

  // Back again: at the end, like any addition.
  list.add(named("2", true));
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"1", "3", "4", "2"}));
  ASSERT_NE(list.find("2"), nullptr);
  EXPECT_TRUE(list.find("2")->online);
  EXPECT_EQ(list.size(), 4u);

  // Assigning replaces the whole list, lookups by name included: "1" can no longer be found.
  list.assign({named("9")});
  EXPECT_EQ(namesOf(list), std::vector<std::string>{"9"});
  EXPECT_EQ(list.find("1"), nullptr);
  list.clear();
  EXPECT_TRUE(list.all().empty());
  EXPECT_EQ(list.size(), 0u);
}

TEST(BuddyListTest, AChangeInPlaceIsWhatTheNextReaderSees) {
  BuddyList list;
  list.assign({named("1"), named("2")});
  EXPECT_FALSE(list.all()[1].online);
  // change returns a pointer to the entry inside the list, the same one find gives, so writes
  // through it need no storing back. An unknown name gives null.
  Buddy* two = list.change("2");
  ASSERT_NE(two, nullptr);
  two->online = true;
  two->variables.push_back({"gameInfo", Value::ofInt(5)});
  EXPECT_TRUE(list.all()[1].online);
  EXPECT_EQ(list.all()[1].variables.size(), 1u);
  EXPECT_EQ(list.find("2"), two);
  EXPECT_EQ(list.change("3"), nullptr);
}

TEST(BuddyListTest, ANameRepeatedInTheInitialListKeepsItsFirstEntry) {
  BuddyList list;
  // "1" comes first as online and again as offline; the first entry wins, so it stays online and
  // ahead of "2".
  list.assign({named("1", true), named("2"), named("1", false)});
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(list.find("1")->online);
  // Removing it leaves no second copy behind.
  list.remove("1");
  EXPECT_EQ(namesOf(list), std::vector<std::string>{"2"});
  EXPECT_EQ(list.find("1"), nullptr);
}

}  // namespace
}  // namespace quintara::net
