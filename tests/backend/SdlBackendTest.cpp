/*
 * Runs the SDL window, key names, display check and audio output against SDL's dummy drivers, with
 * one audio case on ALSA. The window cases write pixels into the frame buffer, present them and
 * read them back, or push SDL events and look at what the stage's listeners receive after a pump.
 * SDL's event queue and the environment variables belong to the whole process, so each case first
 * takes leftover events or sets the variables it depends on. Where SDL cannot open even a dummy
 * output, the case is skipped instead of failing.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backend/sdl/Letterbox.h"
#include "backend/sdl/SdlAudioDevice.h"
#include "backend/sdl/SdlEnvironment.h"
#include "backend/sdl/SdlInput.h"
#include "backend/sdl/SdlWindow.h"
#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Loop.h"
#include "runtime/Sound.h"
#include "runtime/Stage.h"

namespace quintara::backend {
namespace {

using runtime::Event;
using runtime::KeyEvent;
using runtime::PointerEvent;
using runtime::TextEvent;

// Both sizes stay below 256, so a coordinate fits into one colour byte of the test patterns.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

class SdlWindowTest : public ::testing::Test {
 protected:
  SdlWindowTest() : loop_(clock_), stage_(loop_, runtime::ScreenInfo{kWidth, kHeight, "x86"}) {}

  void SetUp() override {
    // The driver has to be chosen before the window is opened.
    SdlEnvironment::useDummyVideo();
    std::string error;
    window_ = SdlWindow::open(stage_, {"backend test", kWidth, kHeight}, &error);
    if (!window_) {
      // A skip in SetUp also keeps the test body from running, so the cases can use window_
      // without checking it for null.
      GTEST_SKIP() << "SDL cannot open a window even with its dummy driver: " << error;
    }
    window_->pumpEvents();  // whatever SDL queued while opening
  }

  // What reaches the stage, as text.
  void record() {
    // Listeners add one line per event in order of arrival. Coordinates are cut to whole numbers,
    // so the cases use positions that map exactly.
    for (const auto type : {PointerEvent::MOUSE_DOWN, PointerEvent::MOUSE_UP}) {
      stage_.addEventListener(type, [this](Event& e) {
        const auto* p = e.as<PointerEvent>();
        seen_.push_back(e.type() + " " + std::to_string(static_cast<int>(p->stageX())) + "," +
                        std::to_string(static_cast<int>(p->stageY())));
      });
    }
    stage_.addEventListener(KeyEvent::KEY_DOWN, [this](Event& e) {
      seen_.push_back("keyDown " + e.as<KeyEvent>()->key());
    });
    stage_.addEventListener(TextEvent::TEXT_INPUT, [this](Event& e) {
      seen_.push_back("textInput " + e.as<TextEvent>()->text());
    });
  }

  // SDL_PushEvent copies the event into its queue and returns 1 when it was added, 0 when a filter
  // dropped it and a negative number on an error. The assertion leaves only this helper; the
  // calling test goes on.
  static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // SDL marks the mouse events it makes up from touches with SDL_TOUCH_MOUSEID in which; the
  // default of 0 stands for an ordinary mouse.
  static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // SDL gives finger positions as fractions of the window's size, not in pixels: 0.5, 0.25 on 160
  // x 120 is the point 80, 30.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event keyDown(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
  }

  // The order of declaration matters: loop_ is built on clock_ and stage_ on loop_, and window_,
  // declared after them, is destroyed before the stage it was opened on.
  runtime::VirtualClock clock_;
  runtime::Loop loop_;
  runtime::Stage stage_;
  std::unique_ptr<SdlWindow> window_;
  std::vector<std::string> seen_;
};

TEST_F(SdlWindowTest, PresentsTheFrameBufferPixelForPixel) {
  auto& frame = window_->frameBuffer();
  ASSERT_EQ(frame.width(), kWidth);
  ASSERT_EQ(frame.height(), kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Every pixel gets a colour of its own, so a shifted row or swapped channels would show:
      // (37, 91) holds 0xFF255B5A.
      frame.data()[y * kWidth + x] = 0xFF000000u | (static_cast<std::uint32_t>(x) << 16) |
                                     (static_cast<std::uint32_t>(y) << 8) | 0x5Au;
    }
  }
  window_->present();

  // The starting size does not matter: reading back gives the buffer the size of what is shown,
  // which the assertions below check.
  runtime::FrameBuffer shown(1, 1);
  std::string error;
  ASSERT_TRUE(window_->readBack(shown, &error)) << error << " (" << window_->rendererName() << ")";
  ASSERT_EQ(shown.width(), kWidth);
  ASSERT_EQ(shown.height(), kHeight);
  for (const auto& [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {37, 91}, {kWidth - 1, kHeight - 1}}) {
    EXPECT_EQ(shown.pixel(x, y), frame.pixel(x, y)) << x << "," << y;
  }
}

TEST_F(SdlWindowTest, PresentingChangedRectanglesUploadsOnlyThose) {
  auto& frame = window_->frameBuffer();
  frame.clear(0xFF102030u);
  window_->present();
  // Everything changes in the frame buffer, but only two rectangles are said to have changed.
  frame.clear(0xFFA0B0C0u);
  // The right and bottom edges are exclusive: the first box covers x 10 to 29 and y 20 to 24, so
  // (29, 24) is new while (30, 24) and (29, 25) keep the old colour. The second starts at (152,
  // 116) and runs past the frame, so (159, 119) is new and (151, 119) is old.
  const std::vector<runtime::PixelBox> changed = {
      {10, 20, 30, 25}, {kWidth - 8, kHeight - 4, kWidth + 50, kHeight + 50}};
  window_->presentChanged(changed);

  runtime::FrameBuffer shown(1, 1);
  std::string error;
  ASSERT_TRUE(window_->readBack(shown, &error)) << error;
  EXPECT_EQ(shown.pixel(10, 20), 0xFFA0B0C0u);
  EXPECT_EQ(shown.pixel(29, 24), 0xFFA0B0C0u);
  EXPECT_EQ(shown.pixel(kWidth - 1, kHeight - 1), 0xFFA0B0C0u) << "clipped to the frame";
  EXPECT_EQ(shown.pixel(9, 20), 0xFF102030u);
  EXPECT_EQ(shown.pixel(30, 24), 0xFF102030u);
  EXPECT_EQ(shown.pixel(29, 25), 0xFF102030u);
  EXPECT_EQ(shown.pixel(kWidth - 9, kHeight - 1), 0xFF102030u);
}

// The window unscaled: only the changed rectangles are copied to it, and it then holds what a
// whole copy would have shown, pixel for pixel.
TEST_F(SdlWindowTest, CopyingOnlyTheChangedRectanglesLeavesTheWindowShowingTheFrame) {
  using Boxes = std::vector<runtime::PixelBox>;
  struct Case {
    const char* what;
    Boxes changed;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"one rectangle", {{10, 20, 30, 25}}},
      {"overlapping ones", {{5, 5, 60, 40}, {50, 30, 90, 70}}},
      {"one past the frame's edges", {{-20, kHeight - 10, 40, kHeight + 30}}},
      {"the whole frame", {{0, 0, kWidth, kHeight}}},
  };
  // The lowest byte is the salt itself, so the patterns for 0x11 and 0x5C differ at every pixel,
  // and one pixel copied too much or too little is noticed.
  const auto pattern = [](int x, int y, std::uint32_t salt) {
    return 0xFF000000u | ((static_cast<std::uint32_t>(x) * 7 + salt) & 0xFFu) << 16 |
           ((static_cast<std::uint32_t>(y) * 3 + salt) & 0xFFu) << 8 | (salt & 0xFFu);
  };
  auto& frame = window_->frameBuffer();
  const auto fill = [&](std::uint32_t salt) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        frame.data()[y * kWidth + x] = pattern(x, y, salt);
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(0x11);
    // A whole present first puts the old pattern everywhere, so each case starts from a known
    // window whatever the case before it left.
    window_->present();
    fill(0x5C);  // everything changes, but only c.changed is said to have
    window_->presentChanged(c.changed);
    runtime::FrameBuffer shown(1, 1);
    std::string error;
    ASSERT_TRUE(window_->readShown(shown, &error)) << error;
    ASSERT_EQ(shown.width(), kWidth);
    // Differences are counted so that a failure prints one number instead of up to 19200 messages.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // The boxes are tested unclipped. The one that starts at x = -20 simply covers columns 0
        // to 39 here, because the loop visits no pixel outside the frame.
        const bool inside = std::any_of(c.changed.begin(), c.changed.end(), [&](const auto& b) {
          return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        });
        wrong += shown.pixel(x, y) != pattern(x, y, inside ? 0x5C : 0x11) ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from a whole copy (" << window_->rendererName()
                        << ")";
  }
}

TEST_F(SdlWindowTest, MouseTouchKeysAndTextBecomeStageInput) {
  record();
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  push(mouseButton(SDL_MOUSEBUTTONUP, 12, 22));
  // SDL's mouse copy of a touch would press a second time.
  push(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  push(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger is ignored
  push(finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
  // The first finger's release still counts after another finger has come and gone: 0.75 and 0.5
  // give 120, 60.
  push(finger(SDL_FINGERUP, 7, 0.75f, 0.5f));
  push(keyDown(SDLK_ESCAPE));
  push(keyDown(SDLK_AC_BACK));
  push(keyDown(SDLK_RETURN));
  push(keyDown(SDLK_RETURN, 1));     // held Return does not repeat
  push(keyDown(SDLK_BACKSPACE, 1));  // held Backspace does
  push(keyDown(SDLK_a));             // letters come as text
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The two bytes are one accented letter in UTF-8, so the text must arrive as a whole and not
  // byte by byte.
  SDL_strlcpy(text.text.text, "\xC3\xA9", sizeof text.text.text);
  push(text);

  window_->pumpEvents();

  // Nine of the fourteen pushed events arrive. The touch's mouse copy, both events of finger 8,
  // the repeated Return and the letter key leave nothing, and Escape and the Back key both become
  // "Back".
  const std::vector<std::string> expected{
      "mouseDown 10,20", "mouseUp 12,22", "mouseDown 80,30",   "mouseUp 120,60",    "keyDown Back",
      "keyDown Back",    "keyDown Enter", "keyDown Backspace", "textInput \xC3\xA9"};
  EXPECT_EQ(seen_, expected);
}

TEST_F(SdlWindowTest, ClosingTheWindowQuitsTheLoop) {
  EXPECT_FALSE(loop_.quitRequested());
  // The test does not pump after pushing this, so only the loop's own polling can find the event.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  loop_.advance(loop_.frameInterval());  // the window is polled as a loop source
  EXPECT_TRUE(loop_.quitRequested());
}

// A 16:9 window asked to fill the dummy driver's 4:3 screen shows the frame scaled, with bars
// above and below, and pointers land where the frame shows; Escape leaves full screen.
TEST(SdlFullScreenTest, FillsTheScreenLetterboxedAndMapsPointersThroughIt) {
  SdlEnvironment::useDummyVideo();
  runtime::VirtualClock clock;
  runtime::Loop loop(clock);
  runtime::Stage stage(loop, runtime::ScreenInfo{160, 90, "x86"});
  std::string error;
  auto window = SdlWindow::open(stage, {"full screen test", 160, 90}, &error);
  if (!window) {
    GTEST_SKIP() << "SDL cannot open a window even with its dummy driver: " << error;
  }
  window->pumpEvents();
  SDL_DisplayMode screen{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0) << SDL_GetError();
  // The expectation comes from the same Letterbox class, whose numbers have tests of their own;
  // this case checks that the window applies it. On a 1024 x 768 screen the scale would be 6.4 and
  // the picture 1024 x 576, starting at row 96.
  const Letterbox expected(160, 90, screen.w, screen.h, screen.w, screen.h);
  ASSERT_TRUE(expected.hasBars()) << "the test needs a screen of another shape than 16:9";

  stage.requestFullScreen(true);  // what the game does on Enter
  window->pumpEvents();
  ASSERT_EQ(window->letterbox().destination(), expected.destination());

  auto& frame = window->frameBuffer();
  for (int i = 0; i < frame.width() * frame.height(); ++i) {
    frame.data()[i] = 0xFF20A040u;
  }
  window->present();
  runtime::FrameBuffer shown(1, 1);
  ASSERT_TRUE(window->readBack(shown, &error)) << error;
  ASSERT_EQ(shown.width(), screen.w);
  const PixelRect& d = expected.destination();
  EXPECT_EQ(shown.pixel(d.x + d.width / 2, d.y + d.height / 2), 0xFF20A040u);
  // Half of d.y is the middle of the upper bar, row 48 when the bar is 96 rows high.
  EXPECT_EQ(shown.pixel(screen.w / 2, d.y / 2), 0xFF000000u) << "the bar above is black";

  std::vector<std::string> seen;
  stage.addEventListener(PointerEvent::MOUSE_DOWN, [&seen](Event& e) {
    const auto* p = e.as<PointerEvent>();
    // Rounded instead of cut, because the press is placed on a whole window pixel and may map back
    // to slightly less than 40.
    seen.push_back("mouseDown " + std::to_string(std::lround(p->stageX())) + "," +
                   std::to_string(std::lround(p->stageY())));
  });
  stage.addEventListener(KeyEvent::KEY_DOWN, [&seen](Event& e) {
    seen.push_back("keyDown " + e.as<KeyEvent>()->key());
  });
  // Frame pixel (40, 30) shows at the destination's origin plus 40 and 30 times the scale.
  const double scale = static_cast<double>(d.width) / 160;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  // With a scale of 6.4 and a bar of 96 rows, the press goes to x = 256 and y = 96 + 192 = 288.
  press.button.x = static_cast<int>(std::lround(d.x + 40 * scale));
  press.button.y = static_cast<int>(std::lround(d.y + 30 * scale));
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&escape), 1);
  window->pumpEvents();
  // Press and Escape were taken by the same pump, yet no key is listed: in full screen the window
  // uses Escape up itself.
  EXPECT_EQ(seen, std::vector<std::string>{"mouseDown 40,30"}) << "Escape only left full screen";
  EXPECT_FALSE(stage.fullScreen());
  window->pumpEvents();
  EXPECT_EQ(window->letterbox().destination(), (PixelRect{0, 0, 160, 90}));

  // The same Escape again, now with the window back at its own size, has to reach the stage as a
  // key.
  ASSERT_EQ(SDL_PushEvent(&escape), 1);
  window->pumpEvents();
  EXPECT_EQ(seen.back(), "keyDown Back") << "in a window Escape is the game's again";
}

TEST(SdlInputTest, KeyNames) {
  const struct {
    SDL_Keycode key;
    const char* name;
  } cases[] = {{SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"},      {SDLK_ESCAPE, "Back"},
               {SDLK_AC_BACK, "Back"}, {SDLK_BACKSPACE, "Backspace"}, {SDLK_TAB, "Tab"},
               {SDLK_a, nullptr},      {SDLK_SPACE, nullptr}};
  // A null name in the table marks a key that must have no name; such characters reach the stage
  // as text input.
  for (const auto& c : cases) {
    const auto name = SdlInput::keyName(c.key);
    if (c.name) {
      EXPECT_EQ(name, std::optional<std::string>(c.name)) << c.key;
    } else {
      EXPECT_FALSE(name.has_value()) << c.key;
    }
  }
}

TEST(SdlEnvironmentTest, WithoutADisplayServerThereIsNoDisplay) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::string reason;
  EXPECT_FALSE(SdlEnvironment::displayAvailable(&reason));
  // The reason has to mention a variable the user can set; WAYLAND_DISPLAY contains the searched
  // word too.
  EXPECT_NE(reason.find("DISPLAY"), std::string::npos) << reason;
}

TEST(SdlEnvironmentTest, TheDummyVideoDriverIsNoDisplay) {
  ::setenv("DISPLAY", ":99", 1);
  // DISPLAY is set just above, so the refusal cannot come from a missing variable, only from the
  // chosen driver.
  SdlEnvironment::useDummyVideo();
  std::string reason;
  EXPECT_FALSE(SdlEnvironment::displayAvailable(&reason));
  EXPECT_FALSE(reason.empty());
}

TEST(SdlAudioDeviceTest, PlaysOnFreeChannelsAndSteersTheirVolume) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  std::shared_ptr<SdlAudioDevice> device = SdlAudioDevice::open(2, &error);
  if (!device) {
    GTEST_SKIP() << "SDL cannot open even its dummy audio output: " << error;
  }
  ASSERT_EQ(device->channelCount(), 2);
  runtime::SoundSystem sounds(device);
  runtime::PcmBuffer pcm;  // mono at 22050 Hz: the device converts it to its own format
  pcm.sampleRate = 22050;
  pcm.channels = 1;
  pcm.samples.assign(22050, 1000);
  ASSERT_TRUE(sounds.registerSound("spinSound", pcm));
  EXPECT_FALSE(sounds.registerSound("empty", runtime::PcmBuffer{}));

  // Both plays loop without end, so the two channels stay busy however long the test takes, and
  // the third start finds none free.
  auto first = sounds.start("spinSound", runtime::kLoopForever, 0.5);
  auto second = sounds.start("spinSound", runtime::kLoopForever, 1.0);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->playing());
  EXPECT_FALSE(sounds.start("spinSound").has_value());  // both channels are busy

  EXPECT_DOUBLE_EQ(device->volume(0), 0.5);
  first->setVolume(0.25);
  EXPECT_DOUBLE_EQ(device->volume(0), 0.25);
  EXPECT_DOUBLE_EQ(device->volume(1), 1.0);

  first->stop();
  EXPECT_FALSE(first->playing());
  auto third = sounds.start("spinSound", 1, 0.75);
  ASSERT_TRUE(third.has_value());
  // The third play got channel 0 again after the stop, and the 0.25 set for the first play does
  // not carry over to it.
  EXPECT_DOUBLE_EQ(device->volume(0), 0.75);  // a new play starts at its own volume
}

TEST(SdlAudioDeviceTest, AnOutputThatCannotOpenSaysWhyAndLeavesAudioUsable) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_EQ(SdlAudioDevice::open(2, &error), nullptr);
  EXPECT_NE(error.find("no-such-driver"), std::string::npos) << error;

  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Opening again in the same process shows that the failed attempt left SDL's audio able to
  // start.
  auto device = SdlAudioDevice::open(2, &error);
  if (!device) {
    GTEST_SKIP() << "SDL cannot open even its dummy audio output: " << error;
  }
  runtime::PcmBuffer pcm;
  pcm.samples.assign(4410 * 2, 500);
  ASSERT_TRUE(device->load("click", pcm));
  EXPECT_TRUE(device->play("click", 1, 1.0).has_value());
}

TEST(SdlAudioDeviceTest, AlsaWithoutASoundCardAddsNoLinesOfItsOwn) {
  // Opens where there is a card; elsewhere fails with SDL's one reason. Either way alsa-lib
  // itself stays quiet.
  ::setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::testing::internal::CaptureStderr();
  std::string error;
  const auto device = SdlAudioDevice::open(2, &error);
  // The capture ends right after the opening and works on the process's error output itself, so it
  // also holds what a C library prints there.
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "") << (device ? "opened" : error);
}

}  // namespace
}  // namespace quintara::backend
