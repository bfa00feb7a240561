#pragma once
// Credits the verified orders of a purchase post to the player, on the game thread, in one
// transaction: each order id is credited at most once however often it is posted, with the
// chips of its product and a ledger row ("store.purchase", "order:<id>").

#include <string>
#include <variant>
#include <vector>

#include "server/http/PurchaseVerifier.h"

namespace quintara::server {

class CommandContext;

// The notification ids to confirm, in the orders' order (repeated orders included, so a repeated
// post answers the same ids), or why nothing was credited: an unknown player or product.
// Marks "gameInfo" of the player when chips were credited.
std::variant<std::vector<std::string>, PurchaseRefusal> creditPurchases(
    CommandContext& ctx, const std::vector<PurchaseOrder>& orders);

}  // namespace quintara::server
