/*
 * Supplies the slot game's message vocabulary in the same form as DataField: views over literals,
 * fixed at compile time, with no state. Command names such as "spin" sit beside keys such as
 * "bet", and the type does not tell them apart, so the caller has to pick the right kind. Some
 * texts differ only slightly from a neighbour, and the compiler cannot notice a swap because the
 * members share one type.
 */
#pragma once
// Keys and commands of the slot game, and the lobby room's name.

#include <string_view>

namespace quintara::game {

struct SlotMachineField {
  static constexpr std::string_view LOBBY_NAME = "QXRoom";
  static constexpr std::string_view GET_SLOTS_INFO = "getSlotsInfo";
  static constexpr std::string_view UPDATE_SLOTS_INFO = "updateSlotsInfo";
  static constexpr std::string_view START_GAME = "startGame";
  static constexpr std::string_view STOP_GAME = "stopGame";
  static constexpr std::string_view SPIN = "spin";
  static constexpr std::string_view START_BONUS_GAME = "startBonusGame";
  static constexpr std::string_view FINISH_BONUS_GAME = "finishBonusGame";
  static constexpr std::string_view GET_MESSAGES = "getMessages";
  static constexpr std::string_view SEND_GIFT = "sendGift";
  static constexpr std::string_view ACCEPT_GIFT = "acceptGift";
  static constexpr std::string_view GET_PROFILE = "getProfile";
  static constexpr std::string_view CHANGE_PROFILE = "changeProfile";
  static constexpr std::string_view GET_STORE = "getStore";
  // The bare key. GET_SLOTS_INFO and UPDATE_SLOTS_INFO are separate texts with a verb in front, so
  // none of the three can stand in for another.
  static constexpr std::string_view SLOTS_INFO = "slotsInfo";
  static constexpr std::string_view SLOTS_ID = "slotsId";
  static constexpr std::string_view LINES = "lines";
  static constexpr std::string_view BET_STEPS = "betSteps";
  // The constant's name breaks the word in two but the text does not: "jackPot" would be a
  // different key, because texts compare character by character.
  static constexpr std::string_view JACK_POT = "jackpot";
  static constexpr std::string_view USER_SLOTS = "userSlots";
  static constexpr std::string_view BET = "bet";
  static constexpr std::string_view AUTO_OPTION = "autoOption";
  static constexpr std::string_view AUTO_VALUE = "autoValue";
  static constexpr std::string_view FREE_SPINS = "freeSpins";
  static constexpr std::string_view SPIN_RESULT = "spinResult";
  static constexpr std::string_view SLOTS = "slots";
  static constexpr std::string_view PAY_LINES = "payLines";
  static constexpr std::string_view LINE = "line";
  static constexpr std::string_view MATCHED = "matched";
  // Same text as BonusGameEvent::WIN_CHIPS but a separate constant, so changing one leaves the
  // other as it was.
  static constexpr std::string_view WIN_CHIPS = "winChips";
  static constexpr std::string_view IS_WIN_JACK_POT = "isWinJackpot";
  static constexpr std::string_view BONUS_GAMES = "bonusGames";
  static constexpr std::string_view GAME_ID = "gameId";
  static constexpr std::string_view TIMES = "times";
  static constexpr std::string_view PICKED_GIFTS = "pickedGifts";
  static constexpr std::string_view ID = "id";
  static constexpr std::string_view REF_USER_ID = "refUserId";
  static constexpr std::string_view REF_NAME = "refName";
  static constexpr std::string_view REF_AVATAR = "refAvatar";
  static constexpr std::string_view CODE = "code";
  static constexpr std::string_view DATA = "data";
  static constexpr std::string_view ICON = "icon";
  static constexpr std::string_view CAN_SEND = "canSend";
  static constexpr std::string_view PRODUCTS = "products";
  static constexpr std::string_view PRODUCT_CODE = "pId";
  static constexpr std::string_view PRODUCT_NAME = "pName";
  // The text is "picList", which shares nothing with the constant's name, so look for that form
  // when reading messages.
  static constexpr std::string_view IMAGE_URL = "picList";
  static constexpr std::string_view CHIP_PRICE = "cPrice";
  static constexpr std::string_view CHIP_SYMBOL = "cSymbol";
  static constexpr std::string_view CHIP_CODE = "cCode";
};

}  // namespace quintara::game
