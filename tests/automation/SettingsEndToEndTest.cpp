// Built clients against the built reference server, through their automation ports: a guest's
// choice of ten rounds in the lobby's settings window survives a restart and auto-spin then makes
// exactly ten spins (as the server's books show); sound off in the machine's settings window
// silences the machine; log-out returns to the sign-in screen and a second sign-in gets in; a
// guest's new name and picture from the profile editor show in the lobby, in the settings window
// and in another player's view of the profile.

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcesses.h"
#include "runtime/Picture.h"

#ifdef QUINTARA_SERVER

namespace quintara::testing {
namespace {

// What the server recorded, read from its database while it runs.
class ServerBooks {
 public:
  explicit ServerBooks(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~ServerBooks() { sqlite3_close(db_); }
  ServerBooks(const ServerBooks&) = delete;
  ServerBooks& operator=(const ServerBooks&) = delete;

  // The first column of the first row, as text ("" when there is none).
  std::string value(const char* sql, std::int64_t userId) {
    sqlite3_stmt* statement = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
      return result;
    }
    sqlite3_bind_int64(statement, 1, userId);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      if (const unsigned char* text = sqlite3_column_text(statement, 0)) {
        result = reinterpret_cast<const char*>(text);
      }
    }
    sqlite3_finalize(statement);
    return result;
  }
  long long number(const char* sql, std::int64_t userId) {
    const std::string text = value(sql, userId);
    return text.empty() ? -1 : std::stoll(text);
  }

 private:
  sqlite3* db_ = nullptr;
};

// ----- pictures

runtime::Picture::Ptr loadPicture(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  std::string error;
  runtime::Picture::Ptr picture = runtime::Picture::decode(bytes, &error);
  EXPECT_NE(picture, nullptr) << file << ": " << error;
  return picture;
}

// The mean colours of a 6 x 6 grid over the middle 70 % of a region: clear of an avatar's frame,
// enough to tell the stock pictures apart at any size.
constexpr int kGrid = 6;
using Signature = std::array<double, kGrid * kGrid * 3>;

Signature signatureOf(const runtime::Picture& picture, double x, double y, double w, double h) {
  Signature s{};
  const double left = x + w * 0.15;
  const double top = y + h * 0.15;
  const double cellW = w * 0.7 / kGrid;
  const double cellH = h * 0.7 / kGrid;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      double sum[3] = {0, 0, 0};
      int count = 0;
      for (int py = static_cast<int>(top + gy * cellH);
           py < static_cast<int>(top + (gy + 1) * cellH); ++py) {
        for (int px = static_cast<int>(left + gx * cellW);
             px < static_cast<int>(left + (gx + 1) * cellW); ++px) {
          if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height()) {
            continue;
          }
          const std::uint32_t p = picture.pixel(px, py);
          sum[0] += (p >> 16) & 0xFF;
          sum[1] += (p >> 8) & 0xFF;
          sum[2] += p & 0xFF;
          ++count;
        }
      }
      for (int c = 0; c < 3; ++c) {
        s[static_cast<std::size_t>((gy * kGrid + gx) * 3 + c)] = count > 0 ? sum[c] / count : 0;
      }
    }
  }
  return s;
}

double distance(const Signature& a, const Signature& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    d += (a[i] - b[i]) * (a[i] - b[i]);
  }
  return std::sqrt(d);
}

// The stock picture (1 to 6) the avatar node shows in the screenshot, or 0 for none close.
int stockShown(const runtime::Picture& screen, const nlohmann::json& avatar,
               const std::vector<Signature>& stocks) {
  const Signature shown =
      signatureOf(screen, avatar["x"].get<double>(), avatar["y"].get<double>(),
                  avatar["width"].get<double>(), avatar["height"].get<double>());
  int best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < stocks.size(); ++i) {
    const double d = distance(shown, stocks[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i) + 1;
    }
  }
  // Scaled and framed, the same picture stays within a few levels per cell.
  return bestDistance < 30 * kGrid ? best : 0;
}

class SettingsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quintara-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    server_.emplace(dir_ / "server", 1);
  }
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  static std::string label(Player& player, const std::string& name, const std::string& under) {
    const auto found = player.findAll(name, under);
    return found.empty() ? std::string() : found[0].value("label", "");
  }
  static nlohmann::json only(Player& player, const std::string& name, const std::string& under) {
    const auto found = player.findVisible(name, under);
    EXPECT_EQ(found.size(), 1u) << name << " under " << under;
    return found.empty() ? nlohmann::json() : found[0];
  }
  // Taps the slider's tick for `value` (the ticks are hidden snap positions, but keep their
  // place).
  static void tapTick(Player& player, const nlohmann::json& slider, int value) {
    const auto ticks = player.findAll("tick" + std::to_string(value), slider["path"]);
    ASSERT_EQ(ticks.size(), 1u);
    player.tapAt(ticks[0]["x"].get<double>() + ticks[0]["width"].get<double>() / 2,
                 ticks[0]["y"].get<double>() + ticks[0]["height"].get<double>() / 2);
  }
  // The machine of the Commoner tier, ready to spin once its information has come.
  static void enterMachine(Player& player) {
    player.tapVisible("commonerSlot");
    ASSERT_TRUE(player.waitFor("spin", "enabled").is_object());
    for (int step = 0; step < 100 && player.hub()["currentBet"].get<int>() == 0; ++step) {
      player.advance(100);
    }
    ASSERT_GT(player.hub()["currentBet"].get<int>(), 0) << "no machine information";
  }
  nlohmann::json screenshotPicture(Player& player, const std::string& name) {
    const std::filesystem::path file = dir_ / (name + ".png");
    player.rpc().result("screenshot", {{"path", file.string()}});
    picture_ = loadPicture(file);
    return nlohmann::json();
  }

  std::filesystem::path dir_;
  std::optional<ReferenceServer> server_;
  runtime::Picture::Ptr picture_;
};

TEST_F(SettingsEndToEnd, TenRoundsChosenInTheLobbySurviveARestartAndAutoSpinMakesExactlyTen) {
  ASSERT_TRUE(server_->ready()) << server_->errors();
  {
    Player guest(dir_ / "guest", *server_, 1);
    ASSERT_TRUE(guest.ready());
    guest.signInAsGuest();
    guest.tapVisible("settingButton");
    const auto window = guest.waitVisible("zSettingWindow");
    ASSERT_TRUE(window.is_object());
    tapTick(guest, only(guest, "roundSpinSlider", window["path"]), 10);
    EXPECT_EQ(label(guest, "checkRoundChooseIcon", window["path"]), "choose");
    const auto stored = guest.rpc().result("store", {{"name", "settingInfo"}});
    EXPECT_EQ(stored.value("autoSpinMode", ""), "spinXRound");
    EXPECT_EQ(stored.value("autoSpinRoundValue", 0), 10);
    EXPECT_EQ(guest.quit(), 0);
  }

  Player again(dir_ / "guest", *server_, 1);
  ASSERT_TRUE(again.ready());
  EXPECT_EQ(again.hub()["autoSpinMode"], "spinXRound") << "read from the store at start-up";
  EXPECT_EQ(again.hub()["autoSpinRoundValue"], 10);
  again.signInAsGuest();
  const std::int64_t userId = std::stoll(again.uId());
  enterMachine(again);
  ServerBooks books(server_->dataDir() / "quintara.db");
  const char* paidSpins = "SELECT COUNT(*) FROM ledger WHERE user_id = ? AND reason = 'spin.bet'";
  ASSERT_EQ(books.number(paidSpins, userId), 0);

  again.tapVisible("autoSpin");
  again.advance(100);
  ASSERT_TRUE(again.hub()["isAutoSpin"].get<bool>());
  for (int second = 0; second < 300 && again.hub()["isAutoSpin"].get<bool>(); ++second) {
    again.advance(1000);
  }
  const auto hub = again.hub();
  EXPECT_FALSE(hub["isAutoSpin"].get<bool>()) << "auto-spin ended by itself";
  EXPECT_EQ(hub["countSpinRound"], 0);
  // Nothing more comes, however long the machine stands.
  again.advance(20000);
  EXPECT_EQ(books.number(paidSpins, userId), 10);
  // So every spin request was one of those: none was a free spin or came with a bonus game.
  EXPECT_EQ(books.number("SELECT COUNT(*) FROM bonus_games WHERE user_id = ?", userId), 0);
  EXPECT_EQ(
      books.number("SELECT free_spins FROM user_slots WHERE user_id = ? AND slots_id = 1", userId),
      0);
  EXPECT_TRUE(again.waitFor("spin", "enabled").is_object());
}

