#pragma once
// One news-feed entry ("zFriendFeedRow"): the other player's picture, the entry's HTML text by
// its code with the entry's age under it, the code's extra display (slot icon, gift, send-back,
// accept or follow control, or the sent mark) and the delete button. The row is as tall as its
// text. Controls send their request and switch to their mark at once; releasing the delete
// button dispatches deleteFeed for the owner to remove the entry. Releasing the picture opens the
// player's profile; a gift sent from there also marks the entry's "data" with "canSend" false,
// so the next drawing of the feed keeps the sent mark.
//
// The entry is shared with the hub's feed list (never copied). Rows are rebuilt on every drawing
// of the feed and keep no other state. Event thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/model/FeedEntry.h"
#include "game/view/BaseView.h"

namespace quintara::runtime {
class Clip;
class TextField;
}  // namespace quintara::runtime

namespace quintara::game {

class Avatar;

class FriendFeedRow : public BaseView {
 public:
  static constexpr std::string_view DELETE_FEED = "deleteFeed";
  // The widths of the description, by how much room the code's extra display leaves it.
  static constexpr double WIDE_DESCRIPTION = 654;
  static constexpr double GIFT_OFFER_DESCRIPTION = 568;
  static constexpr double GIFT_RECEIVED_DESCRIPTION = 430;
  // Where the sent mark stands for a gift offer and for a received gift.
  static constexpr double GIFT_OFFER_SENT_X = 690;
  static constexpr double GIFT_RECEIVED_SENT_X = 548;

  FriendFeedRow();
  std::string className() const override { return "FriendFeedRow"; }

  // The entry shown (the hub's own object); null until setData().
  const std::shared_ptr<FeedEntry>& data() const { return data_; }
  void setData(std::shared_ptr<FeedEntry> entry);

 private:
  struct Kind;
  static const Kind* kindOf(std::string_view code);
  // The description's text for an entry of `code` about `name` with the decoded "data" (empty
  // for a code without one).
  static std::string describe(std::string_view code, const std::string& name,
                              const nlohmann::json& details);

  runtime::Subscription onRelease(const runtime::Node::Ptr& control,
                                  void (FriendFeedRow::*action)());
  void hideExtras();
  void layOut();
  void showJackpotIcon(const nlohmann::json& details);
  void showSymbolIcon(const nlohmann::json& details);
  void showGiftOffer(const nlohmann::json& details);
  void showFollow(const nlohmann::json& details);
  void showGiftReceived(const nlohmann::json& details);
  // Hides a control and shows a mark in its place.
  static void swap(const runtime::Node::Ptr& control, const runtime::Node::Ptr& mark);

  void sendGift();
  void sendBack();
  void accept();
  void follow();
  void remove();
  void openProfile();
  void onProfileGiftSent();

  std::shared_ptr<runtime::TextField> time_, description_;
  std::shared_ptr<runtime::Clip> slotIcon_;
  std::shared_ptr<Avatar> avatar_;
  runtime::Node::Ptr followButton_, sendGiftButton_, sendBackButton_, acceptButton_, sendButton_;
  runtime::Node::Ptr sentStatus_, doneStatus_, deleteButton_, background_, line_;
  std::shared_ptr<FeedEntry> data_;
  std::vector<runtime::Subscription> releases_;
  runtime::Subscription profileGift_;
};

}  // namespace quintara::game
