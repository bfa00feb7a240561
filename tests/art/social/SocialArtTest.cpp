// The friends window's symbols against what its views read and place: every named part, buttons
// with their three looks, the slot icon's frames, the text fields the rows lay out, and a layout
// that keeps every piece on the screen and clear of its neighbours at every design width.
#include "art/social/SocialArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/social/CircleLoadingArt.h"
#include "art/social/FriendFeedRowArt.h"
#include "art/social/FriendRowArt.h"
#include "art/social/FriendsWindowArt.h"
#include "runtime/Clip.h"
#include "runtime/SymbolLibrary.h"
#include "runtime/TextField.h"
#include "tests/art/SymbolFixture.h"

namespace quintara::art {
namespace {

using runtime::Clip;
using runtime::Node;
using runtime::Rect;
using runtime::TextField;

// Hands registerSocialArt to the base fixture as a function pointer; the tests then get their
// nodes by symbol name through make.
class SocialArtTest : public testing::SymbolFixture {
 protected:
  SocialArtTest() : SymbolFixture(&registerSocialArt) {}
};

TEST_F(SocialArtTest, EverySymbolHasThePartsItsViewReads) {
  // A slash in a part steps into a child: "avatar/loading" is the loading node inside avatar.
  // zCircleLoading has an empty list, so here it only has to be creatable.
  const struct {
    const char* symbol;
    std::vector<const char*> parts;
  } symbols[] = {
      {"zFriendsWindow",
       {"backButton", "friendListForm/friendsContainer", "friendFeedsForm/friendsContainer",
        "friendListButton", "friendFeedsButton", "description", "inviteFriendButton",
        "background"}},
      {"zFriendRow",
       {"displayName", "money", "avatar/avatarBackground", "avatar/avatarMask", "avatar/loading",
        "avatar/chooseStatus", "onlineStatus", "offlineStatus"}},
      {"zFriendFeedRow",
       {"time", "description", "followButton", "sendGiftButton", "sendBackButton", "acceptButton",
        "sentStatus", "doneStatus", "slotIcon", "avatar/avatarBackground", "avatar/avatarMask",
        "deleteButton", "background", "line", "sendButton"}},
      {"zCircleLoading", {}},
  };
  for (const auto& s : symbols) {
    SCOPED_TRACE(s.symbol);
    const Node::Ptr root = make(s.symbol);
    ASSERT_NE(root, nullptr);
    for (const char* part : s.parts) {
      EXPECT_NE(root->findPath(part), nullptr) << part;
    }
  }
  const Node::Ptr window = make("zFriendsWindow");
  const Node::Ptr row = make("zFriendRow");
  const Node::Ptr feed = make("zFriendFeedRow");
  // These must be real text fields, since the cast gives null for any other node type, and they
  // must not take the mouse themselves.
  for (const auto& [root, field] :
       std::vector<std::pair<Node::Ptr, const char*>>{{window, "description"},
                                                      {row, "displayName"},
                                                      {row, "money"},
                                                      {feed, "time"},
                                                      {feed, "description"}}) {
    const auto text = std::dynamic_pointer_cast<TextField>(root->findPath(field));
    ASSERT_NE(text, nullptr) << field;
    EXPECT_FALSE(text->mouseEnabled()) << field;
  }
  // The part has to exist for the lookup above, yet stay hidden in a row nobody has changed.
  EXPECT_FALSE(feed->findPath("sendButton")->visible());
}

TEST_F(SocialArtTest, ButtonsHaveNormalOverAndDisableLooksAndRestOnTheFirst) {
  int buttons = 0;
  // Must be registered before the symbols are made, because the factory runs while they are being
  // built. It returns a plain Clip, so the frames and labels checked below come from the art, and
  // it counts how many nodes ask for this behaviour.
  library.registerBehaviour("MobileButton", [&] {
    ++buttons;
    return Clip::create();
  });
  const Node::Ptr window = make("zFriendsWindow");
  const Node::Ptr feed = make("zFriendFeedRow");
  const std::pair<Node::Ptr, const char*> all[] = {
      {window, "backButton"},        {window, "friendListButton"},
      {window, "friendFeedsButton"}, {window, "inviteFriendButton"},
      {feed, "followButton"},        {feed, "sendGiftButton"},
      {feed, "sendBackButton"},      {feed, "acceptButton"},
      {feed, "deleteButton"},        {feed, "sendButton"}};
  // Four buttons in the window and six in the feed row. A button added to either symbol, or one
  // that loses the MobileButton behaviour, changes the count, so this number and the list above
  // change together.
  EXPECT_EQ(buttons, 10);
  for (const auto& [root, path] : all) {
    SCOPED_TRACE(path);
    const auto clip = std::dynamic_pointer_cast<Clip>(root->findPath(path));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->totalFrames(), 3);
    EXPECT_EQ(clip->frameOfLabel("over"), 2);
    EXPECT_EQ(clip->frameOfLabel("disable"), 3);
    EXPECT_EQ(clip->currentFrame(), 1);
    // A playing clip would run through the three looks by itself; a button has to stand still
    // until its frame is set.
    EXPECT_FALSE(clip->playing());
  }
}

TEST_F(SocialArtTest, TheSlotIconHasAFramePerSlotsIdPlusSymbolAndAJackpotFrame) {
  const Node::Ptr feed = make("zFriendFeedRow");
  const auto icon = std::dynamic_pointer_cast<Clip>(feed->findPath("slotIcon"));
  ASSERT_NE(icon, nullptr);
  // Slots ids 1 to 3 plus symbol ids 0 to 6 reach frames 1 to 9.
  ASSERT_GE(icon->totalFrames(), 3 + 6);
  const std::optional<int> jackpot = icon->frameOfLabel("jackpot");
  ASSERT_TRUE(jackpot.has_value());
  // Slots id 3 plus symbol id 6 gives frame 9, so a jackpot frame at 9 or below could also be
  // reached by an ordinary sum.
  EXPECT_GT(*jackpot, 9);
  // Frames are numbered from 1, so the last one is included. Empty bounds mean a frame with
  // nothing drawn, which would leave a hole in the row.
  for (int frame = 1; frame <= icon->totalFrames(); ++frame) {
    icon->gotoAndStop(frame);
    EXPECT_FALSE(icon->bounds().empty()) << frame;
  }
  // The icon never takes a touch from the row (and from the list under it).
  EXPECT_FALSE(icon->mouseEnabled());
  // Turning off the clip's own mouse handling does not cover the nodes inside it, so both flags
  // are checked.
  EXPECT_FALSE(icon->mouseChildren());
}

TEST_F(SocialArtTest, TheLoadingCircleTurnsRoundItsOrigin) {
  const auto circle = std::dynamic_pointer_cast<Clip>(make("zCircleLoading"));
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->totalFrames(), CircleLoadingArt::kFrames);
  // Unlike the buttons, this clip has to run from the moment it is made.
  EXPECT_TRUE(circle->playing());
  const Rect b = circle->bounds(circle.get());
  // The middle of the drawing may lie at most one unit from the origin on each axis; further off,
  // the circle would swing about the origin while turning.
  EXPECT_NEAR(b.x + b.width / 2, 0, 1);
  EXPECT_NEAR(b.y + b.height / 2, 0, 1);
}

