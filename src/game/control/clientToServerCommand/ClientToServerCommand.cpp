/*
 * Carries the game's requests to the server and brings the answers back into the MainData hub.
 * connect() takes a client, subscribes to its events and relies on a poll source in the loop to
 * drive it, so it has to come before any login. Slot requests are built as typed objects and leave
 * through sendExtensionRequest(). Answers are looked up by command in answers_, and their handlers
 * store records in the hub before calling the setters that announce them, or show an alert on
 * refusal.
 */
#include "game/control/clientToServerCommand/ClientToServerCommand.h"

#include <algorithm>
#include <cmath>

#include "game/dataField/DataField.h"
#include "game/dataField/SlotMachineField.h"
#include "game/getFacebookInfo/android/AndroidSocialManager.h"
#include "game/model/MainData.h"
#include "game/utils/AndroidUtilsController.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "net/GameClient.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

std::string key(std::string_view k) {
  return std::string(k);
}

// A null pointer becomes an empty optional, so a field the server left out stays distinct from one
// it sent as an empty string.
template <class T>
std::optional<T> copyOf(const T* value) {
  return value ? std::optional<T>(*value) : std::nullopt;
}

// A double holds whole numbers exactly up to 2^53; beyond that the low digits are rounded.
std::optional<double> longAsNumber(std::optional<std::int64_t> value) {
  return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

// "AND" unless the build is an iOS one.
std::string platformId() {
  // The iPad flag is tested first, so it wins if both device flags are set; with neither, the
  // result is still "AND".
  if (MainData::isOnIOS) {
    return MainData::isOnIpad ? "IPA" : MainData::isOnIphone ? "IPH" : "AND";
  }
  return "AND";
}

// The iOS flag is tested before the Android one, so 3 wins if both are set. With neither set the
// result is 2, the same number a social login sends.
int guestAccountType() {
  return MainData::isOnIOS ? 3 : MainData::isOnAndroid ? 5 : 2;
}

constexpr int SOCIAL_ACCOUNT_TYPE = 2;
constexpr const char* PROVIDER = "VLS";

}  // namespace

// Polls the current client at every loop frame; removed with its runtime's loop.
struct ClientToServerCommand::PollSource {
  // Held by reference and used in the destructor, so this object must be destroyed while the loop
  // still exists.
  runtime::Loop& loop;
  runtime::TaskId id;
  ~PollSource() { loop.removeSource(id); }
};

// Fills the answer table before any connection exists. The groups are added in turn to one map, so
// a command registered twice keeps its last handler.
ClientToServerCommand::ClientToServerCommand(MainData& hub) : hub_(hub) {
  addAnswerHandlers({{DataField::PING_TO_SERVER,
                      [this](const net::TypedObject&) { hub_.setPingToServerComplete(true); }}});
  addSlotAnswerHandlers();
  addSocialAnswerHandlers();
  addBonusAnswerHandlers();
}

ClientToServerCommand::~ClientToServerCommand() = default;

void ClientToServerCommand::setAnswerHandler(std::string command, AnswerHandler handler) {
  // Replaces the handler already registered for this command, if there is one.
  answers_[std::move(command)] = std::move(handler);
}

void ClientToServerCommand::addAnswerHandlers(
    std::initializer_list<std::pair<std::string_view, AnswerHandler>> handlers) {
  for (const auto& [command, handler] : handlers) {
    answers_[key(command)] = handler;
  }
}

