// The crash check's replay of the ledger against what the bots were told: it passes the books of
// a clean run and of one whose last spin was committed unanswered, and catches every other gap.

#include "tools/load/SpinJournal.h"

#include <gtest/gtest.h>

namespace quintara::tools {
namespace {

using Row = SpinJournal::Row;

// Three spins from 1000: lost 40; won 100 on 40; free, settling a gift game of 70 and winning 30
// with a jackpot of 500.
SpinJournal threeSpins() {
  SpinJournal journal;
  journal.acknowledged({1000, 40, 0, 0, 960});
  journal.acknowledged({960, 40, 0, 100, 1020});
  journal.acknowledged({1020, 0, 70, 530, 1620});
  return journal;
}

std::vector<Row> booksOfThreeSpins() {
  return {{"account.start", 1000, 1000}, {"spin.bet", -40, 960}, {"spin.bet", -40, 920},
          {"spin.win", 100, 1020},       {"bonus.pg", 70, 1090}, {"spin.win", 30, 1120},
          {"spin.jackpot", 500, 1620}};
}

TEST(SpinJournal, HoldsTheBooksOfEveryAcknowledgedSpinAndOneInFlight) {
  const SpinJournal journal = threeSpins();
  EXPECT_EQ(journal.check(booksOfThreeSpins()), std::nullopt);
  // The spin in flight at the crash was committed: its rows follow.
  std::vector<Row> committed = booksOfThreeSpins();
  committed.push_back({"spin.bet", -40, 1580});
  committed.push_back({"spin.win", 10, 1590});
  EXPECT_EQ(journal.check(committed), std::nullopt);

  // A free spin that won nothing leaves no row: the next spin's win is not taken for its own.
  SpinJournal free;
  free.acknowledged({1000, 0, 0, 0, 1000});
  free.acknowledged({1000, 0, 0, 30, 1030});
  EXPECT_EQ(free.check({{"account.start", 1000, 1000}, {"spin.win", 30, 1030}}), std::nullopt);
}

TEST(SpinJournal, FindsLostDoubledAndStrayMovements) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Row>&)> change;
  };
  const Case cases[] = {
      {"an acknowledged spin is lost",
       [](std::vector<Row>& rows) { rows.erase(rows.begin() + 2, rows.begin() + 4); }},
      {"the last acknowledged spin is lost",
       [](std::vector<Row>& rows) { rows.resize(rows.size() - 3); }},
      {"an acknowledged spin is there twice",
       [](std::vector<Row>& rows) {
         rows.insert(rows.begin() + 2, Row{"spin.bet", -40, 920});
       }},
      {"two spins after the last acknowledged one",
       [](std::vector<Row>& rows) {
         rows.push_back({"spin.bet", -40, 1580});
         rows.push_back({"spin.bet", -40, 1540});
       }},
      {"a win without its spin",
       [](std::vector<Row>& rows) {
         rows.insert(rows.begin() + 2, Row{"spin.win", 5, 965});
       }},
      {"a different win",
       [](std::vector<Row>& rows) {
         rows[3].delta = 90;
         rows[3].balanceAfter = 1010;
       }},
      {"no opening balance", [](std::vector<Row>& rows) { rows.erase(rows.begin()); }},
  };
  const SpinJournal journal = threeSpins();
  for (const Case& c : cases) {
    std::vector<Row> rows = booksOfThreeSpins();
    c.change(rows);
    EXPECT_NE(journal.check(rows), std::nullopt) << c.what;
  }
}

}  // namespace
}  // namespace quintara::tools
