/*
 * Drives the social network extension through its call interface, against a local graph service
 * that answers profile requests and a harness that holds the loop, the stores and the sign-in
 * script. The calls build on one another: init, then login, then requestProfile, with logout
 * undoing the sign-in. Outcomes of sign-in, sign-out, profile requests and the invitation dialog
 * arrive after the call as "CODE|level" statuses. A test therefore runs a frame, or the loop until
 * a status is in, and then takes the statuses, which leaves the list empty for its next step.
 */
#include "extensions/SocialNetworkStandIn.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "extensions/InviteDialog.h"
#include "runtime/TextField.h"
#include "tests/extensions/ExtensionsHarness.h"
#include "tests/extensions/GraphServer.h"

namespace quintara::extensions {
namespace {

using nlohmann::json;
using testing::ExtensionsHarness;
using testing::GraphServer;

// A token with characters that must be encoded in a query, so a sloppy URL shows.
const std::string kToken = "dev-token+A/b=c&d";
// Kept as text: init refuses an appId given as a JSON number, as the bad-argument cases below
// show.
const std::string kAppId = "123456789012345";
const json kProfile = {{"id", "100000000000001"}, {"username", "ada"},
                       {"name", "Ada Lovelace"},  {"email", "ada@example.test"},
                       {"gender", "female"},      {"birthday", "12/10/1985"}};

// Leaves the other settings at their defaults; the extension's identifier is one of them, and the
// tests read it back to open the extension.
DesktopExtensionSettings settingsFor(const std::string& graphUrl, const std::string& token) {
  DesktopExtensionSettings settings;
  settings.socialNetwork.graphUrl = graphUrl;
  settings.socialNetwork.accessToken = token;
  return settings;
}

class SocialNetworkTest : public ::testing::Test {
 protected:
  // The graph service is seeded with kToken whatever token is passed in, so a different token
  // gives an extension whose account the service does not know. graph_ must be built first,
  // because its address goes into the settings of harness_.
  explicit SocialNetworkTest(std::string token = kToken)
      : graph_({{kToken, kProfile}}), harness_(settingsFor(graph_.base(), std::move(token))) {}

  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  std::shared_ptr<runtime::ExtensionContext> openSocial() {
    auto context = harness_.open(harness_.settings().socialNetwork.identifier);
    EXPECT_NE(context, nullptr);
    return context;
  }
  std::shared_ptr<runtime::ExtensionContext> initialised() {
    auto context = openSocial();
    context->call("init", {{"appId", kAppId}});
    return context;
  }
  static void login(runtime::ExtensionContext& context) {
    // The inner list becomes a JSON array, as its elements are plain strings, while the outer pair
    // becomes an object with one member. The outcome is not known on return; it takes a frame.
    context.call("login", {{"permissions", {"email", "publish_stream"}}});
  }
  // The profile of the one PROFILE report expected next.
  json nextProfile(runtime::ExtensionContext& context) {
    // Needs a signed-in context and no status left over from an earlier step: a leftover would
    // make the count differ from one and fail the check below.
    context.call("requestProfile");
    EXPECT_TRUE(harness_.runUntilStatuses(1));
    const auto statuses = harness_.takeStatuses();
    if (statuses.size() != 1 || statuses[0].rfind("PROFILE|", 0) != 0) {
      ADD_FAILURE() << "expected one PROFILE report, got " << ::testing::PrintToString(statuses);
      // The null value compares unequal to any profile, so the caller's own comparison fails too
      // instead of throwing on a parse.
      return nullptr;
    }
    return json::parse(statuses[0].substr(std::string("PROFILE|").size()));
  }