void ClientToServerCommand::ensurePollSource() {
  // One source serves successive clients: its callbacks read client_ when they run rather than
  // capturing a client, so connecting again needs no second source. They also test it for null,
  // since the source is added before the first client is set.
  if (pollSource_.get()) {
    return;
  }
  runtime::Runtime& runtime = runtime::Runtime::current();
  auto source = std::make_shared<PollSource>(PollSource{runtime.loop(), {}});
  // On the virtual clock the loop waits for the current client's answers before a frame, so
  // that one coming within the loop's network wait arrives at the frame after its request.
  runtime::Loop::Awaiting awaiting;
  awaiting.isAwaiting = [this] { return client_ && client_->awaitingReply(); };
  awaiting.wait = [this](int maxMs) {
    if (client_) {
      client_->waitForReply(maxMs);
    }
  };
  awaiting.giveUp = [this] {
    if (client_) {
      client_->giveUpAwaitedReplies();
    }
  };
  // A real-clock loop at rest sleeps on the socket; while the client is busy in a way the socket
  // does not announce, or an answer is awaited, it is polled at the frame rate as before.
  runtime::Loop& loop = runtime.loop();
  runtime::Loop::Wake wake;
  wake.prepare = [this, &loop](std::vector<pollfd>& fds, runtime::Micros& pollBy) {
    if (!client_) {
      return true;
    }
    // A negative handle means there is no socket to sleep on; then only the times below can bring
    // the next poll forward.
    if (const int fd = client_->socketHandle(); fd >= 0) {
      fds.push_back({fd, POLLIN, 0});
    }
    // std::min can only bring pollBy forward, so an earlier time already there is kept. With now
    // at 1000000, a frame interval of 20000 and pollBy at 5000000, the poll is due by 1020000.
    if (client_->busyWithoutInput() || client_->awaitingReply()) {
      pollBy = std::min(pollBy, loop.now() + loop.frameInterval());
    }
    // The deadline is compared directly with pollBy, so it must be in microseconds on the same
    // clock as loop.now().
    if (const std::optional<std::int64_t> deadline = client_->nextDeadline()) {
      pollBy = std::min(pollBy, static_cast<runtime::Micros>(*deadline));
    }
    return true;
  };
  source->id = loop.addSource(
      [this] {
        // Held for the poll: a listener may connect again, which replaces client_.
        if (const std::shared_ptr<net::GameClient> client = client_) {
          client->poll();
        }
      },
      std::move(awaiting), std::move(wake));
  pollSource_.reset(std::move(source), runtime.stage().lifeToken());
}

void ClientToServerCommand::connect() {
  ensurePollSource();
  // The hub's client is reset before it is asked for again. serverClient() must then return a
  // client, because the result is dereferenced without a check. Subscribing comes before
  // connecting, so that the outcome of the attempt finds its listeners.
  hub_.setServerClient(nullptr);
  client_ = hub_.serverClient();
  subscribe(*client_);
  // The hub's configuration comes first, then the settings file if the client has no settings yet,
  // then the settings it already holds. The port must lie in 0 to 65535, because the cast keeps
  // only the low 16 bits.
  if (hub_.serverConfig) {
    client_->connect(hub_.serverConfig->ip, static_cast<std::uint16_t>(hub_.serverConfig->port));
  } else if (!client_->settings()) {
    client_->loadSettings(net::kDefaultSettingsFile, true);
  } else {
    client_->connect();
  }
}

void ClientToServerCommand::subscribe(net::GameClient& client) {
  // The list must hold ids of the current client alone, since disconnect() and dropConnection()
  // pass each of them to client_->off().
  connectionListeners_.clear();
  auto& ids = connectionListeners_;
  // Loaded settings need no action here; only a failed load is shown to the player.
  ids.push_back(client.on<net::SettingsLoaded>([](const net::SettingsLoaded&) {}));
  ids.push_back(client.on<net::SettingsLoadFailed>(
      [this](const net::SettingsLoadFailed&) { alert(LOAD_CONFIG_FAIL); }));
  ids.push_back(client.on<net::ConnectionResult>(
      [this](const net::ConnectionResult& result) { onConnection(result); }));
  ids.push_back(client.on<net::ConnectionLost>(
      [this](const net::ConnectionLost& lost) { onConnectionLost(lost.reason); }));
  ids.push_back(client.on<net::LoginSucceeded>(
      [this](const net::LoginSucceeded&) { hub_.setLoginSuccess(true); }));
  ids.push_back(client.on<net::LoginFailed>(
      [this](const net::LoginFailed& failed) { onLoginFailed(failed.errorMessage); }));
  ids.push_back(client.on<net::RoomCreationFailed>(
      [this](const net::RoomCreationFailed&) { closeAllAndAlert(CREATE_ROOM_ERROR); }));
  ids.push_back(client.on<net::RoomJoined>(
      [this](const net::RoomJoined& joined) { onRoomJoined(joined.room); }));
  ids.push_back(client.on<net::RoomJoinFailed>(
      [this](const net::RoomJoinFailed&) { closeAllAndAlert(JOIN_ROOM_ERROR); }));
  ids.push_back(client.on<net::UserVariablesUpdated>([this](const net::UserVariablesUpdated& u) {
    // Updates about other users in the room are ignored; without this test they would overwrite
    // the player's own record.
    if (u.isOwnUser) {
      updateMyInfo(u.user);
    }
  }));
  ids.push_back(client.on<net::ExtensionResponse>(
      [this](const net::ExtensionResponse& response) { onAnswer(response); }));
  // Not among the handlers a disconnection removes; nothing comes after one anyway.
  client.on<net::BuddyListInitialized>(
      [this](const net::BuddyListInitialized& init) { updateFriendList(init.buddies); });
  // Once for all the updates of one read of the network: a flood of them must not rebuild the
  // list once per update.
  client.on<net::BuddyListChanged>([this](const net::BuddyListChanged&) {
    if (client_) {
      updateFriendList(client_->buddies());
    }
  });
}

