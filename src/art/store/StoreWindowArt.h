#pragma once
// "zStoreWindow", drawn around its own origin (the window layer puts it at the centre of the
// screen): the full-screen "background" (a room drawn for 960 units, which the window stretches
// to the screen's width; its header and the content panel keep their shape) with the store's
// title in the header, the header's "closeButton" at the left (the window moves it to the
// screen's left edge), the list's viewport "chipsRowContainer" inside the panel, and the
// "loadingLayer" over everything below the header: its own "background" (a shade the window
// stretches like the room), a busy circle and a line saying the purchase is on its way.

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class StoreWindowArt {
 public:
  static constexpr double kDesignWidth = 960;
  static constexpr double kDesignHeight = 640;
  static constexpr double kHeaderHeight = 76;
  static constexpr double kButtonTop = -308;
  static constexpr double kButtonHeight = 52;
  static constexpr double kCloseWidth = 136;
  // The content panel, and the list's viewport inside it: five rows at a time.
  static constexpr double kPanelWidth = 840;
  static constexpr double kPanelTop = -232;
  static constexpr double kPanelBottom = 312;
  static constexpr double kListWidth = 828;
  static constexpr double kListTop = -226;
  static constexpr double kListHeight = 532;
  static constexpr const char* kTitle = "CHIP STORE";
  static constexpr const char* kLoadingText = "Contacting the store...";

  static runtime::Node::Ptr make(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
