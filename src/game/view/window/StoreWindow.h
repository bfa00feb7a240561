#pragma once
// The chip store ("zStoreWindow"), full screen: the server's chip packages in a kinetic list, the
// close button, and the loading layer that covers the list for 4000 ms after every buy press.
// A buy press asks the billing extension (GoogleBillingController) for the package with the
// player's user id as payload; the purchase information it reports is posted to the purchase web
// service ("signedData", "signature"), and every notification id the service answers is confirmed
// to billing in order, then the profile is refreshed (the balance comes with the server's update)
// and "Buy chips success !!" shown. The client never changes the balance itself.
//
// The products are asked for once per run (while the hub has none); a later updateStoreData
// draws the list anew. Billing is started when the window is built and again whenever it comes
// back on the stage, and stopped when it leaves; the window acts on billing events only while on
// the stage, since billing reports an unconfirmed purchase again at its next start. A verification
// in flight is finished whatever becomes of the window: its answer is handled through the
// singletons alone. The lobby makes a new window per opening, the header bar keeps one. Event
// thread only; nothing runs per frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/view/window/BaseWindow.h"
#include "runtime/HttpClient.h"
#include "runtime/Loop.h"

namespace quintara::game {

class GoogleBillingController;
class GoogleBillingEvent;
class ScrollViewVaro;
class StoreRow;

class StoreWindow : public BaseWindow {
 public:
  static constexpr std::string_view BILLING_UNAVAILABLE = "Billing unavailable";
  static constexpr std::string_view ITEM_UNAVAILABLE = "This item unavailable";
  static constexpr std::string_view SERVICE_UNAVAILABLE = "Service unavailable";
  static constexpr std::string_view BILLING_EXTENSION_ERROR = "Billing extension error";
  static constexpr std::string_view CANNOT_CONNECT =
      "Cannot connect to server at this time, please try again later";
  static constexpr std::string_view BUY_CHIPS_SUCCESS = "Buy chips success !!";
  static constexpr std::string_view VERIFY_PATH =
      "/QXService/QuintaraService.svc/saveGooglePurchase/";
  static constexpr runtime::Micros LOADING_LAYER_TIME = runtime::millis(4000);

  StoreWindow();
  ~StoreWindow() override;
  std::string className() const override { return "StoreWindow"; }

  const runtime::Node::Ptr& loadingLayer() const { return loadingLayer_; }
  const std::shared_ptr<ScrollViewVaro>& scrollView() const { return scroll_; }
  // The rows in the list's order.
  std::vector<std::shared_ptr<StoreRow>> rows() const;

 protected:
  void onStageChanged() override;

 private:
  void layOut();
  void drawRows();
  void buy(const StoreRow& row);
  void startLoadingTimer();
  void cancelLoadingTimers();
  void startBilling();
  void stopBilling();
  void onBilling(const GoogleBillingEvent& event);
  void onPurchaseInfo(const std::string& info);
  // Posts one purchase; its answer needs nothing of the window.
  static void verify(const std::string& uId, const std::string& signedData,
                     const std::string& signature);
  static void onVerified(const runtime::HttpResponse& response);

  GoogleBillingController& billing_;
  runtime::Node::Ptr closeButton_, chipsRowContainer_, background_, loadingLayer_,
      loadingBackground_;
  std::shared_ptr<ScrollViewVaro> scroll_;
  bool billingStarted_ = false;
  runtime::Subscription closeRelease_;
  std::vector<runtime::Subscription> billingEvents_;
  std::vector<runtime::Subscription> rowClicks_;
  runtime::Subscription storeUpdate_;
  runtime::Loop* loop_ = nullptr;
  // The stage lives no longer than the loop, so its token tells whether tasks may be cancelled
  // (a window kept by the header bar may outlive the runtime at exit).
  runtime::EventDispatcher::LifeToken loopAlive_;
  std::vector<runtime::TaskId> loadingTimers_;
};

}  // namespace quintara::game