void ClientToServerCommand::onConnection(const net::ConnectionResult& result) {
  // Success only informs the hub. No login is sent from here: that takes a separate call to
  // loginAsGuest() or loginAsFacebook().
  if (result.success) {
    hub_.setIsConnectSuccess(true);
  } else {
    runtime::Runtime::current().debug().write("connection failed: " + result.errorMessage);
    closeAllAndAlert(FAIL_CONNECTION);
  }
}

void ClientToServerCommand::onConnectionLost(const std::string& reason) {
  // A socket error, the server's close, or an answer overdue by the client's reply bound.
  runtime::Runtime::current().debug().write("connection lost: " + reason);
  // The hub is told last, once the connection is closed and the alert is open, so whatever reacts
  // to the loss finds both done. disconnect() does nothing if the client already counts as
  // disconnected.
  disconnect();
  closeAllAndAlert(CONNECTION_LOST);
  hub_.setIsConnectionLost(true);
}

void ClientToServerCommand::onLoginFailed(const std::string& errorMessage) {
  WindowLayer::getInstance()->closeAllWindow();
  // This refusal is recognised by its exact text. The session is then treated as usable and goes
  // on to the lobby room, without setLoginSuccess() being called; any other text ends the
  // connection.
  if (errorMessage == ALREADY_LOGGED_IN) {
    joinLobbyRoom();
  } else {
    // The server closes a connection whose login it refused: that close is no lost connection.
    dropConnection();
    alert(std::string(LOGIN_ERROR) + errorMessage);
  }
}

void ClientToServerCommand::onRoomJoined(const net::Room& room) {
  // The lobby is recognised by its name. Its ids are zeroed before the join is announced, so a
  // listener reads the lobby state and not the room just left. For any other room only the id is
  // stored: zoneId stays as it was and nothing is announced.
  if (room.name == SlotMachineField::LOBBY_NAME) {
    hub_.gameRoomData().zoneId = 0;
    hub_.gameRoomData().roomId = 0;
    hub_.setJoinLobbySuccess(true);
  } else {
    hub_.gameRoomData().roomId = room.id;
  }
}

void ClientToServerCommand::onAnswer(const net::ExtensionResponse& response) {
  // An answer whose command has no handler is dropped silently.
  const auto handler = answers_.find(response.command);
  if (handler != answers_.end()) {
    // A copy: the handler may replace its own table entry.
    const AnswerHandler run = handler->second;
    run(response.params);
  }
}

void ClientToServerCommand::plainAnswer(const net::TypedObject& params) const {
  alertIfRefused(params);
}

