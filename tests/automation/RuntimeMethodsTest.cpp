// The automation port over a real loopback socket, against the placeholder scene on a virtual
// clock.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "PortFixture.h"
#include "runtime/Clip.h"
#include "runtime/TextField.h"

namespace quintara::testing {
namespace {

using nlohmann::json;

const char* const LABEL = "/placeholder/label";
const char* const BUTTON = "/placeholder/tapButton";

// The label serves as the tap counter of these tests. It is read through the port, and result
// throws when the lookup fails, so a missing label cannot pass for an empty text.
std::string labelText(RpcClient& client) {
  return client.result("tree", {{"path", LABEL}})["text"].get<std::string>();
}

class Port : public PortFixture {};

TEST_F(Port, HelloDescribesTheClient) {
  const json hello = client_->result("hello");
  EXPECT_EQ(hello["protocol"], "quintara-automation/1");
  EXPECT_EQ(hello["screen"], (json{{"width", 1280}, {"height", 720}}));
  EXPECT_EQ(hello["frameRate"], 60);
  EXPECT_EQ(hello["virtualTime"], true);
}

TEST_F(Port, TreeShowsThePlaceholderWithPathsClassesAndTexts) {
  const json stage = client_->result("tree");
  EXPECT_EQ(stage["path"], "/");
  EXPECT_EQ(stage["class"], "Stage");
  // Asserted rather than expected, because the next line indexes the first child, and indexing
  // past the end of a const json array is undefined.
  ASSERT_EQ(stage["children"].size(), 1u);
  const json& placeholder = stage["children"][0];
  EXPECT_EQ(placeholder["name"], "placeholder");
  EXPECT_EQ(placeholder["path"], "/placeholder");
  std::vector<std::string> paths;
  for (const auto& child : placeholder["children"]) {
    paths.push_back(child["path"]);
  }
  // The order matters as well as the names: these three hold the indexes 0 to 2, so a node added
  // to the scene later starts at #3.
  EXPECT_EQ(paths, (std::vector<std::string>{"/placeholder/background", LABEL, BUTTON}));

  const json label = client_->result("tree", {{"path", LABEL}});
  EXPECT_EQ(label["class"], "TextField");
  EXPECT_EQ(label["text"], "Quintara\nTaps: 0");
  // Members that do not apply are left out, not sent as null or false, so the test asks whether
  // the key exists.
  EXPECT_FALSE(label.contains("html"));
  EXPECT_FALSE(label.contains("enabled"));
  EXPECT_EQ(label["visible"], true);
  EXPECT_EQ(label["onStage"], true);

  // Depth counts the levels below the starting node: 1 gives the stage and the placeholder without
  // its children, 0 gives the stage alone.
  const json shallow = client_->result("tree", {{"depth", 1}});
  EXPECT_FALSE(shallow["children"][0].contains("children"));
  EXPECT_FALSE(client_->result("tree", {{"depth", 0}}).contains("children"));
}

TEST_F(Port, TreeShowsClipFramesAndFormattedText) {
  auto clip = std::make_shared<runtime::Clip>();
  clip->setName("mob");
  // Frames count from 1: "show" is 1, the unlabelled frame 2 and "hit" 3. Stopping at 2 therefore
  // reports the label carried over from frame 1, and stopping at "hit" reports frame 3.
  clip->addFrame({"show", {}});
  clip->addFrame({"", {}});
  clip->addFrame({"hit", {}});
  clip->gotoAndStop(2);
  scene_->addChild(clip);
  json mob = client_->result("tree", {{"path", "/placeholder/mob"}});
  EXPECT_EQ(mob["class"], "Clip");
  EXPECT_EQ(mob["frame"], 2);
  EXPECT_EQ(mob["label"], "show") << "the label in force on an unlabelled frame";
  EXPECT_EQ(mob["totalFrames"], 3);
  clip->gotoAndStop("hit");
  EXPECT_EQ(client_->result("tree", {{"path", "/placeholder/mob"}})["frame"], 3);

  auto field = runtime::TextField::create("winText");
  field->setHtmlText("<p>You won <b>500</b></p>");
  scene_->addChild(field);
  const json win = client_->result("tree", {{"path", "/placeholder/winText"}});
  EXPECT_EQ(win["html"], "<p>You won <b>500</b></p>");
  // A position of 0 means the text starts with these words; what the field may add after the
  // paragraph is left open.
  EXPECT_EQ(win["text"].get<std::string>().find("You won 500"), 0u);
}

// A path step is the node's name when that name leads to it, otherwise # and its index among its
// siblings. The second "label" needs its index because /placeholder/label already means the first
// one, while "inner" keeps its name below an unnamed parent.
TEST_F(Port, PathsNameUnnamedAndShadowedNodesByIndex) {
  auto unnamed = runtime::Node::create();
  auto inner = runtime::Node::create("inner");
  unnamed->addChild(inner);
  scene_->addChild(unnamed);                         // index 3
  scene_->addChild(runtime::Node::create("label"));  // index 4, shadowed by the first label
  const json found = client_->result("find", {{"name", "inner"}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["path"], "/placeholder/#3/inner");
  const json labels = client_->result("find", {{"name", "label"}});
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0]["path"], LABEL);
  EXPECT_EQ(labels[1]["path"], "/placeholder/#4");
  // Every path leads back to its node.
  EXPECT_EQ(client_->result("tree", {{"path", "/placeholder/#4"}})["class"], "Node");
  EXPECT_EQ(client_->result("tree", {{"path", "/placeholder/#3/inner"}})["name"], "inner");
}

TEST_F(Port, FindReportsBoundsOnTheStageAfterEveryScale) {
  const json before = client_->result("find", {{"name", "tapButton"}});
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0]["class"], "PlaceholderButton");
  EXPECT_EQ(before[0]["enabled"], true);
  // Position applies after scale, so a left edge at x = 500 would be reported at 100 + 2 * 500 =
  // 1100. The button itself is untouched: its bounds must take in the transform of its parent.
  scene_->setPosition(100, 50);
  scene_->setScale(2);
  const json after = client_->result("find", {{"name", "tapButton"}})[0];
  // Reported to a thousandth of a pixel.
  EXPECT_NEAR(after["x"].get<double>(), 100 + 2 * before[0]["x"].get<double>(), 0.002);
  EXPECT_NEAR(after["y"].get<double>(), 50 + 2 * before[0]["y"].get<double>(), 0.002);
  // Sizes double but take no offset. The tolerance covers rounding in both readings: up to 0.0005
  // in the first, doubled to 0.001, plus 0.0005 in the second gives 0.0015, inside 0.002.
  EXPECT_NEAR(after["width"].get<double>(), 2 * before[0]["width"].get<double>(), 0.002);
  EXPECT_NEAR(after["height"].get<double>(), 2 * before[0]["height"].get<double>(), 0.002);
  // Only a lower limit, since the reported bounds may reach beyond the button's nominal width.
  EXPECT_GE(after["width"].get<double>(), 2 * app::PlaceholderButton::WIDTH);
}