TEST_F(SettingsEndToEnd, SoundOffInTheMachinesSettingsWindowSilencesTheSpins) {
  ASSERT_TRUE(server_->ready()) << server_->errors();
  Player guest(dir_ / "guest", *server_, 1);
  ASSERT_TRUE(guest.ready());
  guest.signInAsGuest();
  enterMachine(guest);

  // One spin with the sound on, one with it off, each from the spin button to idle.
  const auto spinOnce = [&] {
    const std::size_t since = guest.rpc().result("sounds").size();
    guest.tapVisible("spin");
    guest.advance(100);
    EXPECT_TRUE(guest.waitFor("spin", "enabled").is_object());
    guest.advance(3000);
    return guest.rpc().result("sounds", {{"since", since}});
  };
  const auto count = [](const nlohmann::json& starts, const char* id, bool audible) {
    int n = 0;
    for (const auto& start : starts) {
      n += start["id"] == id && (start["volume"].get<double>() > 0) == audible ? 1 : 0;
    }
    return n;
  };
  const auto heard = spinOnce();
  EXPECT_EQ(count(heard, "spinSound", true), 1);
  EXPECT_EQ(count(heard, "stopLineSound", true), 5);

  guest.tapVisible("settingButton");
  const auto window = guest.waitVisible("zSettingWindow");
  ASSERT_TRUE(window.is_object());
  guest.tap(only(guest, "soundButton", window["path"]));
  EXPECT_EQ(label(guest, "soundButton", window["path"]), "off");
  EXPECT_EQ(guest.rpc().result("store", {{"name", "settingInfo"}}).value("isSoundOn", true), false);
  guest.tap(only(guest, "backButton", window["path"]));
  guest.waitGone("zSettingWindow");

  const auto silent = spinOnce();
  EXPECT_EQ(count(silent, "spinSound", false), 1) << silent;
  EXPECT_EQ(count(silent, "stopLineSound", false), 5) << silent;
  for (const auto& start : silent) {
    EXPECT_EQ(start["volume"], 0.0) << "heard while the sound is off: " << start;
  }
}

TEST_F(SettingsEndToEnd, LogOutReturnsToTheSignInScreenAndASecondSignInGetsIn) {
  ASSERT_TRUE(server_->ready()) << server_->errors();
  Player guest(dir_ / "guest", *server_, 1);
  ASSERT_TRUE(guest.ready());
  guest.signInAsGuest();
  const std::string uId = guest.uId();
  enterMachine(guest);
  guest.tapVisible("settingButton");
  const auto window = guest.waitVisible("zSettingWindow");
  ASSERT_TRUE(window.is_object());
  guest.tap(only(guest, "logOutButton", window["path"]));
  guest.waitGone("zSettingWindow");
  ASSERT_TRUE(guest.waitVisible("loginGuestButton").is_object());
  EXPECT_TRUE(guest.findVisible("zLobbyScreen", "/").empty());
  EXPECT_TRUE(guest.findVisible("playingScreen", "/").empty());
  EXPECT_TRUE(guest.findVisible("_AlertWindow", "/").empty())
      << "a log-out is not a lost connection";

  guest.signInAsGuest();
  EXPECT_EQ(guest.uId(), uId) << "the same guest";
  enterMachine(guest);
  const double before = guest.chips();
  guest.tapVisible("spin");
  guest.advance(100);
  EXPECT_TRUE(guest.waitFor("spin", "enabled").is_object());
  EXPECT_NE(guest.chips(), before) << "the server answers the new session's spin";
  EXPECT_TRUE(guest.findVisible("_AlertWindow", "/").empty());
}

