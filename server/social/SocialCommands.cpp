/*
 * Answers the game's social requests. Each handler checks its parameters, works through
 * short-lived store objects on the command's database and returns an answer or a refusal. One
 * SocialCommands instance serves them and holds only settings fixed at start-up; everything that
 * changes lives in the database. Handlers that act on another player resolve the id through
 * otherPlayer first. Where a handler changes something and announces it, as a user variable or a
 * buddy list, the announcement comes after the write. SocialSettings::fromConfig prepares the
 * settings, and registerSocialCommands binds the command names to the handlers.
 */
#include "server/social/SocialCommands.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "server/core/CommandContext.h"
#include "server/core/ServerConfig.h"
#include "server/social/Feed.h"
#include "server/social/FollowBook.h"
#include "server/social/GiftBook.h"
#include "server/social/ProfileRules.h"
#include "server/social/StoreCatalogue.h"
#include "server/social/UserId.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {

using net::TypedObject;

// The user variables named to userVariableChanged. getProfile spells the same two names out as
// keys of its answer, so a rename here does not reach it.
constexpr std::string_view kUserInfo = "userInfo";
constexpr std::string_view kGameInfo = "gameInfo";

// The other player named by a text id key ("friendId", "playerId"), or the refusal to answer.
struct OtherPlayer {
  // Meaningful only while refusal is empty. A refused lookup leaves 0, which parseUserId never
  // yields for a real player.
  std::int64_t id = 0;
  std::optional<TypedObject> refusal;
};

// Callers must test refusal before using the id. Text that is no valid id, such as "12a" or "0",
// gets the same answer as a well-formed id without an account.
OtherPlayer otherPlayer(CommandContext& ctx, const TypedObject& params, std::string_view key) {
  const std::string* text = params.getString(key);
  if (text == nullptr) {
    return {0, refusal("Missing " + std::string(key))};
  }
  const auto id = parseUserId(*text);
  if (!id || !AccountStore(ctx.database()).exists(*id)) {
    return {0, refusal("Player not found")};
  }
  return {*id, std::nullopt};
}

class SocialCommands {
 public:
  explicit SocialCommands(SocialSettings settings)
      : settings_(std::move(settings)), avatars_(settings_.pictureServers) {}

  // Returns the caller's newest undeleted entries, at most feedLimit of them; the id breaks ties
  // within one millisecond. Names and avatars come from the join with accounts, so they are the
  // other player's present ones, not those of the time of the entry.
  std::optional<TypedObject> getMessages(CommandContext& ctx, const TypedObject&) {
    Database& db = ctx.database();
    struct Row {
      std::int64_t id, createdMs, refUserId;
      std::string refName, refAvatar, code, data;
    };
    std::vector<Row> rows;
    {
      // All rows are copied out first, so this query object is gone before the gift checks below
      // use the same database.
      auto q = db.query(
          "SELECT m.id, m.created_ms, m.ref_user_id, a.display_name, a.avatar, m.code, m.data "
          "FROM messages m JOIN accounts a ON a.id = m.ref_user_id "
          "WHERE m.user_id = ?1 AND m.deleted = 0 ORDER BY m.created_ms DESC, m.id DESC "
          "LIMIT ?2",
          ctx.userId(), settings_.feedLimit);
      while (q.next()) {
        rows.push_back(
            {q.int64(0), q.int64(1), q.int64(2), q.text(3), q.text(4), q.text(5), q.text(6)});
      }
    }
    // One GiftBook serves the whole list, so all entries are judged at the same moment and under
    // the same limits.
    const GiftBook gifts(db, ctx.nowMs(), giftRules());
    net::ObjectArray messages;
    for (Row& row : rows) {
      if (row.code == feed::kOutOfMoney || row.code == feed::kSentGift) {
        // Whether a gift can go to that player changes by the day, so it is decided now.
        nlohmann::json data = nlohmann::json::parse(row.data, nullptr, false);
        // Parsing without exceptions turns unreadable text into a value that is not an object. It
        // is replaced by an empty object, so the entry still reaches the client, carrying canSend
        // alone.
        if (!data.is_object()) {
          data = nlohmann::json::object();
        }
        // Overwrites any canSend already in the data, in the answer only; the stored row stays as
        // it is.
        data["canSend"] = gifts.canSend(ctx.userId(), row.refUserId);
        row.data = data.dump();
      }
      TypedObject message;
      message.putInt("id", static_cast<std::int32_t>(row.id));
      // Whole seconds, rounded down: an entry 2500 ms old gives 2. A creation time later than now,
      // as after the clock was set back, gives 0 instead of a negative age.
      message.putLong("ago", std::max<std::int64_t>(0, (ctx.nowMs() - row.createdMs) / 1000));
      message.putInt("refUserId", static_cast<std::int32_t>(row.refUserId));
      message.putString("refName", std::move(row.refName));
      message.putString("refAvatar", std::move(row.refAvatar));
      message.putString("code", std::move(row.code));
      message.putString("data", std::move(row.data));
      messages.push_back(std::move(message));
    }
    TypedObject answer = successAnswer();
    answer.putObjectArray("messages", std::move(messages));
    return answer;
  }

