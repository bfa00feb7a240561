/*
 * Lists the chip products and carries a purchase from the press to its confirmation. A row's event
 * reaches buy, which sends the request to billing_; billing answers by events, and onBilling
 * passes PURCHASE_INFO to onPurchaseInfo, which checks it and calls verify. The web service's
 * answer goes to the static onVerified, which uses no window state. billingStarted_ keeps repeated
 * starts and stops from reaching billing, and loadingTimers_ holds the pending tasks that hide the
 * loading layer.
 */
#include "game/view/window/StoreWindow.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/billing/google/GoogleBillingController.h"
#include "game/billing/google/GoogleBillingEvent.h"
#include "game/control/MainCommand.h"
#include "game/model/MainData.h"
#include "game/view/ScrollView/ScrollViewVaro.h"
#include "game/view/storeRow/StoreRow.h"
#include "game/view/window/windowLayer/WindowLayer.h"
#include "runtime/Event.h"
#include "runtime/Runtime.h"

namespace quintara::game {

namespace {

using nlohmann::json;
using runtime::Event;

// The constructor subscribes to each type listed here. onBilling acts on five of them, and a type
// it is newly to handle must be in this list too.
constexpr std::string_view kBillingEvents[] = {
    GoogleBillingEvent::PURCHASE_SUPPORTED,      GoogleBillingEvent::PURCHASE_NOT_SUPPORTED,
    GoogleBillingEvent::PURCHASE_INFO,           GoogleBillingEvent::RESULT_OK,
    GoogleBillingEvent::RESULT_USER_CANCELED,    GoogleBillingEvent::RESULT_BILLING_UNAVAILABLE,
    GoogleBillingEvent::RESULT_DEVELOPER_ERROR,  GoogleBillingEvent::RESULT_ERROR,
    GoogleBillingEvent::RESULT_ITEM_UNAVAILABLE, GoogleBillingEvent::RESULT_SERVICE_UNAVAILABLE,
    GoogleBillingEvent::BILLING_EXTENSION_ERROR,
};

void alert(std::string_view message) {
  WindowLayer::getInstance()->openAlertWindow(std::string(message));
}

// Also called while the program shuts down, when there may be no runtime left to write to.
void note(const std::string& line) {
  try {
    runtime::Runtime::current().debug().write("store: " + line);
  } catch (const std::logic_error&) {
  }
}

// User ids are decimal; anything else would change the path.
bool isPlainId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '_' || c == '-';
  });
}

