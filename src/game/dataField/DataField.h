/*
 * Gives command names and message keys one shared spelling, so that code building a message and
 * code reading one need not repeat literals. The members are compile-time views over string
 * literals: they hold no state, need no set-up order and stay valid for the whole run. The text to
 * the right of the equals sign is what counts in a message; renaming a constant changes nothing
 * there, while editing its text does.
 */
#pragma once
// Keys and commands of general use in the conversation with the game server.

#include <string_view>

namespace quintara::game {

// No object is needed: static constexpr members are implicitly inline since C++17, so many source
// files can include them without a separate definition.
struct DataField {
  static constexpr std::string_view COMMAND = "command";
  static constexpr std::string_view PING_TO_SERVER = "pingServer";
  static constexpr std::string_view REFRESH_PROFILE = "refreshProfile";
  static constexpr std::string_view ADD_FRIEND = "addFriend";
  static constexpr std::string_view REMOVE_FRIEND = "removeFriend";
  static constexpr std::string_view DELETE_MESSAGE = "deleteMessage";
  static constexpr std::string_view SUCCESS = "success";
  static constexpr std::string_view ERROR_MESSAGE = "errorMessage";
  static constexpr std::string_view DEVICE_ID = "deviceId";
  static constexpr std::string_view AVATAR = "avatar";
  static constexpr std::string_view DISPLAY_NAME = "displayName";
  static constexpr std::string_view USER_NAME = "userName";
  static constexpr std::string_view EMAIL = "email";
  static constexpr std::string_view ACCOUNT_TYPE = "accountType";
  static constexpr std::string_view PLATFORM_ID = "platformId";
  static constexpr std::string_view PROVIDER_ID = "providerId";
  // Appended after "providerId" by the social login: the social network's token for the server.
  static constexpr std::string_view ACCESS_TOKEN = "accessToken";
  static constexpr std::string_view IS_NEW_ACCOUNT = "isNewAccount";
  static constexpr std::string_view GAME_INFO = "gameInfo";
  static constexpr std::string_view USER_INFO = "userInfo";
  static constexpr std::string_view CHIPS = "chips";
  static constexpr std::string_view DAILY_TICKET = "dailyTicket";
  static constexpr std::string_view FRIEND_TICKET = "friendTicket";
  static constexpr std::string_view BIGGEST_WON = "biggestWon";
  // Plural, one letter away from SlotMachineField::JACK_POT ("jackpot"); mixing them up still
  // compiles but names a different key.
  static constexpr std::string_view JACK_POTS = "jackpots";
  static constexpr std::string_view LOGGED_IN = "loggedIn";
  static constexpr std::string_view LOGGED_OUT = "loggedOut";
  static constexpr std::string_view MONEY = "money";
  static constexpr std::string_view CASH = "cash";
  static constexpr std::string_view GLORY = "glory";
  static constexpr std::string_view RANK = "rank";
  static constexpr std::string_view LOGO = "logo";
  static constexpr std::string_view SERVER_TIME = "serverTime";
  static constexpr std::string_view WISH_LIST = "wishList";
  // The text is "uid", not the "userId" that the constant's name suggests.
  static constexpr std::string_view USER_ID = "uid";
  static constexpr std::string_view IS_ONLINE = "isOnline";
  static constexpr std::string_view PLAYER_ID = "playerId";
  static constexpr std::string_view FRIEND_ID = "friendId";
  static constexpr std::string_view MESSAGES = "messages";
  static constexpr std::string_view AGO = "ago";
};

}  // namespace quintara::game