  std::optional<TypedObject> deleteMessage(CommandContext& ctx, const TypedObject& params) {
    const auto id = params.getInt("id");
    if (!id) {
      return refusal("Missing id");
    }
    // The row is only marked, not removed. Since the condition also names the caller and deleted =
    // 0, another player's message, an unknown id and a second deletion all change no row and get
    // the same refusal.
    if (ctx.database().execute(
            "UPDATE messages SET deleted = 1 WHERE id = ?1 AND user_id = ?2 AND deleted = 0", *id,
            ctx.userId()) != 1) {
      return refusal("Message not found");
    }
    return successAnswer();
  }

  std::optional<TypedObject> sendGift(CommandContext& ctx, const TypedObject& params) {
    const OtherPlayer friendPlayer = otherPlayer(ctx, params, "friendId");
    if (friendPlayer.refusal) {
      return friendPlayer.refusal;
    }
    if (friendPlayer.id == ctx.userId()) {
      return refusal("You cannot send a gift to yourself");
    }
    // The decision is made here again, whatever canSend a client was shown earlier by getMessages
    // or getProfile, since that may be out of date by now. The switch has no default, so a
    // compiler can warn when a new outcome is not handled.
    switch (
        GiftBook(ctx.database(), ctx.nowMs(), giftRules()).send(ctx.userId(), friendPlayer.id)) {
      case GiftBook::Sending::Allowed:
        return successAnswer();
      case GiftBook::Sending::ToSelf:
        return refusal("You cannot send a gift to yourself");
      case GiftBook::Sending::AlreadySentToday:
        return refusal("You already sent a gift to this player today");
      case GiftBook::Sending::ReceiverFull:
        break;
    }
    return refusal("This player cannot receive more gifts today");
  }

  std::optional<TypedObject> acceptGift(CommandContext& ctx, const TypedObject& params) {
    const auto id = params.getInt("id");
    if (!id) {
      return refusal("Missing id");
    }
    switch (GiftBook(ctx.database(), ctx.nowMs()).accept(ctx.userId(), *id)) {
      case GiftBook::Acceptance::Credited:
        // Only a fresh credit alters the chips, so a repeated accept announces nothing.
        ctx.userVariableChanged(ctx.userId(), kGameInfo);
        return successAnswer();
      case GiftBook::Acceptance::AlreadyAccepted:
        return refusal("Gift already accepted");
      case GiftBook::Acceptance::NotFound:
        break;
    }
    return refusal("Gift not found");
  }

  std::optional<TypedObject> addFriend(CommandContext& ctx, const TypedObject& params) {
    const OtherPlayer followee = otherPlayer(ctx, params, "friendId");
    if (followee.refusal) {
      return followee.refusal;
    }
    if (followee.id == ctx.userId()) {
      return refusal("You cannot follow yourself");
    }
    Database& db = ctx.database();
    // Keeps the follow and its feed entry together: both are stored by the one commit below, or
    // neither is. The refusal for an existing follow returns before that commit.
    Transaction transaction(db);
    FollowBook follows(db, ctx.nowMs());
    if (!follows.follow(ctx.userId(), followee.id)) {
      return refusal("You already follow this player");
    }
    // "AB" when this follow returns theirs (now friends both ways), "AF" when they may follow
    // back; one such entry per pair in the feed, however often the follow is repeated.
    const bool mutual = follows.follows(followee.id, ctx.userId());
    // The code is part of the search, so an earlier "AF" does not hold back an "AB". Say player 1
    // follows 2 and 2's feed gets "AF"; 2 follows back; then 1 unfollows and follows again. Now
    // mutual is true, and 2's feed gets an "AB" unless it already shows one.
    const bool announced =
        db.query(
              "SELECT 1 FROM messages WHERE user_id = ?1 AND ref_user_id = ?2 AND code = ?3 "
              "AND deleted = 0",
              followee.id, ctx.userId(), mutual ? feed::kFollowedBack : feed::kFollowed)
            .next();
    if (!announced) {
      Feed(db, ctx.nowMs())
          .add(followee.id, ctx.userId(), mutual ? feed::kFollowedBack : feed::kFollowed, "{}");
    }
    transaction.commit();
    // Sent after the commit, so whoever reacts to it finds the follow stored. The last argument is
    // true for a removal, as in removeFriend.
    ctx.buddyListChanged(ctx.userId(), followee.id, false);
    return successAnswer();
  }