void ClientToServerCommand::updateMyInfo(const net::User& user) {
  // The hub's own record is changed in place, so myInfo() must not be null here. The two user
  // variables are read independently: one that is absent or not an object leaves its group of
  // fields as they were. Inside a present one, a missing field clears the old value.
  const std::shared_ptr<MyInfo> info = hub_.myInfo();
  const net::Value* userInfo = user.variable(DataField::USER_INFO);
  if (const net::TypedObject* o = userInfo ? userInfo->asObject() : nullptr) {
    info->money = copyOf(o->getString(DataField::MONEY));
    info->cash = copyOf(o->getString(DataField::CASH));
    info->glory = longAsNumber(o->getLong(DataField::GLORY));
    info->rank = longAsNumber(o->getLong(DataField::RANK));
    info->logo = copyOf(o->getString(DataField::LOGO));
    info->userName = copyOf(o->getString(DataField::USER_NAME));
    // Unlike its neighbours, a missing server time keeps the previous one instead of clearing it.
    if (const auto serverTime = o->getLong(DataField::SERVER_TIME)) {
      info->setServerTime(static_cast<double>(*serverTime));
    }
    // An empty list from the server is stored as an empty list, while a missing one leaves no
    // value at all.
    if (const net::IntArray* wishList = o->getIntArray(DataField::WISH_LIST)) {
      info->wishList = std::vector<int>(wishList->begin(), wishList->end());
    } else {
      info->wishList.reset();
    }
    info->avatar = copyOf(o->getString(DataField::AVATAR));
    info->displayName = copyOf(o->getString(DataField::DISPLAY_NAME));
    info->uId = user.name;
  }
  const net::Value* gameInfo = user.variable(DataField::GAME_INFO);
  if (const net::TypedObject* o = gameInfo ? gameInfo->asObject() : nullptr) {
    info->chips = longAsNumber(o->getLong(DataField::CHIPS));
    info->biggestWon = longAsNumber(o->getLong(DataField::BIGGEST_WON));
    info->jackPots = o->getInt(DataField::JACK_POTS);
    info->dailyTicket = o->getInt(DataField::DAILY_TICKET);
    info->friendTicket = o->getInt(DataField::FRIEND_TICKET);
  }
  // Passed back although it is the same object, because the setter is how the hub learns that the
  // contents changed.
  hub_.setMyInfo(info);
}

// A guest has no profile, so the device id is what tells one guest from another; names are fixed
// and avatar and email are sent empty rather than left out.
net::TypedObject ClientToServerCommand::guestLoginParams(const std::string& deviceId) {
  net::TypedObject params;
  params.putString(key(DataField::DEVICE_ID), deviceId)
      .putString(key(DataField::AVATAR), "")
      .putString(key(DataField::DISPLAY_NAME), "Guest")
      .putString(key(DataField::USER_NAME), "Guest")
      .putString(key(DataField::EMAIL), "")
      .putInt(key(DataField::ACCOUNT_TYPE), guestAccountType())
      .putString(key(DataField::PLATFORM_ID), platformId())
      .putString(key(DataField::PROVIDER_ID), PROVIDER);
  return params;
}

net::TypedObject ClientToServerCommand::socialLoginParams(const FacebookData& profile,
                                                          const std::string& accessToken) {
  net::TypedObject params;
  // The profile's uid takes the place of the device id, so the account follows the profile and not
  // the device. The access token is sent only in this kind of login.
  params.putString(key(DataField::DEVICE_ID), profile.uid)
      .putString(key(DataField::AVATAR), profile.avatar)
      .putString(key(DataField::DISPLAY_NAME), profile.name)
      .putString(key(DataField::USER_NAME), profile.username)
      .putString(key(DataField::EMAIL), profile.email)
      .putInt(key(DataField::ACCOUNT_TYPE), SOCIAL_ACCOUNT_TYPE)
      .putString(key(DataField::PLATFORM_ID), platformId())
      .putString(key(DataField::PROVIDER_ID), PROVIDER)
      .putString(key(DataField::ACCESS_TOKEN), accessToken);
  return params;
}

void ClientToServerCommand::loginAsGuest() {
  std::optional<std::string> deviceId;
  // The utility is asked only on an Android build not also flagged as iOS. An empty result falls
  // through to the kept id, and if that is missing too, an alert is shown and no login is sent.
  if (MainData::isOnAndroid && !MainData::isOnIOS) {
    deviceId = AndroidUtilsController::getInstance().generateDeviceId();
  }
  // A build or device without the utility's id signs in with an id of its own: an id that
  // several players shared would make them one account on the server.
  if (!deviceId) {
    deviceId = AndroidUtilsController::keptDeviceId();
  }
  if (!deviceId) {
    closeAllAndAlert(NO_DEVICE_ID);
    return;
  }
  // User name and password are left empty; the parameters alone identify the player.
  login({}, {}, guestLoginParams(*deviceId));
}

void ClientToServerCommand::loginAsFacebook() {
  const std::shared_ptr<FacebookData>& profile = hub_.facebookData();
  // Without a profile there is nothing to identify the player by, so the attempt ends with an
  // alert before anything is sent.
  if (!profile) {
    runtime::Runtime::current().debug().write("social login without a social-network profile");
    alert(AndroidSocialManager::LOGIN_FAIL);
    return;
  }
  login({}, {}, socialLoginParams(*profile, AndroidSocialManager::getInstance().accessToken()));
}

