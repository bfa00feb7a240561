#pragma once
// The game-facing notifications of the game-server client, one plain struct per kind, and the
// table of listeners that delivers them. Listeners are called on the event thread only, from
// inside GameClient::poll(), in the order the notifications happened.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "net/Entities.h"
#include "net/Settings.h"
#include "net/TypedObject.h"

namespace quintara::net {

// loadSettings() finished.
struct SettingsLoaded {
  ClientSettings settings;
};
struct SettingsLoadFailed {
  std::string errorMessage;
};
// The connection attempt finished: success only after a successful HandshakeResult; failure for
// a refused or failed TCP connect, a refused handshake, a broken or unexpected frame before the
// handshake answer, or no answer within 10 s. Exactly one per connect().
struct ConnectionResult {
  bool success = false;
  std::string errorMessage;  // empty on success
};
// The connection was lost after a successful connection (socket error, peer closed, bad frame).
// At most one per connection; none after disconnect().
struct ConnectionLost {
  std::string reason;
};
struct LoginSucceeded {
  User user;         // the client's own user as the server sent it
  TypedObject data;  // "isNewAccount", "gameInfo", "userInfo"
};
struct LoginFailed {
  std::string errorMessage;
};
struct RoomJoined {
  Room room;
};
struct RoomJoinFailed {
  std::string errorMessage;
};
struct RoomCreationFailed {
  std::string errorMessage;
};
// Variables of a user changed. For the own user, `user` is the client's own user after the update
// (every variable it holds), otherwise the user as sent.
struct UserVariablesUpdated {
  User user;
  std::vector<std::string> changed;
  bool isOwnUser = false;
};
// An answer to an extension request, or a push ("updateSlotsInfo").
struct ExtensionResponse {
  std::string command;
  TypedObject params;
};
struct BuddyListInitialized {
  std::vector<Buddy> buddies;
};
enum class BuddyChange { Added, Removed, OnlineState, Variables };
// One change of one buddy. An update that changes both the online state and variables gives two
// notifications (OnlineState, then Variables); one that changes nothing gives none.
struct BuddyUpdated {
  Buddy buddy;  // the buddy after the change (for Removed: as it was last known, or as sent)
  BuddyChange change = BuddyChange::Variables;
  std::vector<std::string> changedVariables;  // for Variables
};

// The buddy list changed during a poll(): sent once, after that poll's BuddyUpdated
// notifications and while still connected, so that a reader of the whole list reads it once
// however many updates one read of the network brought.
struct BuddyListChanged {};

using Notification =
    std::variant<SettingsLoaded, SettingsLoadFailed, ConnectionResult, ConnectionLost,
                 LoginSucceeded, LoginFailed, RoomJoined, RoomJoinFailed, RoomCreationFailed,
                 UserVariablesUpdated, ExtensionResponse, BuddyListInitialized, BuddyUpdated,
                 BuddyListChanged>;

template <class E, class V>
struct NotificationIndex;
template <class E, class... Ts>
struct NotificationIndex<E, std::variant<Ts...>> {
  static constexpr std::size_t value = [] {
    std::size_t i = 0;
    ((std::is_same_v<E, Ts> ? false : (++i, true)) && ...);
    return i;
  }();
  static_assert(value < sizeof...(Ts), "not a notification type");
};
template <class E>
inline constexpr std::size_t notificationIndex = NotificationIndex<E, Notification>::value;

struct ListenerId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const ListenerId&) const = default;
};

// Listeners per notification type (indexed by the variant's index), plus catch-all listeners.
// Dispatch runs over a snapshot: a listener added during a dispatch is called from the next
// notification on; a listener removed during a dispatch is not called any more, and a listener
// may destroy the table (and its owner) while being called.
class NotificationTable {
 public:
  using AnyHandler = std::function<void(const Notification&)>;

  NotificationTable() = default;
  ~NotificationTable();
  NotificationTable(const NotificationTable&) = delete;
  NotificationTable& operator=(const NotificationTable&) = delete;

  template <class E>
  ListenerId on(std::function<void(const E&)> handler) {
    return add(notificationIndex<E>,
               [h = std::move(handler)](const Notification& n) { h(std::get<E>(n)); });
  }
  ListenerId onAny(AnyHandler handler) { return add(kAny, std::move(handler)); }
  // Returns false for an unknown or already removed id.
  bool remove(ListenerId id);
  void clear();
  std::size_t listenerCount() const;

  // Calls the listeners of the notification's type in the order added, then the catch-all ones.
  void dispatch(const Notification& n);

 private:
  static constexpr std::size_t kAny = std::variant_size_v<Notification>;
  struct Listener {
    ListenerId id;
    AnyHandler handler;
    bool active = true;
  };
  using Slot = std::vector<std::shared_ptr<Listener>>;

  ListenerId add(std::size_t index, AnyHandler handler);

  std::vector<Slot> slots_ = std::vector<Slot>(kAny + 1);
  std::uint64_t nextId_ = 1;
};

}  // namespace quintara::net
