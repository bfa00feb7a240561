/*
 * Registers the port's methods and carries them out on the runtime's stage, loop, sound log and
 * stores. Handlers read their input through Params, find nodes through NodePath and return JSON;
 * an RpcError thrown on the way becomes the error answer. In virtual time advance and waitFor
 * drive the loop themselves and answer before returning. In real time they may leave a Wait in
 * wait_, whose frame hook or deadline task answers later. wait_ holds one Wait at most, and a new
 * one ends the old.
 */
#include "automation/RuntimeMethods.h"

#include <vector>

#include "automation/NodeJson.h"
#include "automation/NodePath.h"
#include "automation/Params.h"
#include "runtime/TextField.h"

namespace quintara::automation {

using runtime::Node;

namespace {

constexpr const char* PROTOCOL = "quintara-automation/1";

// Calls visit(node) for every node below `root` in depth-first order until it returns false.
template <class Visit>
bool walk(Node& root, Visit&& visit) {
  for (const auto& child : root.children()) {
    if (!visit(*child) || !walk(*child, visit)) {
      return false;
    }
  }
  return true;
}

bool validKey(const std::string& key) {
  static const char* const NAMED[] = {"Enter", "Back", "Escape", "Backspace", "Tab"};
  for (const char* name : NAMED) {
    if (key == name) {
      return true;
    }
  }
  // One typed character: one UTF-8 sequence.
  if (key.empty()) {
    return false;
  }
  const auto lead = static_cast<unsigned char>(key[0]);
  // The high bits of the lead byte give the length: "é" is C3 A9, and 0xC3 >> 5 is 6, so 2 bytes
  // are expected and 2 are there. "ab" fails because 1 is not 2, and a stray continuation byte
  // gives 0, which no key matches.
  const std::size_t length = lead < 0x80         ? 1
                             : lead >> 5 == 0x6  ? 2
                             : lead >> 4 == 0xE  ? 3
                             : lead >> 3 == 0x1E ? 4
                                                 : 0;
  // Control characters are refused, so "\n" does not pass and Enter has to be sent by its name.
  return length == key.size() && lead >= 0x20 && lead != 0x7F;
}

// The first `count` characters (UTF-8 sequences) of text.
std::string firstCharacters(const std::string& text, std::size_t count) {
  std::size_t i = 0;
  // Continuation bytes (10xxxxxx) go with their lead byte, so the cut does not split a character:
  // the first two of "aéb" are the 3 bytes 61 C3 A9.
  for (std::size_t n = 0; i < text.size() && n < count; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
      ++i;
    }
  }
  return text.substr(0, i);
}

// One matching node is enough for each state but Gone, which needs every node of the name below
// "under" to be invisible or absent.
enum class WaitState { Visible, Gone, Enabled, Disabled, Text };

WaitState waitState(const std::string& state) {
  if (state == "visible") {
    return WaitState::Visible;
  }
  if (state == "gone") {
    return WaitState::Gone;
  }
  if (state == "enabled") {
    return WaitState::Enabled;
  }
  if (state == "disabled") {
    return WaitState::Disabled;
  }
  if (state == "text") {
    return WaitState::Text;
  }
  throw RpcError::badParams(
      "\"state\" must be \"visible\", \"gone\", \"enabled\", \"disabled\" or \"text\"");
}

}  // namespace

// A real-time advance or waitFor in progress: checked at every frame, ended at its deadline.
struct RuntimeMethods::Wait {
  runtime::Loop* loop = nullptr;
  Reply reply;
  // Returns the answer once the wait is over; none while it goes on. Empty for an advance.
  std::function<std::optional<nlohmann::json>()> check;
  std::function<void()> onDeadline;
  // Also the sign that a waitFor is still on: end() empties it, and a hook called after that sees
  // so and does nothing.
  runtime::TaskId hook;
  runtime::TaskId deadline;

  explicit Wait(Reply r) : reply(std::move(r)) {}
  void end() {
    loop->removeFrameHook(hook);
    loop->cancel(deadline);
    hook = {};
    deadline = {};
  }
};

RuntimeMethods::RuntimeMethods(runtime::Runtime& runtime, std::function<void()> quit)
    : runtime_(runtime), quit_(std::move(quit)) {}

RuntimeMethods::~RuntimeMethods() {
  // The callbacks on the loop use this object, so they must not outlive it. The open request gets
  // no answer from here.
  if (wait_) {
    wait_->end();
  }
}