  std::optional<TypedObject> removeFriend(CommandContext& ctx, const TypedObject& params) {
    const OtherPlayer followee = otherPlayer(ctx, params, "friendId");
    if (followee.refusal) {
      return followee.refusal;
    }
    if (!FollowBook(ctx.database(), ctx.nowMs()).unfollow(ctx.userId(), followee.id)) {
      return refusal("You do not follow this player");
    }
    ctx.buddyListChanged(ctx.userId(), followee.id, true);
    return successAnswer();
  }

  std::optional<TypedObject> getProfile(CommandContext& ctx, const TypedObject& params) {
    const OtherPlayer player = otherPlayer(ctx, params, "playerId");
    if (player.refusal) {
      return player.refusal;
    }
    Database& db = ctx.database();
    // The result is dereferenced below without a test, which relies on otherPlayer having just
    // found this id. Keep that call first.
    const auto account = AccountStore(db).find(player.id);
    TypedObject gameInfo;
    gameInfo.putLong("chips", Ledger(db).balance(player.id));
    gameInfo.putLong("biggestWon", account->biggestWon);
    gameInfo.putInt("jackpots", account->jackpots);
    // Seen from the caller's side, so two players may get different values for the same profile.
    gameInfo.putBool("sendGift",
                     GiftBook(db, ctx.nowMs(), giftRules()).canSend(ctx.userId(), player.id));
    TypedObject userInfo;
    userInfo.putString("displayName", account->displayName);
    userInfo.putString("avatar", account->avatar);
    TypedObject answer = successAnswer();
    answer.putObject("gameInfo", std::move(gameInfo));
    answer.putObject("userInfo", std::move(userInfo));
    return answer;
  }

  // Both fields must be sent even to change one of them, and nothing is stored unless both pass.
  std::optional<TypedObject> changeProfile(CommandContext& ctx, const TypedObject& params) {
    const std::string* avatar = params.getString("avatar");
    const std::string* displayName = params.getString("displayName");
    if (avatar == nullptr || displayName == nullptr) {
      return refusal("Missing avatar or displayName");
    }
    const auto name = cleanDisplayName(*displayName);
    if (!name) {
      return refusal("Display name must be 1 to " + std::to_string(kMaxDisplayNameLength) +
                     " characters");
    }
    AccountStore accounts(ctx.database());
    const auto account = accounts.find(ctx.userId());
    if (!account) {
      return refusal("Player not found");
    }
    // Needs the account's social id to recognise the player's own picture, so the account is
    // loaded first. The address kept may differ from the one sent.
    const auto kept = avatars_.accepted(*avatar, account->socialId);
    if (!kept) {
      return refusal("Avatar must be a stock picture or your own social-network picture");
    }
    // Compares the cleaned name and the kept address, not the raw input. Sending the same name
    // with spaces around it, or ava3 from another origin when the first picture server's ava3 is
    // already kept, therefore writes and announces nothing.
    if (account->displayName != *name || account->avatar != *kept) {
      accounts.setProfile(ctx.userId(), *name, *kept);
      ctx.userVariableChanged(ctx.userId(), kUserInfo);
    }
    return successAnswer();
  }

  std::optional<TypedObject> getStore(CommandContext& ctx, const TypedObject&) {
    net::ObjectArray products;
    // The vector is returned by value and lives until the loop ends, so the strings can be moved
    // out of its elements. A package's chips are not part of the entry.
    for (Product& product : StoreCatalogue(ctx.database()).all()) {
      TypedObject entry;
      entry.putString("pId", std::move(product.id));
      entry.putString("pName", std::move(product.name));
      entry.putString("picList", std::move(product.picList));
      entry.putDouble("cPrice", product.price);
      entry.putString("cSymbol", std::move(product.symbol));
      entry.putString("cCode", std::move(product.currency));
      products.push_back(std::move(entry));
    }
    TypedObject answer = successAnswer();
    answer.putObjectArray("products", std::move(products));
    return answer;
  }

  // Stores nothing; it announces both of the caller's variables as if they had changed.
  std::optional<TypedObject> refreshProfile(CommandContext& ctx, const TypedObject&) {
    ctx.userVariableChanged(ctx.userId(), kUserInfo);
    ctx.userVariableChanged(ctx.userId(), kGameInfo);
    return successAnswer();
  }

