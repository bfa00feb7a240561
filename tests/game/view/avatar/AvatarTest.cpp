/*
 * Runs an Avatar on a real stage against a small picture server on loopback, and checks what it
 * shows while a picture loads, once it has arrived, and when the fetch fails. The server answers
 * on its own thread, while the avatar's requests move on only when the fixture runs frames, so a
 * test calls addImg(), lets settle() drain the requests and then looks at the result. Fetched
 * pictures land in a map of MainData under their address, and a second avatar given the same
 * address takes the picture from there. A check placed before settle() therefore sees either the
 * loading state or a cached picture.
 */
#include "game/view/avatar/Avatar.h"

#include <gtest/gtest.h>

#include <httplib.h>
#include "runtime/Clip.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "runtime/Bitmap.h"
#include "runtime/FrameBuffer.h"
#include "runtime/Picture.h"
#include "tests/game/view/FrameViewSupport.h"

namespace quintara::game::testing {
namespace {

// PNG bytes of a plain picture of that size.
std::string pngOf(int width, int height, const std::filesystem::path& scratch) {
  runtime::FrameBuffer picture(width, height);
  picture.clear(0xFF3366CCu);
  // The size is part of the name, so the 80x40 picture goes to p80x40.png and the 40x80 one to
  // p40x80.png, and neither overwrites the other.
  const std::filesystem::path file =
      scratch / ("p" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  if (!picture.writePng(file.string())) {
    throw std::runtime_error("cannot write a test picture");
  }
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture server on a free loopback port, counting the requests of each path.
class PictureServer {
 public:
  explicit PictureServer(const std::filesystem::path& scratch)
      : wide_(pngOf(80, 40, scratch)), tall_(pngOf(40, 80, scratch)) {
    // The handlers run on the server's threads while the test reads the count from its own, which
    // is why wideHits_ is atomic.
    server_.Get("/wide.png", [this](const httplib::Request&, httplib::Response& res) {
      ++wideHits_;
      res.set_content(wide_, "image/png");
    });
    server_.Get("/tall.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(tall_, "image/png");
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not a picture", "text/plain");
    });
    server_.Get("/missing",
                [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // No kept connections, so that stopping the server does not wait for them to time out.
    server_.set_keep_alive_max_count(1);
    // Binding comes before the thread starts, so the port is known by the time url() is used.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The constructor returns only once the server is running, so a test's first request finds it
    // listening.
    while (!server_.is_running()) {
      std::this_thread::yield();
    }
  }
  ~PictureServer() {
    // listen_after_bind() returns only after stop(), so joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int wideHits() const { return wideHits_; }

 private:
  std::string wide_;
  std::string tall_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> wideHits_{0};
};

class AvatarTest : public ::testing::Test {
 protected:
  // Runs frames, waiting on the sockets between them, until nothing is in flight (bounded so a
  // broken test cannot hang).
  void settle() {
    runtime::HttpClient& http = platform.harness.runtime().http();
    // Both calls are needed in each turn: wait() gives the sockets time, and the frame lets the
    // runtime act on what came in.
    for (int i = 0; i < 2000 && http.pending() > 0; ++i) {
      http.wait(10);
      platform.frames(1);
    }
    ASSERT_EQ(http.pending(), 0u);
  }
  std::shared_ptr<Avatar> shown() {
    auto avatar = Avatar::create();
    platform.stage().addChild(avatar);
    return avatar;
  }

  // The server writes its pictures into the platform's data directory while it is being built, so
  // the platform has to be declared first. Destruction runs the other way round, and the server
  // stops before the platform goes.
  FramePlatform platform;
  PictureServer server{platform.harness.dataDir()};
};

TEST_F(AvatarTest, APictureIsFetchedOnceAndThenShownFromTheCacheAtOnce) {
  const auto first = shown();
  // The indicator turns only while it is shown: a hidden one playing would cost every frame.
  const auto spinner = std::dynamic_pointer_cast<runtime::Clip>(first->loadingIndicator());
  ASSERT_NE(spinner, nullptr);
  EXPECT_FALSE(spinner->playing());
  first->addImg(server.url("/wide.png"));
  EXPECT_TRUE(first->loadingIndicator()->visible());
  EXPECT_TRUE(spinner->playing());
  // No frame has run since addImg(), so the answer cannot have been handled yet.
  EXPECT_EQ(first->picture(), nullptr);
  settle();
  EXPECT_FALSE(first->loadingIndicator()->visible());
  EXPECT_FALSE(spinner->playing());
  ASSERT_NE(first->picture(), nullptr);
  EXPECT_EQ(MainData::getInstance().saveAllImgObject().count(server.url("/wide.png")), 1u);

  const auto second = shown();
  second->addImg(server.url("/wide.png"));
  // There is no settle() before these checks: the picture has to be there as soon as addImg()
  // returns.
  EXPECT_FALSE(second->loadingIndicator()->visible());
  ASSERT_NE(second->picture(), nullptr);
  EXPECT_EQ(second->picture()->picture(), first->picture()->picture());  // the same pixels
  // Settling again gives a needless second request the time to reach the server and be counted
  // below.
  settle();
  EXPECT_EQ(server.wideHits(), 1);
}

TEST_F(AvatarTest, APictureCoversTheFrameAndIsCutByItsMask) {
  const auto avatar = shown();
  // The frame's size is read from the mask, so the expected numbers follow the art if it is
  // resized.
  const runtime::Node& mask = *avatar->contentNode()->findPath("avatarMask");
  ASSERT_DOUBLE_EQ(mask.width(), mask.height());
  const double side = mask.width();

  // Fetched: a wide picture takes the frame's height and is centred sideways, top aligned.
  avatar->addImg(server.url("/wide.png"));
  settle();
  const runtime::Bitmap& wide = *avatar->picture();
  EXPECT_NEAR(wide.height(), side, 1e-9);
  // The source is 80x40. With a side of 100 it is scaled to 200x100, and centring gives x = (100 -
  // 200) / 2 = -50.
  EXPECT_NEAR(wide.width(), 2 * side, 1e-9);
  EXPECT_NEAR(wide.x(), -side / 2, 1e-9);
  EXPECT_EQ(wide.y(), 0);
  EXPECT_TRUE(wide.smoothing());
  // Only the frame's area shows, its rounded corners included: the picture's square corners do
  // not stand out of the frame.
  const runtime::Rect visible = avatar->contentNode()->findPath("avatarBackground")->bounds();
  EXPECT_NEAR(visible.width, side, 1e-9);
  const runtime::FrameBuffer& frame = platform.harness.runtime().frame();
  const auto pixelAt = [&](double x, double y) {
    return frame.pixel(static_cast<int>(visible.x + x), static_cast<int>(visible.y + y));
  };
  EXPECT_EQ(pixelAt(side / 2, side / 2), 0xFF3366CCu);
  // The points lie just inside the corners, at 1 and 98 for a side of 100. The scaled picture
  // reaches over all four, so only the mask can keep its colour away from them.
  for (const auto& [x, y] :
       {std::pair{1.0, 1.0}, {side - 2, 1.0}, {1.0, side - 2}, {side - 2, side - 2}}) {
    EXPECT_NE(pixelAt(x, y), 0xFF3366CCu) << "corner " << x << "," << y;
  }

  // Cached: a tall picture takes the frame's width and is centred both ways.
  avatar->addImg(server.url("/tall.png"));
  // The fetch has to finish here, so that the next avatar finds the picture in the cache and can
  // be measured without running a frame.
  settle();
  const auto other = shown();
  other->addImg(server.url("/tall.png"));
  const runtime::Bitmap& tall = *other->picture();
  EXPECT_NEAR(tall.width(), side, 1e-9);
  EXPECT_NEAR(tall.height(), 2 * side, 1e-9);
  EXPECT_NEAR(tall.x(), 0, 1e-9);
  // The source is 40x80. With a side of 100 it becomes 100x200, so y = (100 - 200) / 2 = -50 and
  // equal parts are cut off above and below.
  EXPECT_NEAR(tall.y(), -side / 2, 1e-9);
}

TEST_F(AvatarTest, TheSameOrAnEmptyAddressKeepsThePictureShown) {
  const auto avatar = shown();
  avatar->addImg(server.url("/wide.png"));
  settle();
  const auto picture = avatar->picture();

  avatar->addImg(server.url("/wide.png"));
  // The very same bitmap object must remain, and with nothing pending the address was not asked
  // for again.
  EXPECT_EQ(avatar->picture(), picture);
  EXPECT_EQ(platform.harness.runtime().http().pending(), 0u);

  avatar->addImg("");
  EXPECT_EQ(avatar->picture(), picture);
  // The address is taken over even though the picture of the former one stays on show.
  EXPECT_EQ(avatar->avatarSrc, "");
}

TEST_F(AvatarTest, AFailedFetchLeavesTheIndicatorAndAnAnswerThatIsNoPictureIsDropped) {
  const auto failed = shown();
  failed->addImg(server.url("/missing"));
  settle();
  EXPECT_TRUE(failed->loadingIndicator()->visible());
  EXPECT_EQ(failed->picture(), nullptr);

  const auto text = shown();
  text->addImg(server.url("/text"));
  settle();
  // Here the request itself succeeds, so the indicator goes away although the text gives no
  // picture. The 404 above leaves it turning.
  EXPECT_FALSE(text->loadingIndicator()->visible());
  EXPECT_EQ(text->picture(), nullptr);
  // The whole map has to be empty, so this also relies on no entry being left over from another
  // test.
  EXPECT_TRUE(MainData::getInstance().saveAllImgObject().empty());
}

TEST_F(AvatarTest, OnlyTheLastAddressGivenIsShown) {
  const auto avatar = shown();
  avatar->addImg(server.url("/wide.png"));
  // The second address is given before any frame runs, while the first request is still open.
  avatar->addImg(server.url("/tall.png"));
  settle();
  ASSERT_NE(avatar->picture(), nullptr);
  // This is the height of the source, not of the scaled bitmap: 80 means the tall picture, and the
  // wide one would give 40.
  EXPECT_EQ(avatar->picture()->picture()->height(), 80);
  EXPECT_EQ(avatar->avatarSrc, server.url("/tall.png"));
}

}  // namespace
}  // namespace quintara::game::testing
