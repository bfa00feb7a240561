/*
 * Runs the sign-in as a chain of calls and later status reports: init() opens the extension
 * through context() and asks for a login or a profile, onStatus() receives the answers, and
 * onProfile() turns the profile text into a record for MainData. Sign-in errors handled here go to
 * fail(), whereas logout, the invitation and the token lookup only write theirs to the debug
 * output. The methods share opened_, which holds the extension and its subscription, and
 * settings_, whose identifier decides what context() opens.
 */
#include "game/getFacebookInfo/android/AndroidSocialManager.h"

#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

std::string text(const nlohmann::json& profile, const char* key) {
  const auto it = profile.find(key);
  return it != profile.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The id goes into picture addresses, so it may only be a plain name.
bool isPlainId(const std::string& id) {
  if (id.empty() || id.size() > 64) {
    return false;
  }
  for (const char c : id) {
    // Explicit ASCII ranges keep the test independent of the locale. "ann.7" passes, while "a/b"
    // fails at the slash, and so do "a?b" and letters outside ASCII.
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) {
      return false;
    }
  }
  return true;
}

}  // namespace

AndroidSocialManager& AndroidSocialManager::getInstance() {
  static AndroidSocialManager instance;
  return instance;
}

void AndroidSocialManager::configure(Settings settings) {
  // Only a new identifier drops the opened extension. A changed appId or graphHost is read from
  // settings_ at its next use, so it needs no reopening.
  if (settings.identifier != settings_.identifier) {
    opened_.reset();
  }
  settings_ = std::move(settings);
}

std::shared_ptr<runtime::ExtensionContext> AndroidSocialManager::context() {
  if (const auto opened = opened_.get()) {
    return opened->context;
  }
  runtime::Runtime& runtime = runtime::Runtime::current();
  auto extension = runtime.extensions().open(settings_.identifier);
  // Nothing is stored on failure, so the next call tries to open the extension again.
  if (!extension) {
    return nullptr;
  }
  // Context and subscription sit in one object so that resetting opened_ lets go of both together.
  auto opened = std::make_shared<Opened>();
  opened->context = extension;
  // Capturing this is sound because the only instance is a function-local static. An event that is
  // not a StatusEvent gives null from as() and is ignored.
  opened->status = extension->subscribe(runtime::StatusEvent::STATUS, [this](runtime::Event& e) {
    if (const auto* status = e.as<runtime::StatusEvent>()) {
      onStatus(status->code(), status->level());
    }
  });
  opened_.reset(std::move(opened), runtime.stage().lifeToken());
  return extension;
}

void AndroidSocialManager::init() {
  const auto extension = context();
  if (!extension) {
    fail("the social network " + settings_.identifier + " is not available on this platform");
    return;
  }
  try {
    extension->call("init", {{"appId", settings_.appId}});
    // A kept session skips the login and asks for the profile directly. Otherwise the profile
    // request waits for LOGIN_SUCCESS to reach onStatus().
    if (extension->call("isSessionValid") == true) {
      requestProfile(*extension);
    } else {
      extension->call("login",
                      {{"permissions", nlohmann::json::array({"email", "publish_stream"})}});
    }
  } catch (const std::exception& e) {
    fail(e.what());
  }
}

void AndroidSocialManager::requestProfile(runtime::ExtensionContext& extension) {
  extension.call("requestProfile");
}

// What level holds depends on the code: the profile's JSON text for PROFILE, the reason for
// PROFILE_FAILED. It is not read for the login codes.
void AndroidSocialManager::onStatus(const std::string& code, const std::string& level) {
  if (code == LOGIN_SUCCESS) {
    // A report can arrive after init() has returned, outside its try block, so errors from this
    // request are caught here.
    try {
      if (const auto extension = context()) {
        requestProfile(*extension);
      }
    } catch (const std::exception& e) {
      fail(e.what());
    }
  } else if (code == LOGIN_CANCELLED || code == LOGIN_FAILED || code == LOGIN_ERROR) {
    fail("sign-in " + code);
  } else if (code == PROFILE) {
    onProfile(level);
  } else if (code == PROFILE_FAILED) {
    fail("profile: " + level);
  }
  // LOGGED_OUT and the dialog's reports need nothing.
}

void AndroidSocialManager::onProfile(const std::string& profileText) {
  // With the last argument false, malformed text gives a discarded value instead of an exception.
  // That value is not an object, so toFacebookData() returns none and the sign-in ends in fail().
  const nlohmann::json profile = nlohmann::json::parse(profileText, nullptr, false);
  auto record = toFacebookData(profile, settings_.graphHost);
  if (!record) {
    fail("the profile has no usable id");
    return;
  }
  MainData::getInstance().setFacebookData(std::make_shared<FacebookData>(std::move(*record)));
}

void AndroidSocialManager::logout() {
  // Errors are only logged: fail() would also disconnect and close the windows.
  try {
    if (const auto extension = context()) {
      extension->call("logout");
    }
  } catch (const std::exception& e) {
    runtime::Runtime::current().debug().write(std::string("social network: ") + e.what());
  }
}

void AndroidSocialManager::showInviteFriendPopup() {
  try {
    if (const auto extension = context()) {
      extension->call("showInviteDialog", {{"message", INVITE_MESSAGE}});
    }
  } catch (const std::exception& e) {
    runtime::Runtime::current().debug().write(std::string("social network: ") + e.what());
  }
}

std::string AndroidSocialManager::accessToken() {
  try {
    if (const auto extension = context()) {
      const nlohmann::json token = extension->call("getAccessToken");
      if (token.is_string()) {
        return token.get<std::string>();
      }
    }
  } catch (const std::exception& e) {
    runtime::Runtime::current().debug().write(std::string("social network: ") + e.what());
  }
  return {};
}

std::optional<FacebookData> AndroidSocialManager::toFacebookData(const nlohmann::json& profile,
                                                                 const std::string& graphHost) {
  // A missing or non-text id reads as "" and isPlainId() rejects it: {"id": "42"} gives a record,
  // {"id": 42} gives none.
  if (!profile.is_object() || !isPlainId(text(profile, "id"))) {
    return std::nullopt;
  }
  FacebookData data;
  data.uid = text(profile, "id");
  data.username = text(profile, "username");
  data.name = text(profile, "name");
  data.email = text(profile, "email");
  data.gender = text(profile, "gender");
  data.birthday = text(profile, "birthday");
  // The shared part ends in "type=", so uid "ann.7" yields an avatar ending in
  // "/ann.7/picture?type=square".
  const std::string picture = "http://" + graphHost + "/" + data.uid + "/picture?type=";
  data.avatar = picture + "square";
  data.avatarNormal = picture + "normal";
  data.avatarLarge = picture + "large";
  return data;
}

void AndroidSocialManager::fail(const std::string& reason) {
  runtime::Runtime::current().debug().write("social sign-in failed: " + reason);
  // The sign-in goes no further: the connection made for it is closed quietly (the next try
  // makes a new one, and the server would drop an idle one as a lost connection), and the
  // loading window opened for it goes, so that the sign-in buttons work once the alert is read.
  MainCommand::getInstance().clientToServerCommand.disconnect();
  // Must come before the alert is opened, or the alert would be closed with the other windows.
  WindowLayer::getInstance()->closeAllWindow();
  WindowLayer::getInstance()->openAlertWindow(std::string(LOGIN_FAIL));
}

}  // namespace quintara::game
