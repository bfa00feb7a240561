// What the app hands the game: settings-file keys over the command line's addresses, refusals
// naming the key, and the `hub` snapshot's fields.
#include "app/GameSetup.h"

#include <gtest/gtest.h>

#include "app/GameMethods.h"
#include "game/model/MainData.h"

namespace quintara::app {
namespace {

// Builds options the way the tests need them: the document goes through ClientSettings::fromJson
// and only the HTTP base is added, so the server address stays at its default. The parse result is
// dereferenced unchecked, so a document passed here must be one that fromJson accepts. The refusal
// cases below rely on this too, because their bad values have to get through to GameSetup::from.
AppOptions optionsWith(const nlohmann::json& document, std::string httpBase = {}) {
  AppOptions options;
  std::string error;
  options.settings = *ClientSettings::fromJson(document, error);
  options.runtime.httpBase = std::move(httpBase);
  return options;
}

TEST(GameSetup, WithoutSettingsTheDefaultsFollowTheHttpBaseAndTheServerAddress) {
  AppOptions options = optionsWith(nlohmann::json::object(), "http://127.0.0.1:45855");
  options.server = ServerAddress{"127.0.0.1", 40711};
  std::string error;
  const auto setup = GameSetup::from(options, error);
  // A failed assert ends the test here, before the empty result would be dereferenced, and prints
  // the refusal.
  ASSERT_TRUE(setup) << error;
  EXPECT_EQ(setup->game.gameHost, "127.0.0.1");
  EXPECT_EQ(setup->game.gamePort, 40711);
  EXPECT_EQ(setup->game.policyBase, "http://127.0.0.1:45855");
  EXPECT_EQ(setup->game.communityPage, "http://127.0.0.1:45855/VelmoraQuintara");
  EXPECT_EQ(setup->game.graphHost, "127.0.0.1:45855");
  EXPECT_EQ(setup->game.pictureServer, "http://127.0.0.1:45855");
  EXPECT_EQ(setup->game.purchaseService, "http://127.0.0.1:45855");
  EXPECT_EQ(setup->game.socialNetworkExtension, "viv.izevovorovuvaz.SocialNetwork");
  EXPECT_EQ(setup->game.deviceUtilityExtension, "viv.izevovorovuvaz.DeviceUtils");
  EXPECT_EQ(setup->game.answerTimeoutSeconds, 30);
  EXPECT_EQ(setup->game.billingExtension, "viv.izevovorovuvaz.GoogleBilling");
  EXPECT_TRUE(setup->game.buttonClicks);
  EXPECT_TRUE(setup->game.livingLobby);

  // Neither a server address nor an HTTP base is given. This must still be a valid setup rather
  // than a refusal, with the game host left unset and the policy base empty.
  const auto bare = GameSetup::from(optionsWith(nlohmann::json::object()), error);
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->game.gameHost);
  EXPECT_EQ(bare->game.policyBase, "") << "no policy file without an HTTP base";
}

TEST(GameSetup, TheSettingsFileNamesEveryHost) {
  std::string error;
  const auto setup = GameSetup::from(
      optionsWith({{"game",
                    {{"policyBase", "http://policy.example.test/"},
                     {"communityPage", "https://m.social.example.test/VelmoraQuintara"},
                     {"pictureServer", "https://pictures.example.test/"},
                     {"socialAppId", "123456789012345"},
                     {"graphHost", "graph.example.test:8443"},
                     {"answerTimeoutSeconds", 45},
                     {"buttonClicks", false},
                     {"livingLobby", false},
                     {"purchaseService", "https://purchases.example.test/"}}},
                   {"socialNetwork", {{"identifier", "viv.izevovorovuvaz.Social2"}}},
                   {"billing", {{"identifier", "viv.izevovorovuvaz.Billing2"}}}},
                  "http://127.0.0.1:8080"),
      error);
  ASSERT_TRUE(setup);
  // The trailing slash of the configured base is dropped, so a path starting with a slash can be
  // appended without doubling it. The picture server and purchase service follow the same rule.
  EXPECT_EQ(setup->game.policyBase, "http://policy.example.test");
  EXPECT_EQ(setup->game.communityPage, "https://m.social.example.test/VelmoraQuintara");
  EXPECT_EQ(setup->game.socialAppId, "123456789012345");
  EXPECT_EQ(setup->game.graphHost, "graph.example.test:8443");
  EXPECT_EQ(setup->game.pictureServer, "https://pictures.example.test");
  EXPECT_EQ(setup->game.answerTimeoutSeconds, 45);
  EXPECT_FALSE(setup->game.buttonClicks);
  EXPECT_FALSE(setup->game.livingLobby);
  EXPECT_EQ(setup->game.socialNetworkExtension, "viv.izevovorovuvaz.Social2");
  // One identifier key feeds two places, the name the game calls and the extension's own settings.
  // The two must agree, or the game would call an extension under a name it does not have. Billing
  // is checked in the same way.
  EXPECT_EQ(setup->extensions.socialNetwork.identifier, "viv.izevovorovuvaz.Social2");
  EXPECT_EQ(setup->game.purchaseService, "https://purchases.example.test");
  EXPECT_EQ(setup->game.billingExtension, "viv.izevovorovuvaz.Billing2");
  EXPECT_EQ(setup->extensions.billing.identifier, "viv.izevovorovuvaz.Billing2");
}

TEST(GameSetup, RefusesValuesItCannotUseNamingTheKey) {
  // Each pair holds a document and the text its refusal must contain. The JSON library reads a
  // braced list as an object only when every element is a pair starting with a string, so the
  // nesting of the braces matters when a case is added.
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {{{"game", {{"socialAppId", "12345"}}}}, "game.socialAppId"},
      {{{"game", {{"policyBase", "ftp://x"}}}}, "game.policyBase"},
      {{{"game", {{"communityPage", 7}}}}, "game.communityPage"},
      {{{"game", {{"pictureServer", "pictures.example.test"}}}}, "game.pictureServer"},
      {{{"game", {{"graphHost", "graph host/with path"}}}}, "game.graphHost"},
      // Shorter than 20 s would cut a slow network.
      {{{"game", {{"answerTimeoutSeconds", 19}}}}, "game.answerTimeoutSeconds"},
      {{{"game", {{"answerTimeoutSeconds", 30.5}}}}, "game.answerTimeoutSeconds"},
      {{{"game", {{"answerTimeoutSeconds", "30"}}}}, "game.answerTimeoutSeconds"},
      {{{"game", "everything"}}, "game must be an object"},
      {{{"game", {{"buttonClicks", "yes"}}}}, "game.buttonClicks"},
      {{{"game", {{"livingLobby", 1}}}}, "game.livingLobby"},
      {{{"deviceUtility", {{"identifier", "com.other.DeviceUtils"}}}}, "viv.izevovorovuvaz."},
      {{{"billing", {{"identifier", "com.android.vending.billing"}}}}, "viv.izevovorovuvaz."},
      {{{"game", {{"purchaseService", "purchases.example.test"}}}}, "game.purchaseService"},
  };
  for (const auto& [document, named] : cases) {
    // The error is fresh for each case, so a message left by an earlier refusal cannot satisfy the
    // search. The checks are expectations rather than asserts, so one failing case does not hide
    // the rest.
    std::string error;
    EXPECT_FALSE(GameSetup::from(optionsWith(document), error)) << document;
    EXPECT_NE(error.find(named), std::string::npos) << error;
  }
}