TEST_F(Port, FindSearchesUnderAPathAndCanSkipHiddenNodes) {
  EXPECT_EQ(client_->result("find", {{"name", "caption"}, {"under", BUTTON}}).size(), 1u);
  EXPECT_TRUE(client_->result("find", {{"name", "caption"}, {"under", LABEL}}).empty());
  // Hides the whole scene and leaves the button's own flag alone, so the "visible" checked below
  // has to reflect the ancestors too. A hidden node is still found unless visibleOnly is set.
  scene_->setVisible(false);
  const json hidden = client_->result("find", {{"name", "tapButton"}});
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_EQ(hidden[0]["visible"], false);
  EXPECT_TRUE(client_->result("find", {{"name", "tapButton"}, {"visibleOnly", true}}).empty());
}

TEST_F(Port, TapOnTheButtonCountsIntoTheLabel) {
  const json tapped = client_->result("tap", {{"path", BUTTON}});
  EXPECT_EQ(tapped["target"], BUTTON);
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 1");
  // The box is in stage coordinates, the same ones that tap, press and move take, so its centre
  // can be sent back unchanged.
  const json box = client_->result("tree", {{"path", BUTTON}});
  const double cx = box["x"].get<double>() + box["width"].get<double>() / 2;
  const double cy = box["y"].get<double>() + box["height"].get<double>() / 2;
  client_->result("tap", {{"x", cx}, {"y", cy}});
  // Five pixels inside the left edge: the button must react over its area and not just at its
  // centre. With the tap by path and the one at the centre this makes three.
  client_->result("tap", {{"x", box["x"].get<double>() + 5}, {"y", cy}});
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 3");
  client_->result("tap", {{"x", 3}, {"y", 3}});  // the background takes no taps
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 3");
}