void ClientToServerCommand::login(const std::string& userName, const std::string& password,
                                  const net::TypedObject& params) {
  if (!client_) {
    runtime::Runtime::current().debug().write("login before any connection");
    return;
  }
  // The zone starts as the default of ServerConfigData, and the client's loaded settings take
  // precedence over the hub's configuration. That is the reverse of connect(), where the hub's
  // configuration is tried first.
  std::string zone = ServerConfigData{}.zone;
  if (client_->settings()) {
    zone = client_->settings()->zone;
  } else if (hub_.serverConfig) {
    zone = hub_.serverConfig->zone;
  }
  client_->login(zone, userName, password, params);
}

void ClientToServerCommand::joinLobbyRoom(std::string_view roomName) {
  if (!client_) {
    return;
  }
  // The last joined room is left before the new one is requested. On a first join there is none,
  // and only the join is sent.
  if (const auto& last = client_->lastJoinedRoom()) {
    client_->leaveRoom(last->id);
  }
  client_->joinRoom(std::string(roomName));
}

void ClientToServerCommand::pingToServer() {
  // A ping without a connection is skipped quietly, with no alert and no word to the hub, unlike
  // sendExtensionRequest().
  if (!client_ || !client_->isConnected()) {
    return;
  }
  net::TypedObject params;
  params.putString(key(DataField::COMMAND), key(DataField::PING_TO_SERVER));
  // Sent with no room id, so a ping does not depend on having joined a room.
  client_->sendExtensionRequest(key(DataField::PING_TO_SERVER), params, std::nullopt);
}

void ClientToServerCommand::sendExtensionRequest(std::string_view command, net::TypedObject params,
                                                 std::optional<std::int32_t> roomId) {
  // The request is discarded, not queued: the player sees an alert and the hub is told that the
  // connection is lost. Callers get no return value and must not assume that an answer will
  // follow.
  if (!client_ || !client_->isConnected()) {
    closeAllAndAlert(CONNECTION_LOST_ON_REQUEST);
    hub_.setIsConnectionLost(true);
    return;
  }
  // "command" names the request inside its own object, always as the last key.
  params.remove(DataField::COMMAND);
  params.putString(key(DataField::COMMAND), std::string(command));
  // Without an explicit room the request goes to the room joined last, so the slot requests below
  // need the right room to have been joined first.
  if (roomId) {
    client_->sendExtensionRequest(std::string(command), params, roomId);
  } else {
    client_->sendToLastJoinedRoom(std::string(command), params);
  }
}

void ClientToServerCommand::getSlotsInformation() {
  net::TypedObject params;
  params.putInt(key(SlotMachineField::SLOTS_ID), hub_.slotsId);
  sendExtensionRequest(SlotMachineField::GET_SLOTS_INFO, std::move(params));
}

void ClientToServerCommand::startPlayingSlot() {
  net::TypedObject params;
  params.putInt(key(SlotMachineField::SLOTS_ID), hub_.slotsId);
  sendExtensionRequest(SlotMachineField::START_GAME, std::move(params));
}

void ClientToServerCommand::stopPlayingSlot() {
  sendExtensionRequest(SlotMachineField::STOP_GAME);
}

void ClientToServerCommand::spin() {
  // Stands in when no user record has arrived yet: the request then carries no lines and the
  // default auto-play fields.
  static const UserSlots kNone;
  const UserSlots& slots = hub_.userSlots ? *hub_.userSlots : kNone;
  net::TypedObject params;
  // The bet is the hub's current one, not the bet stored in the user's slot record.
  params.putInt(key(SlotMachineField::SLOTS_ID), hub_.slotsId)
      .putIntArray(key(SlotMachineField::LINES),
                   net::IntArray(slots.lines.begin(), slots.lines.end()))
      .putInt(key(SlotMachineField::BET), hub_.currentBet())
      .putString(key(SlotMachineField::AUTO_OPTION), slots.autoOption)
      .putInt(key(SlotMachineField::AUTO_VALUE), slots.autoValue);
  sendExtensionRequest(SlotMachineField::SPIN, std::move(params));
}