  // Declaration order is construction order: harness_ takes the address of graph_, and is
  // destroyed before it.
  GraphServer graph_;
  ExtensionsHarness harness_;
};

TEST_F(SocialNetworkTest, SignInOutcomesFollowTheScript) {
  const struct {
    const char* script;
    std::string report;  // code|level; LOGIN_ERROR's level is the network's message
    bool signedIn;
  } cases[] = {
      {"success", "LOGIN_SUCCESS|status", true},
      {"cancel", "LOGIN_CANCELLED|status", false},
      {"fail", "LOGIN_FAILED|error", false},
      {"error", "LOGIN_ERROR|", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto context = initialised();
    // Each round ends signed in, and init would restore that sign-in here. Logging out first gives
    // every case the same start, and the frame and the take throw away the report of the logout.
    context->call("logout");
    harness_.frame();
    harness_.takeStatuses();

    harness_.script().apply({{"social", c.script}});
    login(*context);
    EXPECT_TRUE(harness_.statuses().empty()) << "the outcome comes after the call";
    harness_.frame();
    const auto statuses = harness_.takeStatuses();
    ASSERT_EQ(statuses.size(), 1u);
    // The message after the bar is not fixed by the test, so the prefix is compared and the length
    // must exceed the 12 characters of "LOGIN_ERROR|", which means the message is not empty.
    if (c.report == "LOGIN_ERROR|") {
      EXPECT_EQ(statuses[0].rfind("LOGIN_ERROR|", 0), 0u) << statuses[0];
      EXPECT_GT(statuses[0].size(), c.report.size()) << "the error carries its message";
    } else {
      EXPECT_EQ(statuses[0], c.report);
    }
    EXPECT_EQ(context->call("isSessionValid"), c.signedIn);
    EXPECT_EQ(context->call("getAccessToken"), c.signedIn ? kToken : "");
    // The application id in the store is what marks a kept sign-in, so a refused one must leave no
    // trace there.
    EXPECT_EQ(harness_.stores().store(SocialSessionStore::STORE)->has(SocialSessionStore::APP_ID),
              c.signedIn);
    if (c.signedIn) {
      EXPECT_EQ(nextProfile(*context), kProfile);
    } else {
      // Without a session the request is refused by the call itself and not by a later
      // PROFILE_FAILED report.
      EXPECT_THROW(context->call("requestProfile"), runtime::ExtensionError);
    }

    // The scripted outcome was this sign-in's only: the next one succeeds.
    EXPECT_EQ(harness_.script().nextSignIn(), SignInOutcome::Success);
    login(*context);
    harness_.frame();
    EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"LOGIN_SUCCESS|status"});
  }
  // Over the four rounds just the successful one got as far as a profile request, hence one token.
  // It must arrive equal to kToken, with its +, /, = and & intact after the trip through the
  // query.
  EXPECT_EQ(graph_.tokens(), (std::vector<std::string>{kToken}));
}

TEST_F(SocialNetworkTest, AKeptSignInIsRestoredAtInitAndLogoutForgetsIt) {
  {
    const auto context = initialised();
    EXPECT_EQ(context->call("isSessionValid"), false);
    login(*context);
    harness_.frame();
    ASSERT_EQ(harness_.takeStatuses(), std::vector<std::string>{"LOGIN_SUCCESS|status"});
  }

  // The block above has let its context go before the restart, so what the next context knows can
  // only come from what was kept.
  harness_.restart();
  {
    const auto context = openSocial();
    EXPECT_EQ(context->call("isSessionValid"), false) << "nothing is held before init";
    EXPECT_EQ(context->call("getAccessToken"), "");
    context->call("init", {{"appId", kAppId}});
    EXPECT_EQ(context->call("isSessionValid"), true);
    EXPECT_EQ(context->call("getAccessToken"), kToken);
    EXPECT_EQ(nextProfile(*context), kProfile) << "no sign-in dialog needed";

    // A sign-in belongs to its application.
    const auto other = openSocial();
    // A second context with another appId finds no session, although the first one is signed in at
    // this moment.
    other->call("init", {{"appId", "999999999999999"}});
    EXPECT_EQ(other->call("isSessionValid"), false);

    context->call("logout");
    EXPECT_EQ(context->call("isSessionValid"), false);
    EXPECT_EQ(context->call("getAccessToken"), "");
    harness_.frame();
    // The logout is the one report since the profile was taken, so restoring a sign-in at init
    // sends no LOGIN_SUCCESS of its own.
    EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"LOGGED_OUT|status"});
  }

  harness_.restart();
  const auto context = initialised();
  EXPECT_EQ(context->call("isSessionValid"), false) << "the next init asks for a sign-in again";

  // The token went to the graph service only: not into the store, not into the logs.
  EXPECT_EQ(harness_.dir().read("socialSession.json").find(kToken), std::string::npos);
  EXPECT_EQ(harness_.debugText().find(kToken), std::string::npos);
}

