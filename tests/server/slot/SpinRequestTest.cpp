/*
 * Checks the step that turns a client's loosely typed spin parameters into a checked request, or
 * into the message the player is answered with. Each refusal case takes a valid spin, spoils one
 * thing in it and expects an exact text. The accepting test uses the same valid spin unspoiled, so
 * it also proves that a refusal comes from the change. A last test covers the text form of integer
 * lists.
 */
#include "server/slot/SpinRequest.h"

#include <gtest/gtest.h>

#include <functional>

#include "server/slot/IntListText.h"

namespace quintara::server {
namespace {

net::TypedObject validSpin() {
  net::TypedObject params;
  params.putInt("slotsId", 1);
  params.putIntArray("lines", {0, 3, 19});
  // Must remain a bet step of machine 1, or the cases that change something else would be refused
  // for their bet.
  params.putInt("bet", 10);
  params.putString("autoOption", "spinUntilStop");
  params.putInt("autoValue", 5);
  return params;
}

// The change edits a fresh valid spin in place, so cases do not affect one another.
struct RefusalCase {
  const char* name;
  std::function<void(net::TypedObject&)> change;
  const char* error;
};

class SpinRequestRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SpinRequestRefusals, RefusesWithAClearMessage) {
  net::TypedObject params = validSpin();
  GetParam().change(params);
  std::string error;
  EXPECT_FALSE(SpinRequest::parse(params, error));
  // The whole text is compared, so rewording a message in the parser means updating its case here.
  EXPECT_EQ(error, GetParam().error);
}

// A value of the wrong type counts as absent: slotsId 1 sent as a long gets the "missing" message,
// while an int 0 or 4 is reported as unknown. Bet 1000 shows that steps are looked up in the
// chosen machine.
INSTANTIATE_TEST_SUITE_P(
    Params, SpinRequestRefusals,
    ::testing::Values(RefusalCase{"noSlotsId", [](auto& p) { p.remove("slotsId"); },
                                  "slotsId is missing: it must be 1, 2 or 3"},
                      RefusalCase{"slotsIdAsLong", [](auto& p) { p.putLong("slotsId", 1); },
                                  "slotsId is missing: it must be 1, 2 or 3"},
                      RefusalCase{"slotsIdZero", [](auto& p) { p.putInt("slotsId", 0); },
                                  "Unknown machine 0: slotsId must be 1, 2 or 3"},
                      RefusalCase{"slotsIdFour", [](auto& p) { p.putInt("slotsId", 4); },
                                  "Unknown machine 4: slotsId must be 1, 2 or 3"},
                      RefusalCase{"noBet", [](auto& p) { p.remove("bet"); }, "bet is missing"},
                      RefusalCase{"betNotAStep", [](auto& p) { p.putInt("bet", 3); },
                                  "Bet 3 is not a bet step of the Commoner machine"},
                      RefusalCase{"betOfAnotherTier", [](auto& p) { p.putInt("bet", 1000); },
                                  "Bet 1000 is not a bet step of the Commoner machine"},
                      RefusalCase{"noLines", [](auto& p) { p.remove("lines"); },
                                  "Choose at least one pay line"},
                      RefusalCase{"emptyLines", [](auto& p) { p.putIntArray("lines", {}); },
                                  "Choose at least one pay line"},
                      RefusalCase{"lineTooHigh",
                                  [](auto& p) {
                                    // The first entry is valid, so the parser has to look past it
                                    // to find 20, one beyond the last line.
                                    p.putIntArray("lines", {0, 20});
                                  },
                                  "Pay line 20 does not exist: lines are 0 to 19"},
                      RefusalCase{"lineNegative", [](auto& p) { p.putIntArray("lines", {-1}); },
                                  "Pay line -1 does not exist: lines are 0 to 19"},
                      RefusalCase{"lineRepeated",
                                  [](auto& p) {
                                    // The repeats are not neighbours, so comparing each entry with
                                    // the one before it would miss them.
                                    p.putIntArray("lines", {4, 7, 4});
                                  },
                                  "Pay line 4 is chosen twice"},
                      RefusalCase{"autoOptionTooLong",
                                  [](auto& p) { p.putString("autoOption", std::string(33, 'x')); },
                                  "autoOption is too long"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpinRequest, AcceptsAValidSpin) {
  std::string error;
  const std::optional<SpinRequest> request = SpinRequest::parse(validSpin(), error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->tier->slotsId, 1);
  EXPECT_EQ(request->bet, 10);
  EXPECT_EQ(request->lines, (std::vector<std::int32_t>{0, 3, 19}));
  EXPECT_EQ(request->lineMask, (1u << 0) | (1u << 3) | (1u << 19));
  EXPECT_EQ(request->autoOption, "spinUntilStop");
  EXPECT_EQ(request->autoValue, 5);
}

TEST(IntListText, RoundTripsAndRejectsWhatIsNotAnIntArray) {
  // Covers zero, a negative number and the largest 32-bit value.
  const std::vector<std::int32_t> values{0, 7, -3, 2147483647};
  EXPECT_EQ(IntListText::format(values), "[0,7,-3,2147483647]");
  EXPECT_EQ(IntListText::parse(IntListText::format(values)), values);
  EXPECT_EQ(IntListText::parse(" [ 1 , 2 ] "), (std::vector<std::int32_t>{1, 2}));
  // An empty list is a valid result and differs from a failed parse, which the empty text below
  // gives.
  EXPECT_EQ(IntListText::parse("[]"), std::vector<std::int32_t>{});
  // Covers cut-off brackets, a trailing comma, a missing comma, text after the end, a quoted
  // number, and 2147483648, one more than 32 signed bits can hold.
  for (const char* bad : {"", "[", "[1,]", "[1 2]", "1,2", "[1]x", "[\"1\"]", "[2147483648]"}) {
    EXPECT_FALSE(IntListText::parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace quintara::server
