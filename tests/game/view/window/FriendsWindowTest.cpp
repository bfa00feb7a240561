// The friends window with the real art over the scripted peer: the feed tab with the loading
// circle first, the layout at every screen width, the empty-list lines and the tabs, the feed's
// drawing and deletions, the friends tab drawn only when it shows, the invitation button, and the
// back button.
#include "game/view/window/FriendsWindow.h"

#include <gtest/gtest.h>

#include "game/ScreenGeometry.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/friendFeedRow/FriendFeedRow.h"
#include "game/view/friendRow/FriendRow.h"
#include "game/view/window/UserProfileWindow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/TextField.h"
#include "support/EventRecorder.h"
#include "tests/game/support/SocialViewFixture.h"

namespace quintara::game::testing {
namespace {

// Starts each test with a window already open and no feed or friend list received, so a test that
// needs other hub settings has to close this window and open a new one.
class FriendsWindowTest : public SocialViewFixture {
 protected:
  FriendsWindowTest() { open(); }
  // Replaces the window held by the fixture. A window still on the layer would stay there, so the
  // tests close the old one first.
  void open() {
    window = std::make_shared<FriendsWindow>();
    WindowLayer::getInstance()->openWindow(window);
  }
  runtime::Node& part(std::string_view path) const {
    return *window->contentNode()->findPath(path);
  }
  std::string description() const {
    return static_cast<runtime::TextField&>(part("description")).text();
  }
  void tapPart(std::string_view path) { tap(part(path)); }
  // The feed tab shows: its form and the other tab's button.
  bool feedTabShown() const {
    return part("friendFeedsForm").visible() && part("friendListButton").visible() &&
           !part("friendListForm").visible() && !part("friendFeedsButton").visible();
  }
  bool friendsTabShown() const {
    return part("friendListForm").visible() && part("friendFeedsButton").visible() &&
           !part("friendFeedsForm").visible() && !part("friendListButton").visible();
  }
  // Unwraps the rows: each entry of the list is a container whose first child is the row proper. A
  // list not yet built is null and gives no rows, so tests may ask before the tab is drawn. A
  // child of another type would come out as null.
  template <class Row>
  static std::vector<std::shared_ptr<Row>> rowsOf(const std::shared_ptr<ScrollViewVaro>& list) {
    std::vector<std::shared_ptr<Row>> rows;
    if (list) {
      for (const auto& container : list->rowArray()) {
        rows.push_back(std::dynamic_pointer_cast<Row>(container->childAt(0)));
      }
    }
    return rows;
  }
  std::vector<std::shared_ptr<FriendFeedRow>> feedRows() const {
    return rowsOf<FriendFeedRow>(window->feedList());
  }
  std::vector<std::shared_ptr<FriendRow>> friendRows() const {
    return rowsOf<FriendRow>(window->friendList());
  }
  // Names as the rows show them, not as the hub has them; the two can differ until the rows are
  // rebuilt.
  std::vector<std::string> friendNames() const {
    std::vector<std::string> names;
    for (const auto& row : friendRows()) {
      names.push_back(row->data()->displayName);
    }
    return names;
  }
  static runtime::Node& rowPart(const BaseView& row, std::string_view name) {
    return *row.contentNode()->findPath(name);
  }

