// The embedded server configuration and the reader's refusals.
#include "game/model/ServerConfigXml.h"

#include <gtest/gtest.h>

namespace quintara::game {
namespace {

TEST(ServerConfigXml, TheEmbeddedDocumentReachesTheLocalReferenceServer) {
  std::string error;
  const auto config = ServerConfigXml::parse(ServerConfigXml::embedded(), &error);
  // Ends the test on a failed parse, since the lines below dereference the result, and prints the
  // reader's message.
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->ip, "127.0.0.1");
  EXPECT_EQ(config->port, 8103);
  EXPECT_EQ(config->zone, "QXZone");
  EXPECT_FALSE(config->debug);
  EXPECT_EQ(config->httpPort, 8080);
}

// The root is settings here and config elsewhere, and the error argument may be left out.
TEST(ServerConfigXml, AnyRootNameAndMissingElementsKeepTheDefaults) {
  const auto config = ServerConfigXml::parse("<settings><ip>game.example.test</ip></settings>");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->ip, "game.example.test");
  EXPECT_EQ(config->port, 8103);
  EXPECT_EQ(config->zone, "QXZone");
}

// In order: an unclosed root, port 0, text after the digits, a port above 65535, a debug value of
// yes, and an empty document.
TEST(ServerConfigXml, RefusesDocumentsItCannotUse) {
  for (const char* xml :
       {"<config><ip>127.0.0.1</ip>", "<config><port>0</port></config>",
        "<config><port>8103x</port></config>", "<config><httpPort>70000</httpPort></config>",
        "<config><debug>yes</debug></config>", ""}) {
    // New for each document, so a message left by an earlier one cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(ServerConfigXml::parse(xml, &error)) << xml;
    EXPECT_NE(error.find("server configuration"), std::string::npos) << xml;
  }
}

}  // namespace
}  // namespace quintara::game