TEST_F(SocialNetworkTest, AProfileAskedForBeforeTheSignOutIsNotDelivered) {
  const auto context = initialised();
  login(*context);
  harness_.frame();
  harness_.takeStatuses();

  // No frame is run between the request and the logout, so the request is still pending when the
  // sign-out comes.
  context->call("requestProfile");
  EXPECT_EQ(harness_.http().pending(), 1u);
  context->call("logout");
  EXPECT_EQ(harness_.http().pending(), 0u) << "the request is abandoned, so no answer can come";
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"LOGGED_OUT|status"});
}

TEST_F(SocialNetworkTest, TheScriptedPatchIsLaidOverTheDeliveredProfile) {
  const auto context = initialised();
  login(*context);
  harness_.frame();
  harness_.takeStatuses();

  // The patch works member by member: null removes username, a value replaces name, and the other
  // four members stay as the service sent them.
  harness_.script().apply({{"socialProfile", {{"username", nullptr}, {"name", "Grace Hopper"}}}});
  json expected = kProfile;
  expected.erase("username");
  expected["name"] = "Grace Hopper";
  EXPECT_EQ(nextProfile(*context), expected);

  // A null patch takes the earlier one away, so the service's profile comes through whole again.
  harness_.script().apply({{"socialProfile", nullptr}});
  EXPECT_EQ(nextProfile(*context), kProfile);
}

TEST_F(SocialNetworkTest, ProfileFailuresAreReportedWithTheirReason) {
  // A port that is bound but not listening refuses connections.
  const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(closed, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The address was zeroed, so its port is 0 and the system picks a free one; getsockname then
  // tells which. The socket stays open until the end of the test to keep that port from being
  // given to another listener.
  ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string refusing = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  const struct {
    const char* what;
    std::string graphUrl;
    std::string token;
    std::string reason;  // a part of the level
  } cases[] = {
      {"token the service refuses", graph_.base(), "not-a-seed-token", "HTTP 400"},
      {"answer that is no profile", graph_.base() + "/broken", kToken, "not a JSON object"},
      {"service that is not there", refusing, kToken, "cannot reach"},
      {"no graph address", "", kToken, "no graph address"},
  };
  // Address and token are fixed when a harness is built, so each case builds its own and leaves
  // the fixture's harness unused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExtensionsHarness harness(settingsFor(c.graphUrl, c.token));
    const auto context = harness.open(harness.settings().socialNetwork.identifier);
    context->call("init", {{"appId", kAppId}});
    login(*context);
    harness.frame();
    // Signing in succeeds even with a refused token or no address: neither is tried out before
    // requestProfile, which is where the failure shows.
    ASSERT_EQ(harness.takeStatuses(), std::vector<std::string>{"LOGIN_SUCCESS|status"});

    context->call("requestProfile");
    ASSERT_TRUE(harness.runUntilStatuses(1));
    const auto statuses = harness.takeStatuses();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].rfind("PROFILE_FAILED|", 0), 0u) << statuses[0];
    EXPECT_NE(statuses[0].find(c.reason), std::string::npos) << statuses[0];
    EXPECT_EQ(statuses[0].find(c.token), std::string::npos) << "the reason names no token";
  }
  ::close(closed);
}

class SocialNetworkWithoutAccountTest : public SocialNetworkTest {
 protected:
  // With an empty token there is no development account, although the graph service still runs.
  SocialNetworkWithoutAccountTest() : SocialNetworkTest("") {}
};