 private:
  // Shared by sendGift and both canSend answers, so what a client is told and what a send enforces
  // follow the same limits.
  GiftRules giftRules() const {
    return GiftRules{settings_.giftChips, settings_.receivedGiftChipsPerDay};
  }

  // Must stay declared before avatars_: members are initialised in declaration order, and avatars_
  // is built from settings_ because the constructor's parameter has been moved from by then.
  SocialSettings settings_;
  AvatarRules avatars_;
};

}  // namespace

// Starts from the defaults in SocialSettings and replaces only what the configuration gives. The
// picture servers are settled whether or not there is a "social" object.
SocialSettings SocialSettings::fromConfig(const ServerConfig& config, std::uint16_t httpPort) {
  SocialSettings settings;
  const auto social = config.settings.find("social");
  if (social != config.settings.end() && !social->is_null()) {
    if (!social->is_object()) {
      throw ConfigError("settings: \"social\" must be an object");
    }
    // Empty for a missing or null key, so value_or keeps the default; a wrong type or a value
    // outside min to max throws instead. A fraction counts as a wrong type, even 5000.0. For
    // feedLimit, 0 and 1001 both throw.
    const auto integer = [&](const char* key, std::int64_t min, std::int64_t max) {
      const auto it = social->find(key);
      if (it == social->end() || it->is_null()) {
        return std::optional<std::int64_t>();
      }
      if (!it->is_number_integer() || it->get<std::int64_t>() < min ||
          it->get<std::int64_t>() > max) {
        throw ConfigError("settings: \"social\": \"" + std::string(key) +
                          "\" must be an integer from " + std::to_string(min) + " to " +
                          std::to_string(max));
      }
      return std::optional<std::int64_t>(it->get<std::int64_t>());
    };
    settings.giftChips = integer("giftChips", 1, 1'000'000'000).value_or(settings.giftChips);
    settings.feedLimit =
        static_cast<int>(integer("feedLimit", 1, 1000).value_or(settings.feedLimit));
    // Zero is allowed here, unlike for the other two. 2^53 is the bound up to which a double holds
    // every whole number exactly.
    settings.receivedGiftChipsPerDay = integer("receivedGiftChipsPerDay", 0, std::int64_t{1} << 53)
                                           .value_or(settings.receivedGiftChipsPerDay);
  }
  settings.pictureServers = config.pictureServers;
  if (settings.pictureServers.empty()) {
    const std::string port = ":" + std::to_string(httpPort);
    // A colon in the host means an IPv6 address, which a URL needs in square brackets to keep its
    // colons apart from the one before the port.
    const bool v6 = config.host.find(':') != std::string::npos;
    settings.pictureServers.push_back("http://" + (v6 ? "[" + config.host + "]" : config.host) +
                                      port);
    // The configured name goes in first and its counterpart second. The order counts, because
    // stock avatars are kept on the first server.
    if (config.host == "127.0.0.1" || config.host == "localhost") {
      settings.pictureServers.push_back(config.host == "localhost" ? "http://127.0.0.1" + port
                                                                   : "http://localhost" + port);
    }
  }
  return settings;
}

void registerSocialCommands(CommandRegistry& registry, SocialSettings settings) {
  // Each registered lambda holds a copy of this pointer, so the instance lives as long as any of
  // its handlers.
  auto commands = std::make_shared<SocialCommands>(std::move(settings));
  using Method =
      std::optional<TypedObject> (SocialCommands::*)(CommandContext&, const TypedObject&);
  // A new command needs a row here and a member function of exactly this signature, even if it
  // ignores its parameters.
  const std::pair<const char*, Method> table[] = {
      {"getMessages", &SocialCommands::getMessages},
      {"deleteMessage", &SocialCommands::deleteMessage},
      {"sendGift", &SocialCommands::sendGift},
      {"acceptGift", &SocialCommands::acceptGift},
      {"addFriend", &SocialCommands::addFriend},
      {"removeFriend", &SocialCommands::removeFriend},
      {"getProfile", &SocialCommands::getProfile},
      {"changeProfile", &SocialCommands::changeProfile},
      {"getStore", &SocialCommands::getStore},
      {"refreshProfile", &SocialCommands::refreshProfile},
  };
  for (const auto& entry : table) {
    // A copy, not a structured binding: lambdas of clang 14 cannot capture those.
    const Method method = entry.second;
    registry.add(entry.first, [commands, method](CommandContext& ctx, const TypedObject& params) {
      return ((*commands).*method)(ctx, params);
    });
  }
}

}  // namespace quintara::server
