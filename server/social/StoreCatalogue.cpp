/*
 * Reads and replaces the products table and turns the settings' "store" object into packages.
 * fromSettings only checks and converts, without touching the database, so a bad catalogue throws
 * before anything is stored; its result has the form that replace takes. The sort order that
 * replace writes is the one all() reads back.
 */
#include "server/social/StoreCatalogue.h"

#include <cmath>

#include "server/core/ServerConfig.h"

#include "server/storage/Database.h"
#include "server/storage/Transaction.h"

namespace quintara::server {

namespace {
// Reads by position: both SELECTs below must list these seven columns in this order, which is also
// the field order of Product.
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

// Matches the id exactly as stored; empty when no package has it.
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

std::optional<std::vector<Product>> StoreCatalogue::fromSettings(const nlohmann::json& settings) {
  const auto store = settings.find("store");
  if (store == settings.end() || store->is_null()) {
    return std::nullopt;
  }
  // A "store" that is not an object gets the end iterator here, and the test below refuses it
  // before that iterator is compared.
  const auto products = store->is_object() ? store->find("products") : store->end();
  if (!store->is_object() || products == store->end() || !products->is_array() ||
      products->empty()) {
    throw ConfigError("settings: \"store\" must be {\"products\": [...]} with one package or more");
  }
  std::vector<Product> catalogue;
  for (std::size_t i = 0; i < products->size(); ++i) {
    const nlohmann::json& entry = (*products)[i];
    const std::string where = "settings: \"store.products\"[" + std::to_string(i) + "]";
    if (!entry.is_object()) {
      throw ConfigError(where + " must be an object");
    }
    // A fallback makes a key optional and also lets it be empty: "cSymbol" may be left out or "",
    // while "pId" may be neither. A key given as null is no string and throws, even where a
    // fallback exists.
    const auto text = [&](const char* key, std::optional<std::string> fallback) {
      const auto it = entry.find(key);
      if (it == entry.end() && fallback) {
        return *fallback;
      }
      if (it == entry.end() || !it->is_string() ||
          (!fallback && it->get_ref<const std::string&>().empty())) {
        throw ConfigError(where + ": \"" + key + "\" must be a " + (fallback ? "" : "non-empty ") +
                          "string");
      }
      return it->get<std::string>();
    };
    Product product;
    product.id = text("pId", std::nullopt);
    product.name = text("pName", std::nullopt);
    product.picList = text("picList", "");
    product.symbol = text("cSymbol", "$");
    product.currency = text("cCode", "USD");
    const auto price = entry.find("cPrice");
    // Written as not above 0 rather than at most 0, so that NaN, which fails every comparison, is
    // refused too. The finite test turns away infinity.
    if (price == entry.end() || !price->is_number() || !(price->get<double>() > 0) ||
        !std::isfinite(price->get<double>())) {
      throw ConfigError(where + ": \"cPrice\" must be a number above 0");
    }
    product.price = price->get<double>();
    const auto chips = entry.find("chips");
    // A fraction is refused even when its value is whole, such as 5000.0.
    if (chips == entry.end() || !chips->is_number_integer() || chips->get<std::int64_t>() <= 0 ||
        chips->get<std::int64_t>() > (std::int64_t{1} << 53)) {
      throw ConfigError(where + ": \"chips\" must be a whole number from 1 to 2^53");
    }
    product.chips = chips->get<std::int64_t>();
    // Ids are compared exactly, so two that differ only in letter case count as different
    // packages.
    for (const Product& earlier : catalogue) {
      if (earlier.id == product.id) {
        throw ConfigError(where + ": \"pId\" " + product.id + " is sold twice");
      }
    }
    catalogue.push_back(std::move(product));
  }
  return catalogue;
}

// An empty list would leave the store empty; fromSettings never returns one, as it demands at
// least one package.
void StoreCatalogue::replace(const std::vector<Product>& products) {
  Transaction transaction(db_);
  db_.execute("DELETE FROM products");
  std::int64_t order = 0;
  for (const Product& p : products) {
    // Positions count from 1 in the order given, so the first package gets sort_order 1. The
    // commit follows only after the last row.
    db_.execute(
        "INSERT INTO products (p_id, name, pic_list, price, symbol, currency_code, chips, "
        "sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        p.id, p.name, p.picList, p.price, p.symbol, p.currency, p.chips, ++order);
  }
  transaction.commit();
}

}  // namespace quintara::server