TEST_F(Port, DragOffTheButtonIsNoTap) {
  const json box = client_->result("tree", {{"path", BUTTON}});
  const double cx = box["x"].get<double>() + box["width"].get<double>() / 2;
  const double cy = box["y"].get<double>() + box["height"].get<double>() / 2;
  client_->result("press", {{"x", cx}, {"y", cy}});
  // The pointer leaves the button while pressed, so the release at (5, 5) lands elsewhere and must
  // not count as a click.
  client_->result("move", {{"x", 5}, {"y", 5}});
  client_->result("release", {{"x", 5}, {"y", 5}});
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 0");
  // A normal press and release afterwards shows that the abandoned drag left no pressed state
  // behind that would swallow or double the next tap.
  client_->result("press", {{"x", cx}, {"y", cy}});
  client_->result("release", {{"x", cx}, {"y", cy}});
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 1");
}

TEST_F(Port, AdvanceMovesVirtualTimeExactlyAndRunsWhatInputStarted) {
  EXPECT_EQ(client_->result("now")["now"], 0);
  int ran = 0;
  // The handler runs within the tap, at time 0, but its task is due 100 ms later in virtual time,
  // so it can run only once an advance gets there.
  const auto click = node(BUTTON).subscribe(runtime::PointerEvent::CLICK, [&](runtime::Event&) {
    runtime_->loop().scheduleIn(runtime::millis(100), [&] { ++ran; });
  });
  client_->result("tap", {{"path", BUTTON}});
  EXPECT_EQ(ran, 0) << "what a tap starts waits for the next advance";
  EXPECT_EQ(client_->result("now")["now"], 0);
  const auto frames = runtime_->loop().frameCount();
  // Brackets the due time: at 99 ms the task must still wait, and the last millisecond must run
  // it. An advance thus includes the moment it ends on.
  EXPECT_EQ(client_->result("advance", {{"ms", 99}})["now"], 99);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(client_->result("advance", {{"ms", 1}})["now"], 100);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(client_->result("advance", {{"ms", 1000}})["now"], 1100);
  EXPECT_EQ(client_->result("now")["now"], 1100);
  // 60 frames a second over 1.1 s.
  EXPECT_NEAR(static_cast<double>(runtime_->loop().frameCount() - frames), 66, 1);
}

TEST_F(Port, WaitForAnswersWhenTheStateHoldsAndTimesOutExactly) {
  // The button is enabled already, so the wait must answer without moving the clock: now stays 0.
  const json now =
      client_->result("waitFor", {{"name", "tapButton"}, {"state", "enabled"}, {"maxMs", 1000}});
  EXPECT_EQ(now["now"], 0);
  EXPECT_EQ(now["node"]["path"], BUTTON);

  // The node is hidden, not removed: "gone" holds for a node that is still in the tree but cannot
  // be seen. Frames are about 16.7 ms apart, so a change at 200 ms is noticed by 217 at the
  // latest.
  runtime_->loop().scheduleIn(runtime::millis(200), [&] { node(BUTTON).setVisible(false); });
  const json gone =
      client_->result("waitFor", {{"name", "tapButton"}, {"state", "gone"}, {"maxMs", 1000}});
  EXPECT_FALSE(gone.contains("node"));
  EXPECT_GE(gone["now"].get<int>(), 200);
  EXPECT_LE(gone["now"].get<int>(), 217) << "checked at every frame";

  // Uses call because result would throw on the expected error.
  const json timeout =
      client_->call("waitFor", {{"name", "noSuchNode"}, {"state", "visible"}, {"maxMs", 500}});
  EXPECT_EQ(timeout["error"]["code"], -32001);
  EXPECT_EQ(timeout["error"]["message"], "timeout");
  // A wait that fails still spends its whole limit, counted from the moment the previous wait
  // ended, and not a frame more.
  EXPECT_EQ(client_->result("now")["now"], gone["now"].get<int>() + 500);
}