void ClientToServerCommand::startBonusGame(int slotsId) {
  net::TypedObject params;
  params.putInt(key(SlotMachineField::SLOTS_ID), slotsId);
  sendExtensionRequest(SlotMachineField::START_BONUS_GAME, std::move(params));
}

void ClientToServerCommand::finishBonusGame(const std::string& gameId, double winChips) {
  net::TypedObject params;
  // Chips travel as whole numbers, with halves rounded away from zero: 1250.5 is sent as 1251. The
  // value must be finite and fit in 64 bits.
  params.putString(key(SlotMachineField::GAME_ID), gameId)
      .putLong(key(SlotMachineField::WIN_CHIPS), static_cast<std::int64_t>(std::llround(winChips)));
  sendExtensionRequest(SlotMachineField::FINISH_BONUS_GAME, std::move(params));
}

// ----- slot answers

void ClientToServerCommand::addSlotAnswerHandlers() {
  // Start and stop answers change nothing in the hub: plainAnswer() only shows a refusal. The
  // pushed update has a handler of its own because it is read without a user record.
  addAnswerHandlers({
      {SlotMachineField::GET_SLOTS_INFO, run(&ClientToServerCommand::onSlotsInfo)},
      {SlotMachineField::UPDATE_SLOTS_INFO, run(&ClientToServerCommand::onSlotsInfoPush)},
      {SlotMachineField::START_GAME, run(&ClientToServerCommand::plainAnswer)},
      {SlotMachineField::STOP_GAME, run(&ClientToServerCommand::plainAnswer)},
      {SlotMachineField::SPIN, run(&ClientToServerCommand::onSpin)},
      {SlotMachineField::START_BONUS_GAME, run(&ClientToServerCommand::onStartBonusGame)},
      {SlotMachineField::FINISH_BONUS_GAME, run(&ClientToServerCommand::onFinishBonusGame)},
  });
}

namespace {

// A missing array reads as an empty one, so callers need no null check.
std::vector<int> intsOf(const net::IntArray* array) {
  return array ? std::vector<int>(array->begin(), array->end()) : std::vector<int>{};
}

std::shared_ptr<SlotsInfo> readSlotsInfo(const net::TypedObject& o) {
  auto info = std::make_shared<SlotsInfo>();
  // Missing numbers become 0 and missing bet steps an empty list, so the record is always filled
  // in completely.
  info->slotsId = o.getInt(SlotMachineField::SLOTS_ID).value_or(0);
  info->lines = o.getInt(SlotMachineField::LINES).value_or(0);
  info->betSteps = intsOf(o.getIntArray(SlotMachineField::BET_STEPS));
  info->jackpot = longAsNumber(o.getLong(SlotMachineField::JACK_POT)).value_or(0);
  return info;
}

// Why the machine cannot show a spin result as the server sent it, or nothing when it can: the
// reels land on five columns of three symbols of the set, and a win is never below nothing.
std::optional<std::string> spinResultProblem(const net::TypedObject& o) {
  const net::IntArrays* slots = o.getIntArrays(SlotMachineField::SLOTS);
  // The null test must come first, as the size is read through the same pointer.
  if (!slots || slots->size() != static_cast<std::size_t>(SpinResult::COLUMNS)) {
    return "its grid is not " + std::to_string(SpinResult::COLUMNS) + " columns";
  }
  for (const net::IntArray& column : *slots) {
    if (column.size() != static_cast<std::size_t>(SpinResult::ROWS)) {
      return "a column does not hold " + std::to_string(SpinResult::ROWS) + " symbols";
    }
    for (const std::int32_t symbol : column) {
      // Valid symbols run from 0 to SYMBOL_COUNT - 1, so SYMBOL_COUNT itself is refused. The first
      // bad symbol ends the check and is the one named in the message.
      if (symbol < 0 || symbol >= SpinResult::SYMBOL_COUNT) {
        return "symbol " + std::to_string(symbol) + " is not one of the machine's";
      }
    }
  }
  // A missing win counts as 0 and passes, matching how readSpinResult() reads it.
  if (o.getLong(SlotMachineField::WIN_CHIPS).value_or(0) < 0) {
    return "its win is below zero";
  }
  return std::nullopt;
}

std::shared_ptr<SpinResult> readSpinResult(const net::TypedObject& o) {
  // Copies without checking the grid or the win, so spinResultProblem() must have passed the same
  // object first.
  auto result = std::make_shared<SpinResult>();
  if (const net::IntArrays* slots = o.getIntArrays(SlotMachineField::SLOTS)) {
    for (const net::IntArray& column : *slots) {
      result->slots.push_back(intsOf(&column));
    }
  }
  if (const net::ObjectArray* lines = o.getObjectArray(SlotMachineField::PAY_LINES)) {
    for (const net::TypedObject& line : *lines) {
      result->payLines.push_back({line.getInt(SlotMachineField::LINE).value_or(0),
                                  intsOf(line.getIntArray(SlotMachineField::MATCHED))});
    }
  }
  result->winChips = longAsNumber(o.getLong(SlotMachineField::WIN_CHIPS)).value_or(0);
  result->isWinJackpot = o.getBool(SlotMachineField::IS_WIN_JACK_POT).value_or(false);
  result->freeSpins = o.getInt(SlotMachineField::FREE_SPINS).value_or(0);
  if (const net::ObjectArray* games = o.getObjectArray(SlotMachineField::BONUS_GAMES)) {
    for (const net::TypedObject& game : *games) {
      // A bonus game without an id is kept with an empty one, and a missing count means once, not
      // zero times.
      const std::string* gameId = game.getString(SlotMachineField::GAME_ID);
      result->bonusGames.push_back(
          {gameId ? *gameId : std::string(), game.getInt(SlotMachineField::TIMES).value_or(1)});
    }
  }
  return result;
}

}  // namespace

