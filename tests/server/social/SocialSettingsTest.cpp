#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/core/ServerConfig.h"
#include "server/social/SocialCommands.h"

namespace quintara::server {
namespace {

SocialSettings fromSettings(const nlohmann::json& json, std::uint16_t httpPort = 8123) {
  return SocialSettings::fromConfig(ServerConfig::fromJson(json, {}), httpPort);
}

TEST(SocialSettings, DefaultToThisServersOwnPicturesUnderBothLoopbackNames) {
  const SocialSettings settings = fromSettings(nlohmann::json::object());
  EXPECT_EQ(settings.giftChips, SocialSettings{}.giftChips);
  EXPECT_EQ(settings.receivedGiftChipsPerDay, 100000);
  EXPECT_EQ(settings.pictureServers,
            (std::vector<std::string>{"http://127.0.0.1:8123", "http://localhost:8123"}));
  EXPECT_EQ(fromSettings({{"host", "10.1.2.3"}}, 9000).pictureServers,
            std::vector<std::string>{"http://10.1.2.3:9000"});
}

TEST(SocialSettings, ReadTheSocialKeysAndTheConfiguredPictureServers) {
  const SocialSettings settings = fromSettings(
      {{"social", {{"giftChips", 777}, {"feedLimit", 20}, {"receivedGiftChipsPerDay", 0}}},
       {"pictureServers", {"http://pictures.example:80"}}});
  EXPECT_EQ(settings.giftChips, 777);
  EXPECT_EQ(settings.feedLimit, 20);
  EXPECT_EQ(settings.receivedGiftChipsPerDay, 0);
  EXPECT_EQ(settings.pictureServers, std::vector<std::string>{"http://pictures.example:80"});
}

TEST(SocialSettings, RefuseBadValues) {
  const nlohmann::json cases[] = {
      {{"social", 5}},
      {{"social", {{"giftChips", 0}}}},
      {{"social", {{"giftChips", "many"}}}},
      {{"social", {{"feedLimit", 100000}}}},
      {{"social", {{"receivedGiftChipsPerDay", -1}}}},
  };
  for (const auto& json : cases) {
    EXPECT_THROW(fromSettings(json), ConfigError) << json.dump();
  }
}

}  // namespace
}  // namespace quintara::server
