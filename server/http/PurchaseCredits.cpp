/*
 * Turns verified orders into chips in two passes. The first only reads: it checks the player and
 * looks up each product, so a refusal leaves nothing written. The second, in one transaction,
 * records each purchase and moves its chips through the Ledger.
 */
#include "server/http/PurchaseCredits.h"

#include "server/core/CommandContext.h"
#include "server/social/StoreCatalogue.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/Ledger.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {
constexpr std::string_view kPurchaseReason = "store.purchase";
}

std::variant<std::vector<std::string>, PurchaseRefusal> creditPurchases(
    CommandContext& ctx, const std::vector<PurchaseOrder>& orders) {
  Database& db = ctx.database();
  if (!AccountStore(db).exists(ctx.userId())) {
    return PurchaseRefusal{"unknown player"};
  }
  const StoreCatalogue catalogue(db);
  // chips[i] belongs to orders[i]. Cancelled orders are looked up too, so an unknown product in
  // one of them also refuses the post.
  std::vector<std::int64_t> chips;
  for (const PurchaseOrder& order : orders) {
    const auto product = catalogue.find(order.productId);
    if (!product) {
      return PurchaseRefusal{"order " + order.orderId + " is for an unknown product"};
    }
    chips.push_back(product->chips);
  }

  Transaction transaction(db);
  Ledger ledger(db);
  std::vector<std::string> notifications;
  bool credited = false;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const PurchaseOrder& order = orders[i];
    // Added before either skip below, so that cancelled and already credited orders are confirmed
    // as well.
    notifications.push_back(order.notificationId);
    if (order.purchaseState != 0) {
      continue;  // cancelled or refunded: acknowledged, never credited
    }
    // The primary key on order_id is what makes the credit once-only.
    if (db.execute("INSERT INTO purchases (order_id, user_id, notification_id, "
                   "product_id, chips, purchase_time_ms, credited_ms) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT DO NOTHING",
                   order.orderId, ctx.userId(), order.notificationId, order.productId, chips[i],
                   order.purchaseTime, ctx.nowMs()) == 0) {
      // No row went in, so this order id was recorded before, by an earlier post or earlier in
      // this one: the same 100-chip order listed twice gives 100 chips and two ids.
      continue;
    }
    ledger.move(ctx.userId(), chips[i], kPurchaseReason, "order:" + order.orderId, ctx.nowMs());
    credited = true;
  }
  transaction.commit();
  // A post that only repeats old orders changes no balance and marks nothing.
  if (credited) {
    ctx.userVariableChanged(ctx.userId(), "gameInfo");
  }
  return notifications;
}

}  // namespace quintara::server
