#pragma once
// The two basic windows, drawn around their own origin (the window layer puts it at the centre of
// the screen): "_AlertWindow" (a notice, a close button, a loading circle) and "_LoadingWindow"
// (a busy animation, no controls).

#include "runtime/Node.h"
#include "runtime/SymbolLibrary.h"

namespace quintara::art {

class WindowArt {
 public:
  static constexpr double kAlertWidth = 560;
  static constexpr double kAlertHeight = 320;
  static constexpr double kNoticeWidth = 460;
  static runtime::Node::Ptr makeAlert(runtime::SymbolLibrary& library);
  static runtime::Node::Ptr makeLoading(runtime::SymbolLibrary& library);
};

}  // namespace quintara::art