// A missing key or a value of another type gives empty text; get on a non-string would throw.
std::string textOf(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

StoreWindow::StoreWindow() : billing_(GoogleBillingController::getInstance()) {
  addContent("zStoreWindow");
  const runtime::Node& root = *content;
  closeButton_ = part<runtime::Node>(root, "closeButton");
  chipsRowContainer_ = part<runtime::Node>(root, "chipsRowContainer");
  background_ = part<runtime::Node>(root, "background");
  loadingLayer_ = part<runtime::Node>(root, "loadingLayer");
  loadingBackground_ = part<runtime::Node>(*loadingLayer_, "background");

  // 1.
  closeRelease_ = closeButton_->subscribe(runtime::PointerEvent::MOUSE_UP, [this](Event&) {
    const runtime::Node::Ptr keep = shared_from_this();
    close(NO_EFFECT);
  });
  loadingLayer_->setVisible(false);
  // 2.
  scroll_ = std::make_shared<ScrollViewVaro>();
  scroll_->isScrollVertical = true;
  scroll_->setData(chipsRowContainer_);
  content->addChild(scroll_);
  // Adding the layer again after the list puts it on top, so that it covers the rows when shown.
  content->addChild(loadingLayer_);
  // 3.
  if (!mainData.storeData()) {
    MainCommand::getInstance().clientToServerCommand.getStoreData();
  } else {
    drawRows();
  }
  // 4.
  for (const std::string_view type : kBillingEvents) {
    billingEvents_.push_back(billing_.subscribe(type, [this](Event& e) {
      if (const auto* event = e.as<GoogleBillingEvent>()) {
        onBilling(*event);
      }
    }));
  }
  startBilling();
  // 5.
  layOut();
}

StoreWindow::~StoreWindow() {
  cancelLoadingTimers();
}

std::vector<std::shared_ptr<StoreRow>> StoreWindow::rows() const {
  std::vector<std::shared_ptr<StoreRow>> rows;
  // Each list row is a container with the StoreRow as its first child; empty containers are
  // skipped.
  for (const runtime::Node::Ptr& container : scroll_->rowArray()) {
    if (container->numChildren() > 0) {
      rows.push_back(std::dynamic_pointer_cast<StoreRow>(container->childAt(0)));
    }
  }
  return rows;
}

void StoreWindow::layOut() {
  const double width = mainData.designWidth();
  background_->setWidth(width);
  loadingBackground_->setWidth(width);
  closeButton_->setX(-width / 2 + 10);
}

void StoreWindow::onStageChanged() {
  if (!onStage()) {
    storeUpdate_.reset();
    // The layer must be hidden along with this, since no task is left to hide it and a kept window
    // would come back covered.
    cancelLoadingTimers();
    loadingLayer_->setVisible(false);
    stopBilling();
    return;
  }
  storeUpdate_ = mainData.subscribe(MainData::UPDATE_STORE_DATA, [this](Event&) { drawRows(); });
  // A kept window opened again sells again.
  startBilling();
}

void StoreWindow::drawRows() {
  // A new list replaces the shown one instead of adding a second set of rows.
  scroll_->removeAll(true);
  rowClicks_.clear();
  const std::shared_ptr<ProductList>& products = mainData.storeData();
  if (!products) {
    return;
  }
  // The sorted set drops equal prices, so a price's position in it is its rank: prices 5, 10, 10
  // and 20 give pile sizes 1, 2, 2 and 3.
  std::set<double> prices;
  for (const ProductEntry& product : *products) {
    prices.insert(product.cPrice);
  }
  for (const ProductEntry& product : *products) {
    auto row = std::make_shared<StoreRow>();
    const StoreRow* rowPtr = row.get();
    rowClicks_.push_back(
        row->subscribe(StoreRow::BUY_CHIPS_BUTTON_CLICK, [this, rowPtr](Event&) { buy(*rowPtr); }));
    row->setData(product);
    row->setPileSize(1 +
                     static_cast<int>(std::distance(prices.begin(), prices.find(product.cPrice))));
    scroll_->addRow(row);
  }
}

// The layer, the flag and the timer come before the checks, so a press shows the layer even where
// no purchase can be requested. A request that throws is only noted, and the timer then uncovers
// the list.
void StoreWindow::buy(const StoreRow& row) {
  // 1. to 3.
  loadingLayer_->setVisible(true);
  mainData.isBuyingInShop = true;
  startLoadingTimer();
  // 4.
  if (!MainData::isOnAndroid || !row.data()) {
    return;
  }
  const std::optional<std::string>& uId = mainData.myInfo()->uId;
  try {
    billing_.requestPurchase(row.data()->pId, uId.value_or(""));
  } catch (const std::exception& e) {
    note(e.what());
  }
}

void StoreWindow::startLoadingTimer() {
  runtime::Runtime& rt = runtime();
  loop_ = &rt.loop();
  loopAlive_ = rt.stage().lifeToken();
  const runtime::NodeRef self(this);
  // The id is known only once scheduleIn returns, after the lambda is made, so the lambda reads it
  // through a shared pointer. The task removes its own id, which leaves cancelLoadingTimers only
  // the pending ones.
  auto id = std::make_shared<runtime::TaskId>();
  *id = loop_->scheduleIn(LOADING_LAYER_TIME, [self, id] {
    if (auto* window = dynamic_cast<StoreWindow*>(self.get())) {
      std::erase(window->loadingTimers_, *id);
      window->loadingLayer_->setVisible(false);
    }
  });
  loadingTimers_.push_back(*id);
}

// Once the stage's token is dead the loop is not touched, but the ids are still dropped.
void StoreWindow::cancelLoadingTimers() {
  if (loop_ != nullptr && loopAlive_.alive()) {
    for (const runtime::TaskId id : loadingTimers_) {
      loop_->cancel(id);
    }
  }
  loadingTimers_.clear();
}

// Called by the constructor and again on entering the stage, where the flag turns the repeated
// call into nothing. The flag is set only after billing_ has started without an exception, so a
// failed start is tried again at the next entry.
void StoreWindow::startBilling() {
  if (billingStarted_) {
    return;
  }
  // Without the extension the store still shows its products.
  try {
    billing_.startBilling();
    billingStarted_ = true;
  } catch (const std::exception& e) {
    note(e.what());
  }
}

void StoreWindow::stopBilling() {
  if (!billingStarted_) {
    return;
  }
  // Cleared before the call, so that billing can be started again even if stopping throws.
  billingStarted_ = false;
  try {
    billing_.stopBilling();
  } catch (const std::exception& e) {
    note(e.what());
  }
}

void StoreWindow::onBilling(const GoogleBillingEvent& event) {
  if (!onStage()) {
    return;
  }
  const std::string& type = event.type();
  if (type == GoogleBillingEvent::PURCHASE_INFO) {
    onPurchaseInfo(event.data().value_or(""));
  } else if (type == GoogleBillingEvent::RESULT_BILLING_UNAVAILABLE) {
    alert(BILLING_UNAVAILABLE);
  } else if (type == GoogleBillingEvent::RESULT_ITEM_UNAVAILABLE) {
    alert(ITEM_UNAVAILABLE);
  } else if (type == GoogleBillingEvent::RESULT_SERVICE_UNAVAILABLE) {
    alert(SERVICE_UNAVAILABLE);
  } else if (type == GoogleBillingEvent::BILLING_EXTENSION_ERROR) {
    note("billing extension error: " + event.data().value_or(""));
    alert(BILLING_EXTENSION_ERROR);
  }
  // The others need nothing: a cancelled or failed purchase shows nothing.
}

void StoreWindow::onPurchaseInfo(const std::string& info) {
  // With exceptions turned off, bad text gives a discarded value, which is not an object and ends
  // below.
  const json purchase = json::parse(info, nullptr, false);
  if (!purchase.is_object()) {
    note("the purchase information is not a JSON object");
    return;
  }
  // This is JSON inside a string. The parsed copy serves only to check the orders; the text is
  // posted as received, since writing it out again could change it so that the signature no longer
  // matches.
  const std::string signedData = textOf(purchase, "signed");
  const std::string signature = textOf(purchase, "signature");
  const json data = json::parse(signedData, nullptr, false);
  const auto orders = data.is_object() ? data.find("orders") : data.end();
  if (!data.is_object() || orders == data.end() || !orders->is_array()) {
    note("the purchase information has no list of orders");
    return;
  }
  if (orders->empty()) {
    return;
  }
  const std::string uId = mainData.myInfo()->uId.value_or("");
  if (!isPlainId(uId)) {
    note("no user id to verify the purchase for");
    return;
  }
  verify(uId, signedData, signature);
}

// The uId goes into the path unescaped, so a caller must check it with isPlainId first, as
// onPurchaseInfo does.
void StoreWindow::verify(const std::string& uId, const std::string& signedData,
                         const std::string& signature) {
  const std::string url = MainData::getInstance().purchaseService + std::string(VERIFY_PATH) + uId;
  runtime::Runtime::current().http().postForm(
      url, {{"signedData", signedData}, {"signature", signature}}, &StoreWindow::onVerified);
}

void StoreWindow::onVerified(const runtime::HttpResponse& response) {
  if (!response.error.empty()) {
    note("purchase service: " + response.error);
    alert(CANNOT_CONNECT);
    return;
  }
  const json ids = json::parse(response.body, nullptr, false);
  // The status is not consulted: a body that is no array is noted with it, and no alert opens.
  if (!ids.is_array()) {
    note("purchase service answered HTTP " + std::to_string(response.status) +
         " without a list of notifications");
    return;
  }
  GoogleBillingController& billing = GoogleBillingController::getInstance();
  for (const json& id : ids) {
    // A string id is taken without its JSON quotes, while another type is written as JSON, so the
    // number 42 becomes the text 42. The try lies inside the loop, so one failed confirmation does
    // not hold back the rest.
    try {
      billing.confirmNotifications(id.is_string() ? id.get<std::string>() : id.dump());
    } catch (const std::exception& e) {
      note(e.what());
    }
  }
  MainCommand::getInstance().clientToServerCommand.refreshProfile();
  alert(BUY_CHIPS_SUCCESS);
}

}  // namespace quintara::game