TEST_F(Port, WaitForTextSeesATapRunByTheLoop) {
  // A tap scheduled in virtual time happens only while the wait advances.
  runtime_->loop().scheduleIn(runtime::millis(300), [&] {
    // The tap goes straight to the stage, since the client is blocked in its waitFor call until
    // the answer comes. localToGlobal turns a point 10 pixels inside the button into stage
    // coordinates, wherever the button stands.
    runtime_->stage().pointerDown(node(BUTTON).localToGlobal({10, 10}));
    runtime_->stage().pointerUp(node(BUTTON).localToGlobal({10, 10}));
  });
  const json waited = client_->result(
      "waitFor",
      {{"name", "label"}, {"state", "text"}, {"text", "Quintara\nTaps: 1"}, {"maxMs", 2000}});
  EXPECT_EQ(waited["node"]["text"], "Quintara\nTaps: 1");
  EXPECT_GE(waited["now"].get<int>(), 300);
  // Leaves room for two frames after the tap: 300 + 2 * 16.7 = 333.4.
  EXPECT_LT(waited["now"].get<int>(), 334);
}

TEST_F(Port, ScreenshotWritesAPngOfTheDrawnScene) {
  const auto path = dataDir_ / "shot.png";
  const json shot = client_->result("screenshot", {{"path", path.string()}});
  EXPECT_EQ(shot["width"], 1280);
  EXPECT_EQ(shot["height"], 720);
  std::ifstream in(path, std::ios::binary);
  // Zeroed, so a missing or short file fails the comparison with the eight-byte PNG signature
  // instead of reading stray memory.
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The frame shows the scene: the button's gold is not the background's green.
  const auto& frame = runtime_->frame();
  const json box = client_->result("tree", {{"path", BUTTON}});
  const int cx = static_cast<int>(box["x"].get<double>() + box["width"].get<double>() / 2);
  const int cy = static_cast<int>(box["y"].get<double>() + 8);
  const std::uint32_t button = frame.pixel(cx, cy);
  const std::uint32_t corner = frame.pixel(2, 2);
  // Bits 16 to 23 hold red, the channel that separates the two colours: above 0xC0 = 192 for the
  // gold, below 0x40 = 64 for the green.
  EXPECT_GT((button >> 16) & 0xFF, 0xC0) << std::hex << button;
  EXPECT_LT((corner >> 16) & 0xFF, 0x40) << std::hex << corner;

  // Missing directories are not created; a file that cannot be written is answered as a bad
  // parameter.
  const json bad =
      client_->call("screenshot", {{"path", (dataDir_ / "no/such/dir/x.png").string()}});
  EXPECT_EQ(bad["error"]["code"], -32602);
}

// Any local process may use the port: a path naming another file, or a link to one, is refused
// and the file stays as it was.
TEST_F(Port, ScreenshotNeitherOverwritesAnotherFileNorFollowsALink) {
  const auto notes = dataDir_ / "notes.txt";
  std::ofstream(notes) << "keep me";
  const auto link = dataDir_ / "shot.png";
  // The link's own name ends in .png, so looking at the extension alone would let it pass and the
  // write would end up in notes.txt.
  std::filesystem::create_symlink(notes, link);
  for (const auto& path : {notes, link}) {
    SCOPED_TRACE(path.string());
    const json refused = client_->call("screenshot", {{"path", path.string()}});
    EXPECT_EQ(refused["error"]["code"], -32602) << refused;
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  }
  // is_symlink looks at the link and not at its target, so this shows that the link was not
  // replaced by a new file either.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(Port, SoundsListsEveryStartSinceAnIndex) {
  runtime::PcmBuffer click;
  // Silence is enough, because the port lists the starts and not what can be heard.
  click.samples.assign(441 * 2, 0);
  ASSERT_TRUE(runtime_->sound().registerSound("stopLineSound", click));
  runtime_->sound().start("stopLineSound", 1, 0.5);
  client_->result("advance", {{"ms", 250}});
  // Started after 250 ms of virtual time, which is what "at" reports. The second argument is the
  // loop count and the third the volume.
  runtime_->sound().start("stopLineSound", 3, 1.0);
  const json all = client_->result("sounds");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(
      all[0],
      (json{{"index", 0}, {"id", "stopLineSound"}, {"volume", 0.5}, {"loops", 1}, {"at", 0}}));
  EXPECT_EQ(all[1]["loops"], 3);
  EXPECT_EQ(all[1]["at"], 250);
  // "since" is inclusive and the indexes stay those of the full list. A client can therefore pass
  // the number of starts it has already seen: after two, since = 2 gives only newer ones, here
  // none.
  const json since = client_->result("sounds", {{"since", 1}});
  ASSERT_EQ(since.size(), 1u);
  EXPECT_EQ(since[0]["index"], 1);
  EXPECT_TRUE(client_->result("sounds", {{"since", 2}}).empty());
}