// The pointer is dereferenced unchecked, so callers must rule out null first. This does more than
// read: it also sets the hub's current bet, and does so before the caller stores the new record,
// so anything reacting to the bet at that moment still sees the former userSlots.
std::shared_ptr<UserSlots> ClientToServerCommand::readUserSlots(const net::TypedObject* o) {
  auto slots = std::make_shared<UserSlots>();
  slots->bet = o->getInt(SlotMachineField::BET).value_or(0);
  hub_.setCurrentBet(slots->bet);
  slots->lines = intsOf(o->getIntArray(SlotMachineField::LINES));
  if (const std::string* option = o->getString(SlotMachineField::AUTO_OPTION)) {
    slots->autoOption = *option;
  }
  slots->autoValue = o->getInt(SlotMachineField::AUTO_VALUE).value_or(0);
  slots->freeSpins = o->getInt(SlotMachineField::FREE_SPINS).value_or(0);
  return slots;
}

bool ClientToServerCommand::alertIfRefused(const net::TypedObject& params) const {
  // The flag is optional, and only an explicit false is a refusal; an answer without it compares
  // unequal to false and counts as accepted.
  if (params.getBool(DataField::SUCCESS) != false) {
    return false;
  }
  const std::string* message = params.getString(DataField::ERROR_MESSAGE);
  alert(message ? *message : std::string());
  return true;
}

void ClientToServerCommand::onSlotsInfo(const net::TypedObject& params) {
  // The answer carries no "success"; one that refuses anyway changes nothing.
  if (alertIfRefused(params)) {
    return;
  }
  const net::TypedObject* slotsInfo = params.getObject(SlotMachineField::SLOTS_INFO);
  const net::TypedObject* userSlots = params.getObject(SlotMachineField::USER_SLOTS);
  // Both records are required: with one missing, the hub keeps its former pair rather than a mix
  // of new and old.
  if (!slotsInfo || !userSlots) {
    runtime::Runtime::current().debug().write("getSlotsInfo answer without its records");
    return;
  }
  std::shared_ptr<SlotsInfo> info = readSlotsInfo(*slotsInfo);
  std::shared_ptr<UserSlots> slots = readUserSlots(userSlots);
  // Read now because slots is empty after the move below.
  const bool haveFreeSpin = slots->freeSpins > 0;
  hub_.slotsInfo = std::move(info);
  hub_.userSlots = std::move(slots);
  // Announced only after both records are stored, so listeners read the new ones. With 3 free
  // spins left, the free-spin notice follows this one; with 0, only this one is given.
  hub_.setGetSlotsInfoSuccess(true);
  if (haveFreeSpin) {
    hub_.setHaveFreeSpin(true);
  }
}

