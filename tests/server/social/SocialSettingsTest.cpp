#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/core/ServerConfig.h"
#include "server/social/SocialCommands.h"
#include "server/social/StoreCatalogue.h"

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

TEST(StoreCatalogueSettings, AreReadInOrderWithTheirDefaults) {
  EXPECT_FALSE(StoreCatalogue::fromSettings(nlohmann::json::object())) << "the schema's stay";
  const auto catalogue = StoreCatalogue::fromSettings(
      {{"store",
        {{"products",
          {{{"pId", "qx.a"}, {"pName", "A"}, {"cPrice", 0.99}, {"chips", 50000}},
           {{"pId", "qx.b"},
            {"pName", "B"},
            {"picList", "chips2"},
            {"cPrice", 5},
            {"cSymbol", "E"},
            {"cCode", "EUR"},
            {"chips", 300000}}}}}}});
  ASSERT_TRUE(catalogue);
  const std::vector<Product>& products = *catalogue;
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].id, "qx.a");
  EXPECT_EQ(products[0].symbol, "$");
  EXPECT_EQ(products[0].currency, "USD");
  EXPECT_EQ(products[0].picList, "");
  EXPECT_EQ(products[0].chips, 50000);
  EXPECT_EQ(products[1].price, 5);
  EXPECT_EQ(products[1].symbol, "E");
  EXPECT_EQ(products[1].picList, "chips2");
}

TEST(StoreCatalogueSettings, RefuseBadValuesNamingTheEntryAndTheKey) {
  const nlohmann::json good = {{"pId", "qx.a"}, {"pName", "A"}, {"cPrice", 1}, {"chips", 5}};
  const auto with = [&](const char* key, const nlohmann::json& value) {
    nlohmann::json entry = good;
    entry[key] = value;
    return nlohmann::json{{"store", {{"products", {good, entry}}}}};
  };
  const struct {
    nlohmann::json settings;
    const char* named;
  } cases[] = {
      {{{"store", 1}}, "\"store\""},
      {{{"store", {{"products", nlohmann::json::array()}}}}, "\"store\""},
      {{{"store", {{"products", {1}}}}}, "[0]"},
      {with("pId", ""), "[1]: \"pId\""},
      {with("pName", 3), "[1]: \"pName\""},
      {with("cPrice", 0), "[1]: \"cPrice\""},
      {with("cPrice", "1.99"), "[1]: \"cPrice\""},
      {with("chips", -5), "[1]: \"chips\""},
      {with("chips", 1.5), "[1]: \"chips\""},
      {with("cSymbol", nullptr), "[1]: \"cSymbol\""},
      {{{"store", {{"products", {good, good}}}}}, "sold twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings.dump());
    try {
      StoreCatalogue::fromSettings(c.settings);
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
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