// Uses the hook that runs before the runtime starts, so the file exists by the time the store is
// read. The file is named after the store, with .json added.
class PortWithStore : public PortFixture {
  void prepareDataDir(const std::filesystem::path& dir) override {
    std::ofstream(dir / "settingInfo.json") << R"({"isSoundOn": false, "autoSpinMode": 2})";
  }
};

TEST_F(PortWithStore, StoreShowsAStoreWrittenBeforeStart) {
  EXPECT_EQ(client_->result("store", {{"name", "settingInfo"}}),
            (json{{"isSoundOn", false}, {"autoSpinMode", 2}}));
  // A store without a file reads as an empty object and not as an error.
  EXPECT_EQ(client_->result("store", {{"name", "deviceInfo"}}), json::object());
  EXPECT_FALSE(std::filesystem::exists(dataDir_ / "deviceInfo.json")) << "reading writes nothing";
}

TEST_F(Port, SetTextFillsAnInputFieldAsTypingWould) {
  auto field = runtime::TextField::create("nameInput");
  field->setType(runtime::TextFieldType::Input);
  // Five characters, the space included, cut "Ada Lovelace" to "Ada L". The limit applies to text
  // set through the port too, and the whole text raises one CHANGE, not one per character.
  field->setMaxChars(5);
  scene_->addChild(field);
  int changes = 0;
  const auto change = field->subscribe(runtime::Event::CHANGE, [&](runtime::Event&) { ++changes; });
  const json set = client_->result(
      "setText", {{"path", "/placeholder/nameInput"}, {"text", "Ada Lovelace"}, {"focus", true}});
  EXPECT_EQ(set["text"], "Ada L");
  EXPECT_EQ(field->text(), "Ada L");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(runtime_->stage().focus(), field.get());
  EXPECT_EQ(client_->errorCode("setText", {{"path", LABEL}, {"text", "x"}}), -32602)
      << "a dynamic field is not editable";
}

TEST_F(Port, KeyGoesToTheFocusOrTheStage) {
  std::vector<std::string> keys;
  // This test gives no node the focus, so the keys are expected at the stage, in the order sent
  // and under the names sent.
  const auto down = runtime_->stage().subscribe(
      runtime::KeyEvent::KEY_DOWN,
      [&](runtime::Event& e) { keys.push_back(e.as<runtime::KeyEvent>()->key()); });
  client_->result("key", {{"key", "Enter"}});
  client_->result("key", {{"key", "Back"}});
  EXPECT_EQ(keys, (std::vector<std::string>{"Enter", "Back"}));
}

// One refused call: what is sent and the error code that must come back.
struct BadCall {
  std::string method;
  json params;
  int code;
};

class PortErrors : public PortFixture, public ::testing::WithParamInterface<BadCall> {};

TEST_P(PortErrors, AnswerWithTheirCode) {
  const json response = client_->call(GetParam().method, GetParam().params);
  ASSERT_TRUE(response.contains("error")) << response.dump();
  EXPECT_EQ(response["error"]["code"], GetParam().code) << response.dump();
  // Checks the tap count here and the clock below, so a call refused only after it had acted would
  // show.
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 0") << "a refused call changes nothing";
  EXPECT_EQ(client_->result("now")["now"], 0);
}