  std::shared_ptr<FriendsWindow> window;
};

TEST_F(FriendsWindowTest, OpensOnTheFeedTabWithTheLoadingCircleOverTheContentUntilTheFeedComes) {
  EXPECT_TRUE(feedTabShown());
  EXPECT_EQ(description(), "");
  const runtime::Node& loading = *window->loadingIndicator();
  EXPECT_TRUE(loading.visibleOnStage());
  EXPECT_DOUBLE_EQ(loading.scaleX(), 1.2);
  EXPECT_DOUBLE_EQ(loading.y(), 20);
  // A higher child index is drawn later, so the circle lies over the content.
  EXPECT_GT(window->childIndex(loading), window->childIndex(*window->contentNode()));
  EXPECT_EQ(window->feedList(), nullptr);

  setFeeds({});
  EXPECT_FALSE(loading.visible());
  EXPECT_EQ(description(), FriendsWindow::NO_FEED);
  EXPECT_TRUE(feedTabShown());
}

// The expected widths are the screen's width scaled to a height of 640 and rounded. 1024 by 768
// gives 1024 / 1.2 = 853.3, so 853; 1280 by 720 gives 1280 / 1.125 = 1137.8, so 1138.
TEST_F(FriendsWindowTest, SpansTheScreenAtEveryWidthFromItsCentre) {
  const struct {
    int width, height;
    double w;
  } screens[] = {{1024, 768, 853}, {1280, 720, 1138}, {960, 640, 960}, {1133, 680, 1066}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.w);
    const ScreenGeometry geometry = ScreenGeometry::fromScreen(s.width, s.height);
    // The hub takes the new geometry before the window is reopened, so that the layout is made for
    // this screen and not for the last one.
    hub.realStageWidth = geometry.realStageWidth;
    hub.realStageHeight = geometry.realStageHeight;
    hub.stageRatio = geometry.stageRatio;
    hub.deltaWidth = geometry.deltaWidth;
    ASSERT_EQ(hub.designWidth(), s.w);
    window->close();
    open();
    const runtime::Node& root = *window->contentNode();
    // Measured in the content's own coordinates, whose origin is the centre of the screen. For a
    // width of 853 the left edge is at -426.5, the back button at -416.5 and the invite button at
    // 356.5.
    const runtime::Rect background = part("background").bounds(&root);
    EXPECT_NEAR(background.x, -s.w / 2, 1e-9);
    EXPECT_NEAR(background.width, s.w, 1e-9);
    EXPECT_NEAR(part("backButton").x(), -s.w / 2 + 10, 1e-9);
    EXPECT_NEAR(part("inviteFriendButton").x(), s.w / 2 - 70, 1e-9);
    // The window's own position is in screen pixels, unlike the parts inside it: 1024 by 768 puts
    // it at 512, 384.
    EXPECT_DOUBLE_EQ(window->x(), s.width / 2.0);
    EXPECT_DOUBLE_EQ(window->y(), s.height / 2.0);
    EXPECT_DOUBLE_EQ(window->scaleX(), geometry.stageRatio);
    // Every control stays on the screen.
    for (const char* control : {"backButton", "inviteFriendButton", "friendListButton",
                                "friendFeedsForm/friendsContainer"}) {
      const runtime::Rect r = part(control).bounds(&root);
      EXPECT_GE(r.x, -s.w / 2 - 1e-9) << control;
      EXPECT_LE(r.right(), s.w / 2 + 1e-9) << control;
    }
  }
}

TEST_F(FriendsWindowTest, EachTabShowsItsEmptyListLineAndListsNotYetReceivedCountAsEmpty) {
  // Null means that the list never came, which differs from a list that came empty. Both must lead
  // to the same line.
  ASSERT_EQ(hub.friendList(), nullptr);
  ASSERT_EQ(hub.friendFeeds(), nullptr);
  tapPart("friendListButton");
  EXPECT_TRUE(friendsTabShown());
  EXPECT_FALSE(window->loadingIndicator()->visible());
  EXPECT_EQ(description(), FriendsWindow::NO_FRIEND);
  // The list view is built on the first visit even with nothing to put in it.
  EXPECT_NE(window->friendList(), nullptr);

  tapPart("friendFeedsButton");
  EXPECT_TRUE(feedTabShown());
  EXPECT_EQ(description(), FriendsWindow::NO_FEED);
  // Once hidden by the switch, the circle stays hidden.
  EXPECT_FALSE(window->loadingIndicator()->visible());

  setFriends({});
  tapPart("friendListButton");
  EXPECT_EQ(description(), FriendsWindow::NO_FRIEND);

  // The line follows the hub's lists even when the rows are not rebuilt.
  setFriends({friendEntry("1001", "Ada", 10, true)});
  window->updateFriendList();
  EXPECT_EQ(description(), "");
  tapPart("friendFeedsButton");
  setFeeds({feed(1, "FP")});
  EXPECT_EQ(description(), "");
  setFeeds({});
  EXPECT_EQ(description(), FriendsWindow::NO_FEED);
}

TEST_F(FriendsWindowTest, AFeedArrivingWhileTheFriendsTabShowsLeavesThatTabsLine) {
  setFriends({});
  tapPart("friendListButton");
  ASSERT_EQ(description(), FriendsWindow::NO_FRIEND);
  setFeeds({});
  EXPECT_EQ(description(), FriendsWindow::NO_FRIEND);
  setFeeds({feed(1, "FP"), feed(2, "AB")});
  EXPECT_EQ(description(), FriendsWindow::NO_FRIEND);
  // The feed's rows are ready for its tab.
  EXPECT_EQ(feedRows().size(), 2u);
  EXPECT_FALSE(window->loadingIndicator()->visible());
  tapPart("friendFeedsButton");
  EXPECT_EQ(description(), "");
  EXPECT_EQ(feedRows().size(), 2u);
}

TEST_F(FriendsWindowTest, TheFeedIsDrawnInListOrderWithTheHubsOwnEntries) {
  const auto first = feed(1, "FP");
  const auto second = feed(2, "AB");
  const auto third = feed(3, "SG", R"({"canSend":true})");
  setFeeds({first, second, third});
  const auto rows = feedRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->data(), first);
  EXPECT_EQ(rows[1]->data(), second);
  EXPECT_EQ(rows[2]->data(), third);
  EXPECT_TRUE(window->feedList()->onStage());
  EXPECT_EQ(window->feedList()->parent(), &part("friendFeedsForm"));
  // The rows stack by their own heights.
  const auto& list = window->feedList()->rowArray();
  // Each row begins where the one before ends, so the third starts at the sum of the first two
  // heights. Rows of different kinds need not be equally high.
  EXPECT_DOUBLE_EQ(list[1]->y(), rows[0]->height());
  EXPECT_DOUBLE_EQ(list[2]->y(), rows[0]->height() + rows[1]->height());