// The handlers capture this, so the object has to live as long as the server may call them. Plain
// methods return their answer, while the async ones are handed the Reply.
void RuntimeMethods::install(AutomationServer& server) {
  server.registerMethod("hello", [this](const nlohmann::json&) { return hello(); });
  server.registerMethod("tree", [this](const nlohmann::json& p) { return tree(p); });
  server.registerMethod("find", [this](const nlohmann::json& p) { return find(p); });
  server.registerMethod("tap", [this](const nlohmann::json& p) { return tap(p); });
  server.registerMethod("press", [this](const nlohmann::json& p) {
    const auto at = Params(p).point();
    runtime_.stage().pointerDown(at);
    return nlohmann::json{{"x", at.x}, {"y", at.y}};
  });
  server.registerMethod("move", [this](const nlohmann::json& p) {
    const auto at = Params(p).point();
    runtime_.stage().pointerMove(at);
    return nlohmann::json{{"x", at.x}, {"y", at.y}};
  });
  server.registerMethod("release", [this](const nlohmann::json& p) {
    const auto at = Params(p).point();
    runtime_.stage().pointerUp(at);
    return nlohmann::json{{"x", at.x}, {"y", at.y}};
  });
  server.registerMethod("key", [this](const nlohmann::json& p) { return key(p); });
  server.registerMethod("setText", [this](const nlohmann::json& p) { return setText(p); });
  server.registerAsyncMethod("advance",
                             [this](const nlohmann::json& p, Reply r) { advance(p, r); });
  server.registerAsyncMethod("waitFor",
                             [this](const nlohmann::json& p, Reply r) { waitFor(p, r); });
  server.registerMethod("now", [this](const nlohmann::json&) { return now(); });
  server.registerMethod("screenshot", [this](const nlohmann::json& p) { return screenshot(p); });
  server.registerMethod("sounds", [this](const nlohmann::json& p) { return sounds(p); });
  server.registerMethod("store", [this](const nlohmann::json& p) { return store(p); });
  server.registerAsyncMethod("quit", [this](const nlohmann::json&, Reply r) {
    // Answered before quit_ is called, since the loop may not run again after it; sending writes
    // at once what the socket takes.
    r.result(nlohmann::json::object());
    if (quit_) {
      quit_();
    }
  });
}

Node& RuntimeMethods::nodeAt(const std::string& path) {
  Node* node = NodePath::resolve(runtime_.stage(), path);
  if (node == nullptr) {
    throw RpcError::noSuchNode(path);
  }
  return *node;
}

nlohmann::json RuntimeMethods::hello() const {
  const auto& options = runtime_.options();
  return {{"protocol", PROTOCOL},
          {"screen", {{"width", options.screenWidth}, {"height", options.screenHeight}}},
          {"frameRate", runtime_.loop().frameRate()},
          {"virtualTime", runtime_.virtualTime()}};
}

nlohmann::json RuntimeMethods::tree(const nlohmann::json& params) {
  const Params p(params);
  const std::string path = p.optionalString("path").value_or("/");
  // No depth means the whole subtree. The upper limit of 1048576 keeps the value within int for
  // the cast below.
  const auto depth = p.optionalWhole("depth", 0, 1 << 20);
  return NodeJson::describe(nodeAt(path),
                            depth ? std::optional<int>(static_cast<int>(*depth)) : std::nullopt);
}

nlohmann::json RuntimeMethods::find(const nlohmann::json& params) {
  const Params p(params);
  const std::string name = p.string("name");
  Node& under = nodeAt(p.optionalString("under").value_or("/"));
  const bool visibleOnly = p.optionalBool("visibleOnly", false);
  nlohmann::json found = nlohmann::json::array();
  // The node at "under" is not itself a candidate. Hidden matches count unless visibleOnly is set,
  // each is described without its children, and no match gives an empty array rather than an
  // error.
  walk(under, [&](Node& node) {
    if (node.name() == name && (!visibleOnly || node.visibleOnStage())) {
      found.push_back(NodeJson::describe(node));
    }
    return true;
  });
  return found;
}

nlohmann::json RuntimeMethods::tap(const nlohmann::json& params) {
  const Params p(params);
  runtime::Point at;
  if (p.has("path")) {
    if (p.has("x") || p.has("y")) {
      throw RpcError::badParams("give either \"path\" or \"x\" and \"y\"");
    }
    const runtime::Rect box = nodeAt(p.string("path")).bounds();
    // The middle of the bounds: a box at 100,50 of 40 x 20 is tapped at 120,60.
    at = {box.x + box.width / 2, box.y + box.height / 2};
  } else {
    at = p.point();
  }
  // Looked up before the press, because the listeners it triggers may change what lies there. Even
  // with "path" the target may be another node, one that covers the middle; null means nothing was
  // hit.
  const Node::Ptr target = runtime_.stage().hitTarget(at);
  const nlohmann::json hit = target ? nlohmann::json(NodePath::of(*target)) : nlohmann::json();
  runtime_.stage().pointerDown(at);
  runtime_.stage().pointerUp(at);
  return {{"x", at.x}, {"y", at.y}, {"target", hit}};
}

