/*
 * Checks how DebugOutput cuts written text into lines, which lines reach the sink, and which ones
 * it keeps. The first two cases capture the sink's lines in a vector and compare them with the
 * kept lines, since traces can be kept without being sent on. The last case has no sink and looks
 * at the kept lines alone.
 */
#include "runtime/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quintara::runtime {
namespace {

TEST(DebugOutputTest, SplitsLinesAndSendsEachToTheSink) {
  std::vector<std::string> sunk;
  DebugOutput out;
  out.setSink([&](std::string_view line) { sunk.emplace_back(line); });

  // The newline after "third" ends that line and adds no empty one, while writing "" gives an
  // empty line of its own.
  out.write("first\nsecond\r\nthird\n");
  out.write("");

  const std::vector<std::string> expected{"first", "second", "third", ""};
  EXPECT_EQ(sunk, expected);
  EXPECT_EQ(std::vector<std::string>(out.lines().begin(), out.lines().end()), expected);
}

TEST(DebugOutputTest, TraceLinesReachTheSinkOnlyWhileShownAndAreKeptEitherWay) {
  std::vector<std::string> sunk;
  DebugOutput out;
  out.setSink([&](std::string_view line) { sunk.emplace_back(line); });
  EXPECT_FALSE(out.tracesShown());

  out.trace("answer 1\nanswer 2");
  out.write("warning");
  out.setTracesShown(true);
  out.trace("answer 3");
  out.setTracesShown(false);
  out.trace("answer 4");

  EXPECT_EQ(sunk, (std::vector<std::string>{"warning", "answer 3"}));
  EXPECT_EQ(std::vector<std::string>(out.lines().begin(), out.lines().end()),
            (std::vector<std::string>{"answer 1", "answer 2", "warning", "answer 3", "answer 4"}));
}

TEST(DebugOutputTest, KeepsOnlyTheNewestLines) {
  DebugOutput out(3);
  out.setSink(nullptr);
  for (int i = 1; i <= 5; ++i) {
    out.write("line " + std::to_string(i));
  }
  ASSERT_EQ(out.lines().size(), 3u);
  EXPECT_EQ(out.lines().front(), "line 3");
  EXPECT_EQ(out.lines().back(), "line 5");
  EXPECT_FALSE(out.contains("line 2"));
  // Of five lines the limit of 3 leaves 3, 4 and 5, and "line" occurs in all three.
  EXPECT_EQ(out.count("line"), 3u);
  out.clear();
  EXPECT_TRUE(out.lines().empty());
}

}  // namespace
}  // namespace quintara::runtime