  // A new feed replaces the rows.
  setFeeds({third});
  ASSERT_EQ(feedRows().size(), 1u);
  EXPECT_EQ(feedRows()[0]->data(), third);
}

TEST_F(FriendsWindowTest, DeletingTheOnlyEntryTellsTheServerOnceAndShowsTheEmptyLine) {
  const auto entry = feed(17, "FP");
  setFeeds({entry});
  // Kept to show that the deletion empties the same list object and does not put a new one in the
  // hub.
  const std::shared_ptr<FeedList> list = hub.friendFeeds();
  ::quintara::testing::EventRecorder events;
  // Listening starts after the feed was set, so the recorder would hear only an update caused by
  // the deletion. None may come: the window redraws itself without it.
  events.listen(hub, {MainData::UPDATE_FRIEND_FEEDS});
  ASSERT_EQ(feedRows().size(), 1u);
  tap(rowPart(*feedRows()[0], "deleteButton"));

  EXPECT_EQ(sent("deleteMessage"), 1u);
  EXPECT_EQ(lastRequest("deleteMessage").getInt("id"), 17);
  EXPECT_EQ(hub.friendFeeds(), list);
  EXPECT_TRUE(list->empty());
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(feedRows().empty());
  EXPECT_EQ(description(), FriendsWindow::NO_FEED);
}

TEST_F(FriendsWindowTest, DeletingRemovesThatVeryEntryEvenWhenAnotherLooksTheSame) {
  // Both entries carry id 9. If the row's button removed by id, the first could go in place of its
  // twin, and the check on index 0 would fail.
  const auto first = feed(9, "FP");
  const auto twin = feed(9, "FP");
  const auto last = feed(4, "AB");
  setFeeds({first, twin, last});
  tap(rowPart(*feedRows()[1], "deleteButton"));
  ASSERT_EQ(hub.friendFeeds()->size(), 2u);
  EXPECT_EQ((*hub.friendFeeds())[0], first);
  EXPECT_EQ((*hub.friendFeeds())[1], last);
  const auto rows = feedRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->data(), first);
  EXPECT_EQ(rows[1]->data(), last);
  EXPECT_EQ(description(), "");
}

// Two offers are answered in different ways, one through the profile and one with the row's
// button. The third entry is there to be deleted, which makes the window draw the remaining rows
// again from their entries.
TEST_F(FriendsWindowTest, AGiftSentFromTheProfileKeepsItsSentMarkWhenTheFeedIsDrawnAgain) {
  const auto offer = feed(1, "OM", R"({"canSend":true})", 1001);
  const auto sentFromRow = feed(2, "OM", R"({"canSend":true})", 1002);
  const auto other = feed(3, "FP");
  setFeeds({offer, sentFromRow, other});
  tap(rowPart(*feedRows()[0], "avatar"));
  ASSERT_EQ(profileWindows().size(), 1u);
  sendGiftFromProfile();
  profileWindows()[0]->close();
  tap(rowPart(*feedRows()[1], "sendGiftButton"));
  EXPECT_TRUE(rowPart(*feedRows()[1], "sentStatus").visible());

  // Deleting builds new rows, so they are fetched again below; what they show can come only from
  // the entries.
  tap(rowPart(*feedRows()[2], "deleteButton"));
  const auto rows = feedRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rowPart(*rows[0], "sentStatus").visible());
  EXPECT_FALSE(rowPart(*rows[0], "sendGiftButton").visible());
  // A gift sent with the row's own button is not written into the entry: its button is back.
  EXPECT_TRUE(rowPart(*rows[1], "sendGiftButton").visible());
  EXPECT_FALSE(rowPart(*rows[1], "sentStatus").visible());
}