TEST_F(SocialArtTest, TheWindowFitsEveryDesignWidthOnceStretched) {
  using Art = FriendsWindowArt;
  for (const double w : {853.0, 960.0, 1066.0, 1138.0}) {
    SCOPED_TRACE(w);
    // A new window for each width, so no stretch or move carries over from the previous round.
    const Node::Ptr window = make("zFriendsWindow");
    // What the window does with the art: the background to the width, the header's two ends to
    // its edges.
    window->findPath("background")->setWidth(w);
    // At 853 wide this puts the back button at -416.5 and the invite button at 356.5, which leaves
    // the invite button 70 units up to the edge at 426.5.
    window->findPath("backButton")->setX(-w / 2 + 10);
    window->findPath("inviteFriendButton")->setX(w / 2 - 70);
    const Rect background = boundsOf(*window, "background");
    // Setting the width must keep the background centred: at 853 its left edge lands on -426.5.
    // The small tolerance absorbs rounding from the scaling.
    EXPECT_NEAR(background.x, -w / 2, 1e-6);
    EXPECT_NEAR(background.width, w, 1e-6);
    for (const char* piece :
         {"backButton", "inviteFriendButton", "friendListButton", "friendFeedsButton",
          "friendListForm", "friendFeedsForm", "description"}) {
      const Rect r = boundsOf(*window, piece);
      EXPECT_GE(r.x, -w / 2) << piece;
      EXPECT_LE(r.right(), w / 2) << piece;
      EXPECT_GE(r.y, -320) << piece;
      EXPECT_LE(r.bottom(), 320) << piece;
    }
    const Rect back = boundsOf(*window, "backButton");
    const Rect invite = boundsOf(*window, "inviteFriendButton");
    // The two header ends move with the width while the tabs stay put, so the narrowest width
    // brings them closest together.
    for (const char* tab : {"friendListButton", "friendFeedsButton"}) {
      EXPECT_FALSE(overlap(back, boundsOf(*window, tab))) << tab;
      EXPECT_FALSE(overlap(invite, boundsOf(*window, tab))) << tab;
    }
  }
  // The loop moves nothing but the background and the header's ends, so one unstretched window is
  // enough for the tabs and the lists.
  const Node::Ptr window = make("zFriendsWindow");
  EXPECT_FALSE(
      overlap(boundsOf(*window, "friendListButton"), boundsOf(*window, "friendFeedsButton")));
  // Both lists scroll in the same place, wide enough for their rows.
  for (const char* list : {"friendListForm/friendsContainer", "friendFeedsForm/friendsContainer"}) {
    const Rect r = boundsOf(*window, list);
    EXPECT_DOUBLE_EQ(r.width, Art::kListWidth) << list;
    EXPECT_DOUBLE_EQ(r.height, Art::kListHeight) << list;
    EXPECT_GE(r.width, FriendRowArt::kWidth + 10) << list;
    EXPECT_GE(r.width, FriendFeedRowArt::kWidth + 10) << list;
  }
}