TEST(GameMethods, TheHubSnapshotHasEveryFieldOfTheContract) {
  // The hub is a process-wide singleton, so the values written here stay set for whatever test
  // runs later in the same process.
  game::MainData& hub = game::MainData::getInstance();
  hub.slotsId = 2;
  hub.stageRatio = 1.125;
  hub.myInfo()->chips = 100000;
  const nlohmann::json snapshot = hubSnapshot(hub);
  for (const char* field :
       {"slotsId", "currentBet", "isAutoSpin", "isFreeSpin", "autoSpinMode", "autoSpinRoundValue",
        "autoSpinLoseValue", "countSpinRound", "countSpinLose", "countFreeSpin", "countWinChips",
        "chips", "displayName", "uId", "stageRatio", "deltaWidth", "realStageWidth",
        "realStageHeight"}) {
    EXPECT_TRUE(snapshot.contains(field)) << field;
  }
  // The loop proves that the 18 names are present, and the size proves that nothing else is. A new
  // snapshot field therefore needs both its name in the list and a higher count.
  EXPECT_EQ(snapshot.size(), 18u);
  EXPECT_EQ(snapshot["slotsId"], 2);
  EXPECT_EQ(snapshot["chips"], 100000);
  // 1.125 is exactly representable in binary, so comparing with plain equality is sound.
  EXPECT_EQ(snapshot["stageRatio"], 1.125);
  EXPECT_EQ(snapshot["autoSpinMode"], "spinUntilStop");
  // The key is present with a null value, which contains() accepts above, so readers can tell "no
  // user yet" from a missing field.
  EXPECT_TRUE(snapshot["uId"].is_null()) << "not signed in yet";
}

}  // namespace
}  // namespace quintara::app
