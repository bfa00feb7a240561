/*
 * Pins down how the settings of three desktop extensions come out of a parsed JSON document and a
 * fallback graph address. The first test reads an empty object and then a full one, covering the
 * defaults and the values that override them. The second feeds in documents with one bad value
 * each and checks that no settings come back and that the error text names the offending key.
 */
#include "extensions/DesktopExtensionSettings.h"

#include <gtest/gtest.h>

namespace quintara::extensions {
namespace {

using nlohmann::json;

TEST(DesktopExtensionSettings, DefaultsAndValuesFromTheSettingsFile) {
  std::string error;
  // An empty object is accepted, since a missing section takes its defaults. The second argument
  // becomes the graph address when the document gives none, with its closing slash cut off.
  const auto defaults =
      DesktopExtensionSettings::fromJson(json::object(), "http://127.0.0.1:8080/", error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->deviceUtility.identifier, "viv.izevovorovuvaz.DeviceUtils");
  EXPECT_EQ(defaults->socialNetwork.identifier, "viv.izevovorovuvaz.SocialNetwork");
  EXPECT_EQ(defaults->socialNetwork.graphUrl, "http://127.0.0.1:8080");
  EXPECT_EQ(defaults->socialNetwork.accessToken, "");
  EXPECT_EQ(defaults->billing.identifier, "viv.izevovorovuvaz.GoogleBilling");
  EXPECT_EQ(defaults->billing.privateKey, "");
  EXPECT_EQ(defaults->billing.packageName, "viv.izevovorovuvaz.quintara");

  // Both trailing slashes of graphUrl are removed, and the extra keys appId and anything do not
  // make the reading fail.
  const json document = {{"deviceUtility", {{"identifier", "viv.izevovorovuvaz.Utils2"}}},
                         {"socialNetwork",
                          {{"identifier", "viv.izevovorovuvaz.Social2"},
                           {"graphUrl", "https://graph.example.test//"},
                           {"accessToken", "tok"},
                           {"appId", "kept for the game"}}},
                         {"billing",
                          {{"identifier", "viv.izevovorovuvaz.Billing2"},
                           {"privateKey", std::string(64, 'A')},
                           {"packageName", "viv.izevovorovuvaz.test"},
                           {"anything", 1}}}};
  const auto read = DesktopExtensionSettings::fromJson(document, "http://127.0.0.1:8080", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->deviceUtility.identifier, "viv.izevovorovuvaz.Utils2");
  EXPECT_EQ(read->socialNetwork.identifier, "viv.izevovorovuvaz.Social2");
  EXPECT_EQ(read->socialNetwork.graphUrl, "https://graph.example.test");
  EXPECT_EQ(read->socialNetwork.accessToken, "tok");
  EXPECT_EQ(read->billing.identifier, "viv.izevovorovuvaz.Billing2");
  EXPECT_EQ(read->billing.privateKey, std::string(64, 'A'));
  EXPECT_EQ(read->billing.packageName, "viv.izevovorovuvaz.test");
}

TEST(DesktopExtensionSettings, BadValuesAreRefusedNamingTheKey) {
  const struct {
    json document;
    // Keys are searched with their quotes, so "billing" is not satisfied by a message about
    // "billing.identifier". Two cases set an identifier that another section has only by default:
    // such a clash is refused too, and the error names the section that was set. The privateKey
    // texts fail by one missing character, 63 instead of 64, or by the letter g, which is no
    // hexadecimal digit.
    const char* key;
  } cases[] = {
      {json::array(), "settings"},
      {{{"socialNetwork", 3}}, "\"socialNetwork\""},
      {{{"deviceUtility", {{"identifier", 7}}}}, "\"deviceUtility.identifier\""},
      {{{"deviceUtility", {{"identifier", ""}}}}, "\"deviceUtility.identifier\""},
      {{{"socialNetwork", {{"identifier", "viv izevovorovuvaz"}}}}, "\"socialNetwork.identifier\""},
      {{{"socialNetwork", {{"graphUrl", "ftp://graph"}}}}, "\"socialNetwork.graphUrl\""},
      {{{"socialNetwork", {{"graphUrl", "http://"}}}}, "\"socialNetwork.graphUrl\""},
      {{{"socialNetwork", {{"accessToken", 5}}}}, "\"socialNetwork.accessToken\""},
      {{{"socialNetwork", {{"identifier", "viv.izevovorovuvaz.DeviceUtils"}}}},
       "\"socialNetwork.identifier\""},
      {{{"billing", "on"}}, "\"billing\""},
      {{{"billing", {{"identifier", "viv.izevovorovuvaz.SocialNetwork"}}}},
       "\"billing.identifier\""},
      {{{"billing", {{"identifier", "viv/billing"}}}}, "\"billing.identifier\""},
      {{{"billing", {{"privateKey", std::string(63, 'a')}}}}, "\"billing.privateKey\""},
      {{{"billing", {{"privateKey", std::string(64, 'g')}}}}, "\"billing.privateKey\""},
      {{{"billing", {{"privateKey", 12}}}}, "\"billing.privateKey\""},
      {{{"billing", {{"packageName", ""}}}}, "\"billing.packageName\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document.dump());
    std::string error;
    EXPECT_FALSE(DesktopExtensionSettings::fromJson(c.document, "", error));
    EXPECT_NE(error.find(c.key), std::string::npos) << error;
    // A key is a secret: a refusal never repeats the value.
    EXPECT_EQ(error.find("aaaaaaaa"), std::string::npos) << error;
    // Eight letters in a row are enough to catch a message that quotes only part of the key.
    EXPECT_EQ(error.find("gggggggg"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace quintara::extensions