nlohmann::json RuntimeMethods::key(const nlohmann::json& params) {
  const std::string name = Params(params).string("key");
  if (!validKey(name)) {
    throw RpcError::badParams(
        "\"key\" must be \"Enter\", \"Back\", \"Escape\", \"Backspace\", \"Tab\" or one character");
  }
  runtime_.stage().key(name);
  return nlohmann::json::object();
}

nlohmann::json RuntimeMethods::setText(const nlohmann::json& params) {
  const Params p(params);
  const std::string path = p.string("path");
  std::string text = p.string("text");
  const bool focus = p.optionalBool("focus", false);
  auto* field = dynamic_cast<runtime::TextField*>(&nodeAt(path));
  if (field == nullptr || !field->editable()) {
    throw RpcError::badParams(path + " is not an editable text field");
  }
  // A limit of 0 leaves the text whole; with 3, "abcd" becomes "abc". The cut comes before the
  // comparison below, so text that differs only past the limit raises no change event.
  if (field->maxChars() > 0) {
    // What a person could type in.
    text = firstCharacters(text, static_cast<std::size_t>(field->maxChars()));
  }
  if (focus) {
    runtime_.stage().setFocus(field);
  }
  if (field->text() != text) {
    field->setText(text);
    // Typing would have told the field's listeners.
    runtime::Event change(std::string(runtime::Event::CHANGE), true);
    field->dispatchEvent(change);
  }
  return NodeJson::describe(*field);
}

void RuntimeMethods::advance(const nlohmann::json& params, const Reply& reply) {
  const long long ms = Params(params).whole("ms", 0, MAX_SPAN_MS);
  runtime::Loop& loop = runtime_.loop();
  // In virtual time the loop is advanced right here, and the answer is given before the handler
  // returns.
  if (runtime_.virtualTime()) {
    loop.advance(runtime::millis(ms));
    reply.result(now());
    return;
  }
  // The server starts no second request while one is open, so a wait found here belongs to a
  // client that has left, and its answer would go nowhere.
  if (wait_) {
    wait_->end();
  }
  auto wait = std::make_shared<Wait>(reply);
  wait->loop = &loop;
  wait_ = wait;
  wait->deadline = loop.scheduleIn(runtime::millis(ms), [this, wait] {
    wait->end();
    wait->reply.result(now());
    if (wait_ == wait) {
      wait_.reset();
    }
  });
}