// Three kinds of refusal. -32602 is for parameters that are missing, of the wrong type or out of
// range, and for combinations: tap takes a path or a point but not both, and waitFor needs maxMs,
// and a text when the state is "text". -32000 is for a well-formed call whose path leads to no
// node. -32601 is for a method that is not registered; "hub" counts as one here because only the
// test that registers it has it.
INSTANTIATE_TEST_SUITE_P(
    Calls, PortErrors,
    ::testing::Values(
        BadCall{"advance", json::object(), -32602}, BadCall{"advance", {{"ms", -1}}, -32602},
        BadCall{"advance", {{"ms", 1.5}}, -32602}, BadCall{"advance", {{"ms", "10"}}, -32602},
        BadCall{"tap", json::object(), -32602}, BadCall{"tap", {{"x", "a"}, {"y", 1}}, -32602},
        BadCall{"tap", {{"path", BUTTON}, {"x", 1}, {"y", 1}}, -32602},
        BadCall{"press", {{"x", 1}}, -32602}, BadCall{"find", json::object(), -32602},
        BadCall{"find", {{"name", 3}}, -32602},
        BadCall{"waitFor", {{"name", "label"}, {"state", "shiny"}, {"maxMs", 10}}, -32602},
        BadCall{"waitFor", {{"name", "label"}, {"state", "text"}, {"maxMs", 10}}, -32602},
        BadCall{"waitFor", {{"name", "label"}, {"state", "visible"}}, -32602},
        BadCall{"key", {{"key", "Space bar"}}, -32602}, BadCall{"key", json::object(), -32602},
        BadCall{"setText", {{"path", LABEL}}, -32602},
        BadCall{"store", {{"name", "../settingInfo"}}, -32602},
        BadCall{"tree", {{"depth", -1}}, -32602}, BadCall{"sounds", {{"since", -1}}, -32602},
        BadCall{"screenshot", json::object(), -32602},
        BadCall{"tree", {{"path", "/placeholder/nothing"}}, -32000},
        BadCall{"tree", {{"path", "/placeholder/#9"}}, -32000},
        BadCall{"tap", {{"path", "/nothing"}}, -32000},
        BadCall{"find", {{"name", "label"}, {"under", "/nothing"}}, -32000},
        BadCall{"setText", {{"path", "/nothing"}, {"text", "x"}}, -32000},
        BadCall{"hub", json::object(), -32601}, BadCall{"fly", json::object(), -32601}),
    [](const ::testing::TestParamInfo<BadCall>& info) {
      // Test names must be unique and methods repeat, so the row number is added: advance0 to
      // advance3, then tap4.
      return info.param.method + std::to_string(info.index);
    });

TEST_F(Port, MalformedLinesGetJsonRpcErrorsAndTheConnectionGoesOn) {
  // Text that cannot be parsed has no id to give back, so the answer carries null, as JSON-RPC 2.0
  // asks.
  client_->sendLine("{not json");
  auto line = client_->readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(json::parse(*line)["error"]["code"], -32700);
  EXPECT_TRUE(json::parse(*line)["id"].is_null());
  // Positional params are valid JSON-RPC, but the port takes named ones only. The string id must
  // come back as a string.
  client_->sendLine(R"({"jsonrpc":"2.0","id":"a","method":"now","params":[1]})");
  line = client_->readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(json::parse(*line)["error"]["code"], -32602);
  EXPECT_EQ(json::parse(*line)["id"], "a");
  // Parses as JSON but lacks the "jsonrpc" member, which makes it an invalid request and not a
  // parse error.
  client_->sendLine(R"({"id":5,"method":"now"})");
  line = client_->readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(json::parse(*line)["error"]["code"], -32600);
  // A notification is run but not answered: the next answer is the hello's.
  client_->sendLine(
      R"({"jsonrpc":"2.0","method":"tap","params":{"path":"/placeholder/tapButton"}})");
  // An answer to the notification would be read first and call would throw on its id, so getting
  // the hello through proves there was none.
  EXPECT_EQ(client_->result("hello")["protocol"], "quintara-automation/1");
  EXPECT_EQ(labelText(*client_), "Quintara\nTaps: 1");
}