TEST_F(FriendsWindowTest, AFriendListUpdateWhileTheFeedShowsWaitsForTheFriendsTab) {
  setFeeds({feed(1, "FP")});
  setFriends({friendEntry("1001", "Ada", 500, true), friendEntry("1002", "Bob", 9000, false)});
  window->isReRenderFriendList = true;
  window->updateFriendList();
  // Nothing is drawn while the feed tab shows, and the flag stays set so that the work is still
  // due when the friends tab opens.
  EXPECT_EQ(window->friendList(), nullptr);
  EXPECT_TRUE(window->isReRenderFriendList);
  EXPECT_EQ(description(), "");

  tapPart("friendListButton");
  // Drawing happens on the switch, in the order of the hub's list, and clears the flag.
  EXPECT_EQ(friendNames(), (std::vector<std::string>{"Ada", "Bob"}));
  EXPECT_FALSE(window->isReRenderFriendList);
  EXPECT_TRUE(window->friendList()->onStage());
  EXPECT_EQ(window->friendList()->parent(), &part("friendListForm"));

  // Without the flag the rows stay; with it they are rebuilt from the hub's list.
  setFriends({friendEntry("1003", "Cy", 1, true)});
  window->updateFriendList();
  EXPECT_EQ(friendNames(), (std::vector<std::string>{"Ada", "Bob"}));
  window->isReRenderFriendList = true;
  window->updateFriendList();
  EXPECT_EQ(friendNames(), std::vector<std::string>{"Cy"});

  // Coming back to the tab does not rebuild either.
  tapPart("friendFeedsButton");
  setFriends({});
  tapPart("friendListButton");
  EXPECT_EQ(friendNames(), std::vector<std::string>{"Cy"});
  // The line is worked out from the hub's list, now empty, while the rows are still those of the
  // last drawing. That is why Cy and the empty-list line appear together.
  EXPECT_EQ(description(), FriendsWindow::NO_FRIEND);
}

TEST_F(FriendsWindowTest, TheInviteButtonIsForSocialNetworkPlayersAndOpensTheInvitation) {
  registerSocialNetwork();
  // The loop variable hides the fixture's member of the same name, so the member is reached
  // through this-> further down. The loop ends on true, which leaves open the window that shows
  // the button for the tap that follows.
  for (const bool social : {false, true}) {
    SCOPED_TRACE(social);
    // Set before the window is reopened, as the button's visibility is checked on a freshly built
    // window.
    hub.isLoginFacebook = social;
    hub.isLoginAsGuest = !social;
    window->close();
    open();
    EXPECT_EQ(part("inviteFriendButton").visible(), social);
  }
  tapPart("inviteFriendButton");
  EXPECT_EQ(this->social->calls, std::vector<std::string>{"showInviteDialog"});
}

TEST_F(FriendsWindowTest, BackClosesTheWindowAndPutsTheTabsBackOnTheFeed) {
  ::quintara::testing::EventRecorder events;
  events.listen(*window, {BaseWindow::CLOSE_COMPLETE});
  tapPart("friendListButton");
  ASSERT_TRUE(friendsTabShown());
  tapPart("backButton");
  EXPECT_EQ(window->parent(), nullptr);
  EXPECT_EQ(WindowLayer::getInstance()->numChildren(), 0u);
  EXPECT_EQ(events.events(), std::vector<std::string>{"closeComplete"});
  // The tabs are read after the close, on the window object that the test still holds. Putting
  // them back then means that opening the same object again begins on the feed.
  EXPECT_TRUE(feedTabShown());
}

TEST_F(FriendsWindowTest, OffTheStageTheWindowDoesNotFollowTheFeed) {
  window->close();
  setFeeds({feed(1, "FP")});
  EXPECT_EQ(window->feedList(), nullptr);
  // Reads the circle's own flag, since a closed window has nothing visible on the stage. Still
  // being set shows that the feed passed the window by.
  EXPECT_TRUE(window->loadingIndicator()->visible());
  // The same object is opened again, and it follows the feed once more. The feed missed while it
  // was closed is not added: one row is expected, for the new entry.
  WindowLayer::getInstance()->openWindow(window);
  setFeeds({feed(2, "FP")});
  EXPECT_EQ(feedRows().size(), 1u);
}

}  // namespace
}  // namespace quintara::game::testing