void RuntimeMethods::waitFor(const nlohmann::json& params, const Reply& reply) {
  const Params p(params);
  const std::string name = p.string("name");
  const std::string under = p.optionalString("under").value_or("/");
  const WaitState state = waitState(p.string("state"));
  const std::optional<std::string> text = p.optionalString("text");
  // Settled before any waiting, so that a request that could not be met fails at once.
  if (state == WaitState::Text && !text) {
    throw RpcError::badParams("\"text\" is required with the state \"text\"");
  }
  const long long maxMs = p.whole("maxMs", 0, MAX_SPAN_MS);

  // The node in the state, or for "gone" an empty object once no such node is visible.
  const auto check = [this, name, under, state, text]() -> std::optional<nlohmann::json> {
    // Resolved anew at each check, as nodes may come and go while time passes. Without "under"
    // nothing below it can be visible, which settles "gone" and keeps the other states waiting.
    Node* root = NodePath::resolve(runtime_.stage(), under);
    if (root == nullptr) {
      return state == WaitState::Gone ? std::optional(nlohmann::json()) : std::nullopt;
    }
    Node* match = nullptr;
    walk(*root, [&](Node& node) {
      if (node.name() != name) {
        return true;
      }
      bool in = false;
      switch (state) {
        // Both look for a visible node; "gone" turns the finding round after the walk.
        case WaitState::Visible:
        case WaitState::Gone:
          in = node.visibleOnStage();
          break;
        // enabledState() is optional: a node without one equals neither true nor false, so it
        // matches neither of these two states.
        case WaitState::Enabled:
          in = node.enabledState() == true;
          break;
        case WaitState::Disabled:
          in = node.enabledState() == false;
          break;
        // A node that is not a text field gives none, which never equals the text, as that is
        // known to be set here.
        case WaitState::Text:
          in = NodeJson::textOf(node) == text;
          break;
      }
      if (in) {
        match = &node;
      }
      return match == nullptr;
    });
    if (state == WaitState::Gone) {
      // A null value means success without a node; answer() then leaves out "node".
      return match == nullptr ? std::optional(nlohmann::json()) : std::nullopt;
    }
    return match != nullptr ? std::optional(NodeJson::describe(*match)) : std::nullopt;
  };
  const auto answer = [this](const nlohmann::json& node) {
    nlohmann::json result = now();
    if (!node.is_null()) {
      result["node"] = node;
    }
    return result;
  };

  runtime::Loop& loop = runtime_.loop();
  if (runtime_.virtualTime()) {
    std::optional<nlohmann::json> found;
    // The condition stores what it found, so the answer describes the node as it was when it
    // matched.
    loop.advanceUntil([&] { return (found = check()).has_value(); }, runtime::millis(maxMs));
    if (found) {
      reply.result(answer(*found));
    } else {
      reply.error(RpcError(rpc::TIMEOUT, "timeout", now()));
    }
    return;
  }
  // Checked once now, so a state already reached is answered without waiting for a frame.
  if (const auto found = check()) {
    reply.result(answer(*found));
    return;
  }
  if (wait_) {
    wait_->end();
  }
  auto wait = std::make_shared<Wait>(reply);
  wait->loop = &loop;
  wait_ = wait;
  // The callbacks hold the wait weakly and wait_ owns it: once that is reset, a callback still to
  // run finds nothing and returns.
  const std::weak_ptr<Wait> weak = wait;
  const auto finish = [this, weak] {
    const auto w = weak.lock();
    if (w) {
      w->end();
      if (wait_ == w) {
        wait_.reset();
      }
    }
  };
  wait->hook = loop.addFrameHook([check, answer, weak, finish](runtime::Micros) {
    const auto w = weak.lock();
    // An empty hook id means the wait has ended, perhaps earlier in this same frame, and must not
    // answer any more.
    if (!w || !w->hook) {
      return;
    }
    if (const auto found = check()) {
      const Reply r = w->reply;
      finish();
      r.result(answer(*found));
    }
  });
  // Runs when no frame found the state within maxMs; the current time goes along as the data of
  // the error.
  wait->deadline = loop.scheduleIn(runtime::millis(maxMs), [this, weak, finish] {
    const auto w = weak.lock();
    if (!w) {
      return;
    }
    const Reply r = w->reply;
    finish();
    r.error(RpcError(rpc::TIMEOUT, "timeout", now()));
  });
}

nlohmann::json RuntimeMethods::now() const {
  return {{"now", runtime_.loop().nowMs()}};
}

nlohmann::json RuntimeMethods::screenshot(const nlohmann::json& params) {
  const std::string path = Params(params).string("path");
  if (path.empty()) {
    throw RpcError::badParams("\"path\" must name a file");
  }
  std::string error;
  if (!runtime_.screenshot(path, &error)) {
    // Says which path and why: a missing folder, or a file or link that is not replaced.
    throw RpcError::badParams(error);
  }
  const auto& frame = runtime_.frame();
  return {{"path", path}, {"width", frame.width()}, {"height", frame.height()}};
}

nlohmann::json RuntimeMethods::sounds(const nlohmann::json& params) const {
  // 2^53 is as far as a double holds every whole number exactly, so a "since" written as a float
  // loses nothing.
  const auto since = Params(params).optionalWhole("since", 0, 1LL << 53).value_or(0);
  // The log keeps the latest kSoundStartsKept starts: a `since` older than those gets the kept
  // ones, whose indices show the gap.
  nlohmann::json list = nlohmann::json::array();
  for (const auto& s : runtime_.soundStarts().since(static_cast<std::size_t>(since))) {
    list.push_back({{"index", s.index},
                    {"id", s.id},
                    {"volume", s.volume},
                    {"loops", s.loops},
                    {"at", s.atMs}});
  }
  return list;
}

nlohmann::json RuntimeMethods::store(const nlohmann::json& params) {
  const std::string name = Params(params).string("name");
  // Checked before the store is asked for, so that no other name reaches stores().
  if (!runtime::LocalStores::isValidName(name)) {
    throw RpcError::badParams("\"name\" must be 1 to 64 of A-Z a-z 0-9 _ -");
  }
  std::string error;
  runtime::LocalStore* store = runtime_.stores().store(name, &error);
  // A valid name can still give no store; the reason in error then goes to the client.
  if (store == nullptr) {
    throw RpcError::badParams(error);
  }
  return store->data();
}

}  // namespace quintara::automation