TEST_F(SocialArtTest, FeedRowControlsShownTogetherStayClearOfEachOtherAndOfTheirText) {
  using Art = FriendFeedRowArt;
  const Node::Ptr feed = make("zFriendFeedRow");
  const Rect avatar = boundsOf(*feed, "avatar");
  const Rect remove = boundsOf(*feed, "deleteButton");
  EXPECT_LE(remove.right(), Art::kWidth);
  EXPECT_LE(avatar.right(), Art::kDescriptionX);
  // What each kind of entry shows at once, and the description width it has then.
  const struct {
    const char* code;
    double description;
    std::vector<const char*> shown;
    double sentX;
  } kinds[] = {
      {"WJ", 654, {"slotIcon"}, 0},
      {"OM", 568, {"sendGiftButton"}, 0},
      {"OM", 568, {"sentStatus"}, 690},
      {"AF", 654, {"followButton"}, 0},
      {"AF", 654, {"doneStatus"}, 0},
      {"SG", 430, {"sendBackButton", "acceptButton"}, 0},
      {"SG", 430, {"sentStatus", "acceptButton"}, 548},
      {"SG", 430, {"sentStatus", "doneStatus"}, 548},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(std::string(k.code) + " " + k.shown.front());
    // The move comes before the bounds are read. All lines share one feed row, so the mark stays
    // where it was last put; each line that shows it therefore sets its own place.
    if (k.sentX > 0) {
      feed->findPath("sentStatus")->setX(k.sentX);
    }
    std::vector<Rect> shown;
    for (const char* part : k.shown) {
      shown.push_back(boundsOf(*feed, part));
    }
    // The delete button joins every line, as the last index in the failure messages.
    shown.push_back(remove);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // Only the follow button may stand in a full-width description's box: the texts that
      // share a row with it are short.
      if (std::string(k.code) != "AF") {
        // A control must start at or after the text box's right edge. For a width of 430 and a
        // control at 548, this holds as long as kDescriptionX is at most 118.
        EXPECT_GE(shown[i].x, Art::kDescriptionX + k.description) << i;
      }
      // Starting at i + 1 compares each pair once and never a part with itself.
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(overlap(shown[i], shown[j])) << i << " " << j;
      }
    }
  }
  // The placement the row code uses for the sent mark.
  EXPECT_DOUBLE_EQ(Art::kActionX, 690);
  // These pin the constants to the literal 690 and 548 used in the table, so moving a control in
  // the art fails here until the table follows.
  EXPECT_DOUBLE_EQ(Art::kSendBackX, 548);
  EXPECT_DOUBLE_EQ(boundsOf(*feed, "sendGiftButton").x, 690);
  EXPECT_DOUBLE_EQ(boundsOf(*feed, "sendBackButton").x, 548);
}

TEST_F(SocialArtTest, TheFeedRowsTextsGrowDownwardsFromTheirLeftEdge) {
  const Node::Ptr feed = make("zFriendFeedRow");
  const auto description = std::dynamic_pointer_cast<TextField>(feed->findPath("description"));
  const auto time = std::dynamic_pointer_cast<TextField>(feed->findPath("time"));
  ASSERT_TRUE(description && time);
  EXPECT_TRUE(description->wordWrap());
  EXPECT_EQ(description->autoSize(), runtime::TextAutoSize::Left);
  EXPECT_EQ(time->autoSize(), runtime::TextAutoSize::Left);
  // Both values are read before the width and the text change, as the baseline for the checks
  // below.
  const double left = description->x();
  const double oneLine = description->height();
  // 430 is the narrowest description in the table of the previous test, so it is the width at
  // which text wraps soonest.
  description->setBoxWidth(430);
  description->setHtmlText(
      "<b>Somebody</b> with a long story that cannot fit on one line of four hundred and thirty "
      "units, so it wraps");
  EXPECT_GT(description->numLines(), 1);
  EXPECT_GT(description->height(), oneLine);
  EXPECT_DOUBLE_EQ(description->x(), left);
  // The background and the line are drawn as tall as the row at rest, the line at its bottom.
  const Rect background = boundsOf(*feed, "background");
  const Rect line = boundsOf(*feed, "line");
  EXPECT_DOUBLE_EQ(background.width, FriendFeedRowArt::kWidth);
  EXPECT_DOUBLE_EQ(background.height, FriendFeedRowArt::kHeight);
  // The line must end exactly where the background does; any gap or overhang would show between
  // stacked rows.
  EXPECT_DOUBLE_EQ(line.bottom(), background.bottom());
}

}  // namespace
}  // namespace quintara::art
