// The avatar chooser with the real art against the scripted peer: which stock pictures are
// offered and which is selected, choosing on the press, the name field's release rule, what OK
// sends and how it closes, and that closing sends nothing.
#include "game/view/window/EditProfileWindow.h"

#include <gtest/gtest.h>

#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/avatar/Avatar.h"
#include "runtime/TextField.h"
#include "tests/game/view/window/ProfileWindowFixture.h"

namespace quintara::game::testing {
namespace {

// Gives the full address the window is expected to build for stock picture n; stock(3) ends in
// "/images/ava3.jpg". The tests compare whole addresses, so server and path count as well as the
// number.
std::string stock(int n) {
  return std::string(ProfileWindowFixture::PICTURE_SERVER) + "/TallisService/images/ava" +
         std::to_string(n) + ".jpg";
}

// Leaves opening to each test, because the player's name and avatar decide what the window offers
// and must be set first.
class EditProfileWindowTest : public ProfileWindowFixture {
 protected:
  EditProfileWindowTest() {
    // The pictures are cached before a window exists, so that the choices can have their picture
    // as soon as the window is open.
    for (int n = 1; n <= 6; ++n) {
      cache(stock(n));
    }
  }
  // The order matters: the player's record is set before the window is built from it, and the
  // close is subscribed to before the window opens, so that no close goes uncounted.
  void open(const std::string& name = "Ada", const std::string& avatar = stock(3)) {
    setPlayer(name, avatar);
    window = std::make_shared<EditProfileWindow>();
    closes = window->subscribe(BaseWindow::CLOSE_COMPLETE, [this](runtime::Event&) { ++closed; });
    WindowLayer::getInstance()->openWindow(window);
  }
  runtime::Node& part(std::string_view name) const {
    return *window->contentNode()->findDescendant(name);
  }
  runtime::TextField& field() const { return *window->nameField(); }
  // The addresses in the strip's order, which the tests use to tell which picture stands at which
  // index.
  std::vector<std::string> offered() const {
    std::vector<std::string> addresses;
    for (const auto& choice : window->choices()) {
      addresses.push_back(choice->avatarSrc);
    }
    return addresses;
  }
  // Reads the marks themselves and not selected(), and returns a list, so that two marks at once
  // or none at all would show up in a comparison.
  std::vector<std::string> marked() const {
    std::vector<std::string> addresses;
    for (const auto& choice : window->choices()) {
      if (choice->chooseStatus->visible()) {
        addresses.push_back(choice->avatarSrc);
      }
    }
    return addresses;
  }
  // A release away from every control, on the window's panel.
  void releaseElsewhere() {
    const runtime::Rect panel = window->bounds();
    const runtime::Point p{panel.x + 30, panel.y + panel.height / 2};
    stage().pointerDown(p);
    stage().pointerUp(p);
  }
  // What the last "changeProfile" carried: {avatar, displayName}; empty when none was sent.
  std::pair<std::string, std::string> sentProfile() {
    // The two pointers are used while this object is alive, and the texts are copied into the
    // result before it goes. A key that is absent comes out as an empty string.
    const net::TypedObject sent = lastRequest("changeProfile");
    const std::string* avatar = sent.getString("avatar");
    const std::string* name = sent.getString("displayName");
    return {avatar ? *avatar : "", name ? *name : ""};
  }

  std::shared_ptr<EditProfileWindow> window;
  runtime::Subscription closes;
  int closed = 0;
};

// One avatar the player may have on opening, with the numbers of the stock pictures then expected
// in the strip, in order.
struct OfferCase {
  const char* name;
  std::string current;
  std::vector<int> offered;
  std::string preview;  // what the large picture shows at first
  friend void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }
};

class Offer : public EditProfileWindowTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offer, EveryStockPictureButTheCurrentOneWithTheFirstSelected) {
  const OfferCase& c = GetParam();
  open("Ada", c.current);
  std::vector<std::string> expected;
  for (int n : c.offered) {
    expected.push_back(stock(n));
  }
  EXPECT_EQ(offered(), expected);
  // The full list keeps the current picture too; it is left out of the strip alone.
  EXPECT_EQ(window->avatarList(),
            (std::vector<std::string>{stock(1), stock(2), stock(3), stock(4), stock(5), stock(6)}));
  ASSERT_NE(window->selected(), nullptr);
  EXPECT_EQ(window->selected(), window->choices().front());
  EXPECT_EQ(marked(), std::vector<std::string>{expected.front()});
  // The preview starts from the player's own picture and not from the selection: with stock(3) as
  // avatar it shows stock(3) while stock(1) is the one marked. An avatar that is not a stock
  // picture leaves it empty.
  EXPECT_EQ(window->preview()->avatarSrc, c.preview);