TEST_F(Port, PipelinedRequestsAreAnsweredInOrder) {
  std::string batch;
  for (int id = 100; id < 105; ++id) {
    batch += json{{"jsonrpc", "2.0"}, {"id", id}, {"method", "advance"}, {"params", {{"ms", 10}}}}
                 .dump() +
             "\n";
  }
  // sendLine adds the last newline again; leaving this one in would end the batch with an empty
  // line.
  batch.pop_back();
  client_->sendLine(batch);
  for (int id = 100; id < 105; ++id) {
    const auto line = client_->readLine();
    ASSERT_TRUE(line);
    const json answer = json::parse(*line);
    EXPECT_EQ(answer["id"], id);
    // Each request runs to its end before the next starts: id 100 answers (100 - 99) * 10 = 10 and
    // id 104 answers 50.
    EXPECT_EQ(answer["result"]["now"], (id - 99) * 10);
  }
}

TEST_F(Port, ASecondClientIsRefusedWhileTheFirstStays) {
  const auto second = connect();
  // True even for a client about to be refused, since the kernel completes the connect before the
  // server looks at it. The refusal comes as an error line, without any request having been sent.
  ASSERT_TRUE(second->connected());
  const auto line = second->readLine();
  ASSERT_TRUE(line);
  const json refusal = json::parse(*line);
  EXPECT_EQ(refusal["error"]["code"], -32002);
  EXPECT_EQ(refusal["error"]["message"], "another client is connected");
  EXPECT_TRUE(second->peerClosed());
  EXPECT_EQ(client_->result("hello")["protocol"], "quintara-automation/1");

  // Once the first leaves, the next one is served.
  client_.reset();
  const auto third = connect();
  // Connecting alone would prove nothing for the same reason; an answer shows that the client is
  // really served.
  EXPECT_EQ(third->result("now")["now"], 0);
}

TEST_F(Port, AClientThatStopsSendingStillGetsItsAnswers) {
  client_->sendLine(R"({"jsonrpc":"2.0","id":1,"method":"advance","params":{"ms":40}})");
  client_->sendLine(R"({"jsonrpc":"2.0","id":2,"method":"now"})");
  // Sends this small do not pump, so the server has read nothing yet. It meets both requests
  // together with the end of the stream and has to answer them before it closes.
  client_->shutdownWrite();
  const auto first = client_->readLine();
  const auto second = client_->readLine();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(json::parse(*first)["result"]["now"], 40);
  EXPECT_EQ(json::parse(*second)["result"]["now"], 40);
  EXPECT_TRUE(client_->peerClosed());
  const auto next = connect();
  // The runtime outlives its clients, so the clock still stands at 40 for the next one.
  EXPECT_EQ(next->result("now")["now"], 40) << "the port is free again";
}

TEST_F(Port, AnEndlessLineIsRefusedAndTheClientDropped) {
  // There is no newline, so the server has to refuse on length alone instead of waiting for the
  // end of the line. sendRaw pumps whenever the socket is full, which lets this much data through
  // on one thread.
  client_->sendRaw(std::string(automation::Connection::MAX_LINE + 1000, 'a'));
  const auto line = client_->readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(json::parse(*line)["error"]["code"], -32600);
  EXPECT_TRUE(client_->peerClosed());
}

TEST_F(Port, QuitAnswersThenAsksTheAppToExit) {
  // The answer must still reach the client although it has just asked for the exit.
  EXPECT_EQ(client_->result("quit"), json::object());
  EXPECT_EQ(quits_, 1);
}

TEST_F(Port, RegisteredMethodsExtendThePort) {
  // Added while a client is already connected, and usable at once.
  server_->registerMethod("hub", [](const json&) { return json{{"chips", 100000}}; });
  EXPECT_EQ(client_->result("hub")["chips"], 100000);
  // An RpcError thrown by a handler becomes the error answer of that call; it must not escape
  // through the pump into the test.
  server_->registerMethod("extensions", [](const json&) -> json {
    throw automation::RpcError::badParams("\"social\" must be a known outcome");
  });
  EXPECT_EQ(client_->errorCode("extensions", {{"social", "maybe"}}), -32602);
}

}  // namespace
}  // namespace quintara::testing
