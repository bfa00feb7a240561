#include "server/social/StoreCatalogue.h"

#include "server/storage/Database.h"

namespace quintara::server {

namespace {
Product readProduct(const Query& q) {
  return Product{q.text(0), q.text(1), q.text(2), q.real(3), q.text(4), q.text(5), q.int64(6)};
}
}  // namespace

std::vector<Product> StoreCatalogue::all() const {
  std::vector<Product> products;
  auto q = db_.query(
      "SELECT p_id, name, pic_list, price, symbol, currency_code, chips FROM products "
      "ORDER BY sort_order, p_id");
  while (q.next()) {
    products.push_back(readProduct(q));
  }
  return products;
}

std::optional<Product> StoreCatalogue::find(std::string_view productId) const {
  auto q = db_.query(
      "SELECT p_id, name, pic_list, price, symbol, currency_code, chips FROM products "
      "WHERE p_id = ?1",
      productId);
  if (!q.next()) {
    return std::nullopt;
  }
  return readProduct(q);
}

}  // namespace quintara::server