  // Each choice is a row of the sideways strip, 101 units square at y = 4.
  ASSERT_EQ(window->strip()->rowArray().size(), c.offered.size());
  EXPECT_FALSE(window->strip()->isScrollVertical);
  // The number of rows was asserted equal to the number offered, so indexing the rows by choice
  // stays in range.
  for (std::size_t i = 0; i < window->choices().size(); ++i) {
    const Avatar& choice = *window->choices()[i];
    EXPECT_EQ(choice.parent(), window->strip()->rowArray()[i].get());
    EXPECT_NEAR(choice.width(), EditProfileWindow::CHOICE_SIZE, 1e-9);
    EXPECT_NEAR(choice.height(), EditProfileWindow::CHOICE_SIZE, 1e-9);
    EXPECT_NE(choice.picture(), nullptr);
  }
  // A gap is counted after the last choice as well, so five choices take 5 * (size + gap) and not
  // four gaps.
  EXPECT_NEAR(window->strip()->contentLength(),
              static_cast<double>(c.offered.size()) *
                  (EditProfileWindow::CHOICE_SIZE + EditProfileWindow::CHOICE_GAP),
              1e-6);
  EXPECT_EQ(field().text(), "Ada");
}

// "otherServer" has the same path and file name as stock picture 3 but another host. It still gets
// all six offered, because an avatar counts as a stock picture by its whole address.
INSTANTIATE_TEST_SUITE_P(
    EditProfileWindow, Offer,
    ::testing::Values(OfferCase{"stockThree", stock(3), {1, 2, 4, 5, 6}, stock(3)},
                      OfferCase{"stockOne", stock(1), {2, 3, 4, 5, 6}, stock(1)},
                      OfferCase{"socialPicture",
                                "http://127.0.0.1:8080/77/picture?type=square",
                                {1, 2, 3, 4, 5, 6},
                                ""},
                      OfferCase{"none", "", {1, 2, 3, 4, 5, 6}, ""},
                      OfferCase{"otherServer",
                                "http://elsewhere.test/TallisService/images/ava3.jpg",
                                {1, 2, 3, 4, 5, 6},
                                ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditProfileWindowTest, APressChoosesMovesTheMarkAndShowsTheChoiceLarge) {
  open();
  // With stock(3) as the avatar the strip holds 1, 2, 4, 5, 6, so index 2 is picture 4.
  const auto fourth = window->choices()[2];
  ASSERT_EQ(fourth->avatarSrc, stock(4));
  press(*fourth);
  EXPECT_EQ(window->selected(), fourth) << "chosen on the press, before any release";
  EXPECT_EQ(marked(), std::vector<std::string>{stock(4)});
  EXPECT_EQ(window->preview()->avatarSrc, stock(4));
  release(*fourth);

  // Pressing the selected one again changes nothing.
  press(*fourth);
  release(*fourth);
  EXPECT_EQ(window->selected(), fourth);
  EXPECT_EQ(marked(), std::vector<std::string>{stock(4)});

  // A release alone does not choose.
  const auto first = window->choices().front();
  // The press lands on the preview and the release on a choice, so the choice gets a release with
  // no press of its own.
  press(*window->preview());
  release(*first);
  EXPECT_EQ(window->selected(), fourth);
  EXPECT_EQ(window->preview()->avatarSrc, stock(4));
}

TEST_F(EditProfileWindowTest, TheNameFieldClearsWhenTakenUpAndGetsTheNameBackWhenLeftEmpty) {
  open("Ada");
  tap(field());
  EXPECT_EQ(stage().focus(), &field());
  EXPECT_EQ(field().text(), "") << "the player types a new name over an empty field";

  releaseElsewhere();
  EXPECT_NE(stage().focus(), &field());
  EXPECT_EQ(field().text(), "Ada");

  tap(field());
  // Typed text goes to the field that has the focus, so the tap has to come first.
  stage().textInput("Lucky Ann");
  releaseElsewhere();
  EXPECT_EQ(field().text(), "Lucky Ann") << "a typed name stays";
  tap(field());
  EXPECT_EQ(field().text(), "Lucky Ann") << "only the current name is cleared";
}

// What stands in the name field when OK is tapped, and the name that must be sent for it. An empty
// field falls back to the current name.
struct ConfirmCase {
  const char* name;
  std::string fieldText;
  std::string sent;
  friend void PrintTo(const ConfirmCase& c, std::ostream* os) { *os << c.name; }
};

class Confirm : public EditProfileWindowTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirm, OkSendsTheSelectedPictureWithTheNameAndShrinksAway) {
  const ConfirmCase& c = GetParam();
  open("Ada", stock(3));
  // Sets the text without focusing the field, so neither the clearing on a tap nor the refilling
  // on a release elsewhere takes part. In "emptyField" the field is really empty when OK is
  // tapped.
  field().setText(c.fieldText);
  tap(part("okButton"));
  EXPECT_EQ(sentProfile(), std::make_pair(stock(1), c.sent))
      << "without a press on a picture the first one in the strip is sent";
  // OK changes the player's own record as well as telling the server.
  EXPECT_EQ(hub.myInfo()->displayName, c.sent);
  EXPECT_EQ(hub.myInfo()->avatar, stock(1));

  // It closes with "middleEffect": still there until the 0.2 s shrink has run.
  EXPECT_NE(window->parent(), nullptr);
  EXPECT_EQ(closed, 0);
  // 250 ms is just past the 200 ms shrink.
  harness.advanceMs(250);
  EXPECT_EQ(window->parent(), nullptr);
  EXPECT_EQ(window->background->parent(), nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(requestCount("changeProfile"), 1u);
}

INSTANTIATE_TEST_SUITE_P(EditProfileWindow, Confirm,
                         ::testing::Values(ConfirmCase{"emptyField", "", "Ada"},
                                           ConfirmCase{"unchanged", "Ada", "Ada"},
                                           ConfirmCase{"newName", "Lucky Ann", "Lucky Ann"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditProfileWindowTest, OkSendsThePressedPictureAndTheTypedName) {
  open("Ada", stock(6));
  // With stock(6) as the avatar the strip holds 1 to 5, so index 1 is picture 2.
  tap(*window->choices()[1]);
  tap(field());
  stage().textInput("Lucky Ann");
  tap(part("okButton"));
  EXPECT_EQ(sentProfile(), std::make_pair(stock(2), std::string("Lucky Ann")));
}

TEST_F(EditProfileWindowTest, ASecondOkWhileTheWindowShrinksSendsNothingMore) {
  open();
  tap(part("okButton"));
  // No time passes between the two taps, so the window is still on the stage and its button can
  // still be hit.
  tap(part("okButton"));
  harness.advanceMs(250);
  lastRequestFrame("changeProfile");
  EXPECT_EQ(requestCount("changeProfile"), 1u);
  EXPECT_EQ(closed, 1);
}

TEST_F(EditProfileWindowTest, ClosingSendsNothingAndKeepsThePlayersRecord) {
  open("Ada", stock(3));
  // The strip is 1, 2, 4, 5, 6 here, so this selects picture 5. Together with the changed name it
  // gives the window something it could wrongly send or store.
  tap(*window->choices()[3]);
  field().setText("Lucky Ann");
  tap(part("closeButton"));
  EXPECT_EQ(window->parent(), nullptr) << "at once, with no effect";
  EXPECT_EQ(closed, 1);
  // When no such request was sent, the frame that comes back carries no extension request.
  EXPECT_FALSE(lastRequestFrame("changeProfile").has_extension_request());
  EXPECT_EQ(hub.myInfo()->displayName, "Ada");
  EXPECT_EQ(hub.myInfo()->avatar, stock(3));
}

}  // namespace
}  // namespace quintara::game::testing
