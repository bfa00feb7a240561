/*
 * Opens an alert window on a test stage and checks how its notice is laid out and cut, how its
 * button closes it and how its loading circle starts hidden. Text goes in through openAlertWindow
 * or setNotice, and the tests then measure the notice's lines, height and position, since each new
 * text must be wrapped and centred afresh. The helpers count and check UTF-8 by bytes, so a cut
 * through the middle of a character is caught. The closing test records events, because confirming
 * has to come before the end of the close.
 */
#include "game/view/window/AlertWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "runtime/TextField.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

class AlertWindowTest : public ::testing::Test {
 protected:
  FramePlatform platform;
};

TEST_F(AlertWindowTest, TheNoticeWrapsAndStaysVerticallyCentredOnTheOrigin) {
  const auto alert = FramePlatform::layer().openAlertWindow("short");
  const runtime::TextField& notice = alert->notice();
  const double boxWidth = notice.boxWidth();
  EXPECT_EQ(notice.numLines(), 1);
  // The field's y is its top edge, so a top at minus half the height puts the middle of the text
  // on y = 0, whatever the number of lines.
  EXPECT_NEAR(notice.y(), -notice.height() / 2, 1e-9);
  const double oneLine = notice.height();

  alert->setNotice(
      "Your connection to the game server was lost while a spin was running; the result will be "
      "shown when you come back to the machine.");

  EXPECT_GE(notice.numLines(), 3);
  EXPECT_GT(notice.height(), 2 * oneLine);
  EXPECT_EQ(notice.boxWidth(), boxWidth);  // wraps inside the art's width
  EXPECT_NEAR(notice.y(), -notice.height() / 2, 1e-9);
  // Centred on the window's origin, which is the centre of the screen.
  const runtime::Rect onStage = notice.bounds();
  // 640 and 360 are the halves of a 1280 by 720 stage.
  EXPECT_NEAR(onStage.y + onStage.height / 2, 360, 0.5);
  EXPECT_NEAR(onStage.x + onStage.width / 2, 640, 0.5);
}

// Counts characters, not bytes: a UTF-8 continuation byte has the form 10xxxxxx, so masking it
// with 0xC0 gives 0x80 and it is skipped. The two bytes C3 A9 count as one.
std::size_t characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Walks from lead byte to lead byte and wants the right number of continuation bytes after each.
// If E2 82 AC were cut after two bytes and "..." added, E2 would ask for three bytes, the third
// would be 2E, and 2E & C0 is 0, so the result is false.
bool validUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
    // A character that runs past the end is refused before its missing bytes are read.
    if (i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

// Appends whole pieces, so no character is split and the result may pass the asked size by less
// than one piece: 19 bytes repeated up to 102400 give 5390 pieces, or 102410 bytes. The piece must
// not be empty, or the loop would not end.
std::string repeated(const std::string& piece, std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) {
    out += piece;
  }
  return out;
}

// A broken or hostile server may send an "errorMessage" of any length: the notice shows a bounded
// text, cut at a whole character and ended with "...", that stays inside the panel above the
// close button.
TEST_F(AlertWindowTest, ANoticeOfAnyLengthIsCutToWhatTheWindowHolds) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"100 KB of one letter", std::string(100 * 1024, 'x')},
      {"100 KB of words", repeated("the server says no ", 100 * 1024)},
      {"100 KB of wide letters", std::string(100 * 1024, 'W')},
      {"100 KB of two-byte characters", repeated("\xC3\xA9", 100 * 1024)},
      {"100 KB of three-byte characters", repeated("\xE2\x82\xAC ", 100 * 1024)},
      {"one character more than a notice holds",
       std::string(AlertWindow::MAX_NOTICE_LENGTH + 1, 'i')},
  };
  const auto alert = FramePlatform::layer().openAlertWindow("short");
  const runtime::TextField& notice = alert->notice();
  const double buttonTop = alert->contentNode()->findPath("closeButton")->y();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alert->setNotice(c.text);
    const std::string& shown = notice.text();
    // The three extra characters are the "..." added after the cut.
    EXPECT_LE(characters(shown), AlertWindow::MAX_NOTICE_LENGTH + 3);
    // Stops the test before size() - 3 could wrap around on a shorter text.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_TRUE(validUtf8(shown));
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "a beginning of the text";
    EXPECT_GT(characters(kept), 20u) << "as much as fits, not a stub";
    EXPECT_NEAR(notice.y(), -notice.height() / 2, 1e-9);
    EXPECT_LT(notice.y() + notice.height(), buttonTop);
  }

  // What fits is shown whole.
  for (const std::string& whole : {std::string(AlertWindow::MAX_NOTICE_LENGTH, 'i'),
                                   std::string("Not enough chips to spin")}) {
    // Exactly MAX_NOTICE_LENGTH narrow letters stay whole while one more is cut above, which pins
    // the limit from both sides.
    alert->setNotice(whole);
    EXPECT_EQ(notice.text(), whole);
  }
  FramePlatform::layer().closeAllWindow();
}

TEST_F(AlertWindowTest, ReleasingTheCloseButtonConfirmsThenClosesTheWindow) {
  const auto alert = FramePlatform::layer().openAlertWindow("Coming soon");
  EventLog log;
  log.listen(*alert, {AlertWindow::CONFIRM, BaseWindow::CLOSE_COMPLETE});

  platform.tap(*alert->contentNode()->findPath("closeButton"));

  EXPECT_EQ(log.names(), (std::vector<std::string>{"alertWindowClose", "closeComplete"}));
  EXPECT_EQ(FramePlatform::layer().numChildren(), 0u);
}

TEST_F(AlertWindowTest, TheLoadingCircleIsHiddenUntilAsked) {
  // This window is never put on the layer, so the test reads the circle's own flag and not what
  // shows on the stage.
  auto alert = std::make_shared<AlertWindow>();
  const runtime::Node::Ptr circle = alert->contentNode()->findPath("loadingCircle");
  EXPECT_FALSE(circle->visible());
  alert->showLoadingCircle();
  EXPECT_TRUE(circle->visible());
}

}  // namespace
}  // namespace quintara::game::testing