TEST_F(SettingsEndToEnd, ANewNameAndPictureShowInTheLobbyTheSettingsWindowAndToAnotherPlayer) {
  ASSERT_TRUE(server_->ready()) << server_->errors();
  std::vector<Signature> stocks;
  for (int n = 1; n <= 6; ++n) {
    const auto stock =
        loadPicture(server_->dataDir() / "avatars" / ("ava" + std::to_string(n) + ".jpg"));
    ASSERT_NE(stock, nullptr);
    stocks.push_back(signatureOf(*stock, 0, 0, stock->width(), stock->height()));
  }
  Player a(dir_ / "a", *server_, 1);
  Player b(dir_ / "b", *server_, 2);
  ASSERT_TRUE(a.ready() && b.ready());
  a.signInAsGuest();
  b.signInAsGuest();
  const std::int64_t aId = std::stoll(a.uId());

  // A chooses the third picture offered and a new name.
  a.tapVisible("settingButton");
  const auto window = a.waitVisible("zSettingWindow");
  ASSERT_TRUE(window.is_object());
  a.tap(only(a, "editButton", window["path"]));
  const auto editor = a.waitVisible("zEditProfileWindow");
  ASSERT_TRUE(editor.is_object());
  a.advance(500);
  const auto choices = a.findVisible("zAvatarDefault", editor["path"]);
  ASSERT_GE(choices.size(), 3u);
  a.tap(choices[2]);
  a.rpc().result("setText", {{"path", only(a, "displayNameTxt", editor["path"])["path"]},
                             {"text", "Lucky Ann"}});
  a.tap(only(a, "okButton", editor["path"]));
  a.waitGone("zEditProfileWindow");

  ServerBooks books(server_->dataDir() / "quintara.db");
  ASSERT_TRUE(a.waitFor("logOutDes", "text", window["path"], "Lucky Ann").is_object());
  EXPECT_EQ(books.value("SELECT display_name FROM accounts WHERE id = ?", aId), "Lucky Ann");
  std::smatch chosen;
  const std::string avatar = books.value("SELECT avatar FROM accounts WHERE id = ?", aId);
  ASSERT_TRUE(std::regex_search(avatar, chosen, std::regex(R"(/ava(\d)\.jpg$)"))) << avatar;
  const int stock = std::stoi(chosen[1].str());
  a.advance(500);

  // The settings window and, once it is closed, the lobby.
  screenshotPicture(a, "settings");
  EXPECT_EQ(stockShown(*picture_, only(a, "avatar", window["path"]), stocks), stock);
  a.tap(only(a, "backButton", window["path"]));
  a.waitGone("zSettingWindow");
  EXPECT_TRUE(a.waitFor("userName", "text", {}, "Lucky Ann").is_object());
  screenshotPicture(a, "lobby");
  const auto lobby = a.waitVisible("zLobbyScreen");
  EXPECT_EQ(stockShown(*picture_, only(a, "avatar", lobby["path"]), stocks), stock);

  // A's first play is announced to B, who opens A's profile from the feed.
  a.tapVisible("commonerSlot");
  a.tapVisible("back");
  b.tapVisible("friendsButton");
  ASSERT_TRUE(b.waitVisible("zFriendFeedRow").is_object()) << b.errors();
  const auto firstPlay = b.feedRowsSaying("played the first time.");
  ASSERT_EQ(firstPlay.size(), 1u);
  EXPECT_EQ(b.feedRowsSaying("Lucky Ann").size(), 1u);
  b.tapVisible("avatar", firstPlay[0]["path"]);
  const auto profile = b.waitVisible("zUserProfileWindow");
  ASSERT_TRUE(profile.is_object());
  EXPECT_TRUE(b.waitFor("displayNameTxt", "text", profile["path"], "Lucky Ann").is_object());
  b.advance(1000);
  screenshotPicture(b, "profile");
  EXPECT_EQ(stockShown(*picture_, only(b, "avatar", profile["path"]), stocks), stock);
}

}  // namespace
}  // namespace quintara::testing

#endif