void ClientToServerCommand::onSlotsInfoPush(const net::TypedObject& params) {
  const net::TypedObject* slotsInfo = params.getObject(SlotMachineField::SLOTS_INFO);
  if (!slotsInfo) {
    return;
  }
  std::shared_ptr<SlotsInfo> info = readSlotsInfo(*slotsInfo);
  // A push about a machine other than the player's current one is ignored; storing it would show
  // the wrong jackpot and bet steps.
  if (info->slotsId != hub_.slotsId) {
    return;
  }
  hub_.slotsInfo = std::move(info);
  // Uses the same notice as a requested answer, so listeners cannot tell the two apart by it. The
  // user's record is left untouched.
  hub_.setGetSlotsInfoSuccess(true);
}

// Each way out of this method calls either setSpinFail() or setSpinResult(), exactly once, and
// that is what ends the spin. A new early return must keep to this.
void ClientToServerCommand::onSpin(const net::TypedObject& params) {
  if (alertIfRefused(params)) {
    hub_.setSpinFail(true);
    return;
  }
  const net::TypedObject* spinResult = params.getObject(SlotMachineField::SPIN_RESULT);
  const net::TypedObject* userSlots = params.getObject(SlotMachineField::USER_SLOTS);
  if (!spinResult || !userSlots) {
    // Played out as a refused spin, so the reels do not turn for ever.
    runtime::Runtime::current().debug().write("spin answer without its records");
    hub_.setSpinFail(true);
    return;
  }
  if (const std::optional<std::string> problem = spinResultProblem(*spinResult)) {
    // Nothing of it reaches the hub: the machine would index its art with what it cannot show.
    runtime::Runtime::current().debug().write("spin answer refused: " + *problem);
    hub_.setSpinFail(true);
    return;
  }
  std::shared_ptr<SpinResult> result = readSpinResult(*spinResult);
  // Stored before the result is announced, so a listener to the result already finds the new bet
  // and free spins.
  hub_.userSlots = readUserSlots(userSlots);
  hub_.setSpinResult(std::move(result));
}

void ClientToServerCommand::onStartBonusGame(const net::TypedObject& params) {
  const net::IntArray* picked = nullptr;
  if (!alertIfRefused(params)) {
    picked = params.getIntArray(SlotMachineField::PICKED_GIFTS);
  }
  // An empty array still counts as picks, because only the pointer is tested. A refused answer and
  // an accepted one without the array both fall through to the refusal handler; the alert has been
  // shown only for the first.
  if (picked) {
    hub_.setStartBonusGameResult(std::make_shared<IntList>(picked->begin(), picked->end()));
    return;
  }
  // Without picks no gift game can open: a start the machine waits on ends as a refused one.
  if (startBonusGameRefused_) {
    // A copy: the handler may replace itself.
    const std::function<void()> refused = startBonusGameRefused_;
    refused();
  }
}

void ClientToServerCommand::onFinishBonusGame(const net::TypedObject& params) {
  // Stricter than alertIfRefused(): only an explicit true is success, so an answer without the
  // flag ends in an alert here.
  if (params.getBool(DataField::SUCCESS) == true) {
    hub_.setFinishBonusGameSuccess(true);
    return;
  }
  const std::string* message = params.getString(DataField::ERROR_MESSAGE);
  alert(message ? *message : std::string());
}

void ClientToServerCommand::disconnect() {
  if (!client_ || !client_->isConnected()) {
    return;
  }
  // Listeners are removed before the close, so that a disconnection asked for here does not come
  // back as a lost connection.
  for (const net::ListenerId id : connectionListeners_) {
    client_->off(id);
  }
  connectionListeners_.clear();
  client_->disconnect();
}

// Differs from disconnect() in removing the listeners even when the client is no longer connected;
// only the close itself depends on the connection.
void ClientToServerCommand::dropConnection() {
  if (!client_) {
    return;
  }
  // The close may already have been read with the refusal: its notification must find no one.
  for (const net::ListenerId id : connectionListeners_) {
    client_->off(id);
  }
  connectionListeners_.clear();
  if (client_->isConnected()) {
    client_->disconnect();
  }
}

void ClientToServerCommand::closeAllAndAlert(std::string_view message) const {
  // Closing comes first because the alert is itself a window of this layer and would be closed
  // with the rest.
  WindowLayer::getInstance()->closeAllWindow();
  alert(message);
}

void ClientToServerCommand::alert(std::string_view message) const {
  WindowLayer::getInstance()->openAlertWindow(std::string(message));
}

}  // namespace quintara::game