TEST_F(SocialNetworkWithoutAccountTest, ASignInWithoutADevelopmentAccountIsANetworkError) {
  const auto context = initialised();
  login(*context);
  harness_.frame();
  const auto statuses = harness_.takeStatuses();
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0].rfind("LOGIN_ERROR|", 0), 0u) << statuses[0];
  // The message names the setting to fill in, and the debug output must name it too.
  EXPECT_NE(statuses[0].find("socialNetwork.accessToken"), std::string::npos) << statuses[0];
  EXPECT_TRUE(harness_.debug().contains("socialNetwork.accessToken"));
  EXPECT_EQ(context->call("isSessionValid"), false);
}

TEST_F(SocialNetworkTest, CallsOutOfOrderOrWithBadArgumentsAreRefused) {
  // Stays without a successful init for the whole test: the three init calls made on it are all
  // refused.
  const auto fresh = openSocial();
  const struct {
    const char* function;
    json args;
    bool afterInit;
  } cases[] = {
      {"login", {{"permissions", {"email"}}}, false},
      {"requestProfile", nullptr, false},
      {"requestProfile", nullptr, true},  // not signed in
      {"init", nullptr, false},
      {"init", {{"appId", ""}}, false},
      {"init", {{"appId", 123456789012345}}, false},
      {"login", {{"permissions", "email"}}, true},
      {"login", {{"permissions", {"email", 3}}}, true},
      {"showInviteDialog", {{"text", "hi"}}, true},
      {"isSessionValid", {{"unexpected", 1}}, true},
  };
  // Initialised but not signed in, which is why requestProfile must still be refused on it.
  const auto initialisedContext = initialised();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " " + c.args.dump());
    auto& context = c.afterInit ? *initialisedContext : *fresh;
    EXPECT_THROW(context.call(c.function, c.args), runtime::ExtensionError);
  }
  // A refused call must not queue a report as well; a frame is run so that any such report would
  // show.
  harness_.frame();
  EXPECT_TRUE(harness_.takeStatuses().empty());
  EXPECT_EQ(initialisedContext->call("isSessionValid"), false);
}

TEST_F(SocialNetworkTest, TheInvitationDialogOpensOnTheStageAndReportsItsClosing) {
  const auto context = initialised();
  auto& stage = *harness_.stage().stage;
  const std::string message = "Hi! Please join me in Velmora Quintara!";
  context->call("showInviteDialog", {{"message", "an earlier invitation"}});
  context->call("showInviteDialog", {{"message", message}});
  harness_.frame();
  // Two dialogs were asked for but one closing is reported: that of the first, while the second
  // stays open.
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"INVITE_CLOSED|status"})
      << "a second dialog replaces the first";

  ASSERT_GT(stage.numChildren(), 0u);
  // The last child is drawn last and so lies above the others.
  const auto dialog = stage.childAt(stage.numChildren() - 1);
  ASSERT_EQ(dialog->name(), InviteDialog::NAME) << "the dialog is on top of the stage";
  EXPECT_EQ(stage.findPath("socialInviteDialog/panel/message")->className(), "TextField");
  EXPECT_EQ(std::static_pointer_cast<runtime::TextField>(
                stage.findPath("socialInviteDialog/panel/message"))
                ->text(),
            message);

  const auto button = stage.findPath("socialInviteDialog/panel/closeButton");
  ASSERT_NE(button, nullptr);
  const runtime::Rect area = button->bounds();
  // The tap goes to the middle of the button's bounds. It removes the dialog at once, while the
  // report waits for the next frame.
  harness_.stage().tap({area.x + area.width / 2, area.y + area.height / 2});
  EXPECT_EQ(stage.findPath("socialInviteDialog"), nullptr);
  EXPECT_TRUE(harness_.statuses().empty()) << "the report comes from the loop";
  harness_.frame();
  EXPECT_EQ(harness_.takeStatuses(), std::vector<std::string>{"INVITE_CLOSED|status"});
}

}  // namespace
}  // namespace quintara::extensions
