#include "extensions/SocialNetworkStandIn.h"

#include <algorithm>

#include "extensions/InviteDialog.h"
#include "runtime/DebugOutput.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"

namespace quintara::extensions {

namespace {

using nlohmann::json;
using runtime::ExtensionError;

const json& objectArgs(const json& args, const char* function) {
  if (!args.is_object()) {
    throw ExtensionError(std::string("social network: ") + function +
                         " takes an object of arguments");
  }
  return args;
}

// Fetches a required string argument. With mayBeEmpty false, "" is refused like a missing key, as
// for init's "appId"; the invitation's "message" may be empty.
std::string stringArg(const json& args, const char* function, const char* key, bool mayBeEmpty) {
  const json& object = objectArgs(args, function);
  const auto it = object.find(key);
  // The order matters: the iterator may be read only after the test against end, and get_ref needs
  // the string test before it.
  if (it == object.end() || !it->is_string() ||
      (!mayBeEmpty && it->get_ref<const std::string&>().empty())) {
    throw ExtensionError(std::string("social network: ") + function + " needs \"" + key + "\", a " +
                         (mayBeEmpty ? "" : "non-empty ") + "string");
  }
  return it->get<std::string>();
}

std::vector<std::string> permissionsArg(const json& args) {
  const json& object = objectArgs(args, "login");
  const auto it = object.find("permissions");
  // An empty array passes, because all_of is true for no elements.
  if (it == object.end() || !it->is_array() ||
      !std::all_of(it->begin(), it->end(), [](const json& p) { return p.is_string(); })) {
    throw ExtensionError("social network: login needs \"permissions\", an array of strings");
  }
  return it->get<std::vector<std::string>>();
}

void noArgs(const json& args, const char* function) {
  if (!args.is_null() && !(args.is_object() && args.empty()) &&
      !(args.is_array() && args.empty())) {
    throw ExtensionError(std::string("social network: ") + function + " takes no arguments");
  }
}

}  // namespace

std::shared_ptr<runtime::ExtensionContext> SocialNetworkStandIn::open(
    const DesktopHost& host, const SocialNetworkSettings& settings,
    std::shared_ptr<ExtensionScript> script) {
  auto context = std::make_shared<runtime::ExtensionContext>(settings.identifier, host.loop);
  auto standIn =
      std::make_shared<SocialNetworkStandIn>(Private{}, host, settings, std::move(script));
  // Set before the functions are defined, so every call made through them finds the context.
  standIn->context_ = context;
  standIn->defineFunctions(*context);
  return context;
}

SocialNetworkStandIn::SocialNetworkStandIn(Private, const DesktopHost& host,
                                           SocialNetworkSettings settings,
                                           std::shared_ptr<ExtensionScript> script)
    : host_(host),
      settings_(std::move(settings)),
      script_(script ? std::move(script) : std::make_shared<ExtensionScript>()),
      sessions_(host.stores) {}

SocialNetworkStandIn::~SocialNetworkStandIn() {
  // Reached when the last owner lets go; requests still waiting for an answer are withdrawn.
  for (const runtime::RequestId id : profileRequests_) {
    host_.http.cancel(id);
  }
}

void SocialNetworkStandIn::defineFunctions(runtime::ExtensionContext& context) {
  // The functions own the stand-in; it sees its context only weakly, so there is no cycle.
  const auto self = shared_from_this();
  context.defineFunction("init", [self](const json& args) {
    self->init(stringArg(args, "init", "appId", false));
    return json();
  });
  context.defineFunction("isSessionValid", [self](const json& args) {
    noArgs(args, "isSessionValid");
    return json(self->hasSession());
  });
  context.defineFunction("login", [self](const json& args) {
    self->login(permissionsArg(args));
    return json();
  });
  context.defineFunction("requestProfile", [self](const json& args) {
    noArgs(args, "requestProfile");
    self->requestProfile();
    return json();
  });
  context.defineFunction("getAccessToken", [self](const json& args) {
    noArgs(args, "getAccessToken");
    return json(self->accessToken());
  });
  context.defineFunction("logout", [self](const json& args) {
    noArgs(args, "logout");
    self->logout();
    return json();
  });
  context.defineFunction("showInviteDialog", [self](const json& args) {
    self->showInviteDialog(stringArg(args, "showInviteDialog", "message", true));
    return json();
  });
}

void SocialNetworkStandIn::init(const std::string& appId) {
  appId_ = appId;
  // Each init sets both fields anew: the sign-in state is whatever sessions_ reports for this app
  // id, so a change of id does not carry over the earlier state.
  signedIn_ = sessions_.holds(appId);
}

void SocialNetworkStandIn::login(const std::vector<std::string>& /*permissions*/) {
  if (!appId_) {
    throw ExtensionError("social network: login before init");
  }
  // The development account grants whatever is asked; only the script decides the outcome.
  const SignInOutcome outcome = script_->takeSignIn();
  const std::weak_ptr<SocialNetworkStandIn> weak = weak_from_this();
  // The player answers the sign-in dialog after the call has returned.
  host_.loop.schedule(host_.loop.now(), [weak, outcome] {
    if (const auto self = weak.lock()) {
      self->finishLogin(outcome);
    }
  });
}

void SocialNetworkStandIn::finishLogin(SignInOutcome outcome) {
  const auto context = context_.lock();
  if (!context) {
    return;
  }
  switch (outcome) {
    case SignInOutcome::Success:
      // Even a scripted success needs a token to hand out. Without one the sign-in ends as an
      // error and signedIn_ keeps its value.
      if (settings_.accessToken.empty()) {
        const std::string why =
            "no development account: the setting socialNetwork.accessToken is empty";
        host_.debug.write("social network: " + why);
        context->dispatchStatus(social::LOGIN_ERROR, why);
        return;
      }
      signedIn_ = true;
      // appId_ is set here, since login refuses to run without it and no method clears it.
      sessions_.keep(*appId_);
      context->dispatchStatus(social::LOGIN_SUCCESS, social::LEVEL_STATUS);
      return;
    // The three outcomes from here on only send an event; an earlier sign-in stays valid after a
    // cancelled or failed attempt.
    case SignInOutcome::Cancel:
      context->dispatchStatus(social::LOGIN_CANCELLED, social::LEVEL_STATUS);
      return;
    case SignInOutcome::Fail:
      context->dispatchStatus(social::LOGIN_FAILED, social::LEVEL_ERROR);
      return;
    case SignInOutcome::Error:
      context->dispatchStatus(social::LOGIN_ERROR,
                              "the social network refused the sign-in (scripted error)");
      return;
  }
}

void SocialNetworkStandIn::requestProfile() {
  if (!appId_) {
    throw ExtensionError("social network: requestProfile before init");
  }
  if (!signedIn_) {
    throw ExtensionError("social network: requestProfile needs a sign-in");
  }
  // Calling too early is the caller's mistake and throws, but a missing address is reported as a
  // failed profile, the way a network failure is.
  if (settings_.graphUrl.empty()) {
    post(social::PROFILE_FAILED, "no graph address (socialNetwork.graphUrl or --http)");
    return;
  }
  const std::string url =
      settings_.graphUrl + "/me?" +
      runtime::HttpClient::formEncode({{"access_token", settings_.accessToken}});
  const std::weak_ptr<SocialNetworkStandIn> weak = weak_from_this();
  // The callback has to know its own request id, which exists only once get has returned. Both
  // sides therefore share this cell, and the assignment below fills it.
  auto id = std::make_shared<runtime::RequestId>();
  *id = host_.http.get(url, [weak, id](const runtime::HttpResponse& response) {
    if (const auto self = weak.lock()) {
      // The finished request leaves the list first, so logout and the destructor cancel only those
      // still open.
      std::erase(self->profileRequests_, *id);
      self->deliverProfile(response);
    }
  });
  profileRequests_.push_back(*id);
}

void SocialNetworkStandIn::deliverProfile(const runtime::HttpResponse& response) {
  const auto context = context_.lock();
  if (!context) {
    return;
  }
  // Three checks in order: no answer at all, an answer with an HTTP error, then a body that is not
  // a profile. Each ends in one PROFILE_FAILED event with its reason.
  if (!response.error.empty()) {
    context->dispatchStatus(social::PROFILE_FAILED,
                            "cannot reach the graph service: " + response.error);
    return;
  }
  if (!response.ok()) {
    context->dispatchStatus(social::PROFILE_FAILED,
                            "the graph service answered HTTP " + std::to_string(response.status));
    return;
  }
  // With exceptions turned off, malformed text gives a discarded value. That is not an object
  // either, so the next test catches both bad JSON and valid JSON such as [1].
  json profile = json::parse(response.body, nullptr, false);
  if (!profile.is_object()) {
    context->dispatchStatus(social::PROFILE_FAILED, "the profile is not a JSON object");
    return;
  }
  // The patch is laid on at delivery, so a patch scripted while the request was under way still
  // counts. It travels as JSON text in the event's level.
  context->dispatchStatus(social::PROFILE, script_->patchedProfile(std::move(profile)).dump());
}

std::string SocialNetworkStandIn::accessToken() const {
  // Empty while signed out, even if the settings hold a token.
  return signedIn_ ? settings_.accessToken : std::string();
}

void SocialNetworkStandIn::logout() {
  signedIn_ = false;
  sessions_.forget();
  // A profile asked for before the sign-out is not delivered after it.
  for (const runtime::RequestId id : profileRequests_) {
    host_.http.cancel(id);
  }
  profileRequests_.clear();
  post(social::LOGGED_OUT, social::LEVEL_STATUS);
}

void SocialNetworkStandIn::showInviteDialog(const std::string& message) {
  if (const auto open = dialog_.lock()) {
    // One invitation at a time: closing the old dialog runs its callback, so its INVITE_CLOSED is
    // posted before the new dialog opens. Two calls in a row thus give one such event at once and
    // another when the second dialog is closed.
    open->close();
  }
  const std::weak_ptr<SocialNetworkStandIn> weak = weak_from_this();
  auto dialog = InviteDialog::create(message, [weak] {
    if (const auto self = weak.lock()) {
      self->post(social::INVITE_CLOSED, social::LEVEL_STATUS);
    }
  });
  // dialog_ only watches the dialog and the stage keeps it, so after a click has removed it the
  // lock above finds nothing to close.
  dialog_ = dialog;
  host_.stage.addChild(dialog);
}

void SocialNetworkStandIn::post(const char* code, std::string level) {
  // A context that is already gone makes this a silent no-op.
  if (const auto context = context_.lock()) {
    context->postStatus(code, std::move(level));
  }
}

}  // namespace quintara::extensions
