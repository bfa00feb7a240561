#pragma once
// The runtime services the desktop stand-ins work with. Every one must outlive the stand-ins and
// the extension contexts they open; all are used on the event thread only.

namespace quintara::runtime {
class DebugOutput;
class HttpClient;
class LocalStores;
class Loop;
class Stage;
}  // namespace quintara::runtime

namespace quintara::extensions {

struct DesktopHost {
  runtime::Loop& loop;
  runtime::LocalStores& stores;
  runtime::HttpClient& http;
  runtime::Stage& stage;  // where the in-game dialogs of the stand-ins open
  runtime::DebugOutput& debug;
};

}  // namespace quintara::extensions
