/*
 * Translates the native extension's status codes into events by searching a fixed table from its
 * first entry. A matching row supplies the event type and decides whether the report's text
 * travels with it.
 */
#include "game/billing/google/GoogleBillingEvent.h"

#include <array>

namespace quintara::game {

namespace {

struct Mapping {
  std::string_view code;
  std::string_view type;
  // Whether the report's level becomes the event's data; where false the level is dropped.
  bool carriesData;
};

constexpr std::array<Mapping, 11> kMappings{{
    {"PURCHASE_SUPPORTED", GoogleBillingEvent::PURCHASE_SUPPORTED, false},
    {"PURCHASE_NOT_SUPPORTED", GoogleBillingEvent::PURCHASE_NOT_SUPPORTED, false},
    {"PURCHASE_INFO", GoogleBillingEvent::PURCHASE_INFO, true},
    {"RESULT_OK", GoogleBillingEvent::RESULT_OK, false},
    {"RESULT_USER_CANCELED", GoogleBillingEvent::RESULT_USER_CANCELED, false},
    {"RESULT_BILLING_UNAVAILABLE", GoogleBillingEvent::RESULT_BILLING_UNAVAILABLE, false},
    {"RESULT_DEVELOPER_ERROR", GoogleBillingEvent::RESULT_DEVELOPER_ERROR, false},
    {"RESULT_ERROR", GoogleBillingEvent::RESULT_ERROR, false},
    {"RESULT_ITEM_UNAVAILABLE", GoogleBillingEvent::RESULT_ITEM_UNAVAILABLE, false},
    {"RESULT_SERVICE_UNAVAILABLE", GoogleBillingEvent::RESULT_SERVICE_UNAVAILABLE, false},
    {"BILLING_EXTENSION_ERROR", GoogleBillingEvent::BILLING_EXTENSION_ERROR, true},
}};

}  // namespace

std::optional<GoogleBillingEvent> GoogleBillingEvent::fromStatus(std::string_view code,
                                                                 const std::string& level) {
  // The match is exact, case included. "PURCHASE_INFO" gives a purchaseInfo event holding the
  // level, "RESULT_OK" gives resultOk with no data even if a level came with it, and "result_ok"
  // gives nothing.
  for (const Mapping& mapping : kMappings) {
    if (mapping.code == code) {
      return GoogleBillingEvent(std::string(mapping.type), mapping.carriesData
                                                               ? std::optional<std::string>(level)
                                                               : std::nullopt);
    }
  }
  return std::nullopt;
}

}  // namespace quintara::game
