/*
 * Checks how a text field on a stage is edited by pointer, typing and keys. A press gives the
 * field the focus, the stage passes typed text and keys on to it, and an edit that alters the text
 * fires a change event whose result the fixture records. The tests then vary the field's settings
 * or listeners and compare its text with those records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/Loop.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace quintara::runtime {
namespace {

// A stage with one input field at (100, 50), 200 x 30, and a count of its "change" events.
class TextInput : public testing::Test {
 protected:
  TextInput() {
    field->setName("displayNameTxt");
    field->setType(TextFieldType::Input);
    field->setPosition(100, 50);
    field->setBoxSize(200, 30);
    stage->addChild(field);
    changes = field->subscribe(Event::CHANGE, [this](Event&) { seen.push_back(field->text()); });
  }

  // The point lies inside the field, which spans 100 to 300 across and 50 to 80 down. Typing needs
  // this focus first.
  void pressField() {
    stage->pointerDown({150, 60});
    stage->pointerUp({150, 60});
  }

  // Members are built in this order and destroyed in reverse: the loop is constructed from the
  // clock and the stage from the loop, so they must stay in sequence.
  VirtualClock clock;
  Loop loop{clock};
  std::shared_ptr<Stage> stage = std::make_shared<Stage>(loop, ScreenInfo{});
  TextField::Ptr field = TextField::create();
  Subscription changes;
  std::vector<std::string> seen;  // the text at each change
};

TEST_F(TextInput, PressGivesFocusAndTypedTextAndBackspaceEditTheEnd) {
  pressField();
  ASSERT_EQ(stage->focus(), field.get());
  stage->textInput("Ann");
  stage->textInput("a");
  stage->key("Backspace");
  EXPECT_EQ(field->text(), "Ann");
  EXPECT_EQ(seen, (std::vector<std::string>{"Ann", "Anna", "Ann"}));

  // A press elsewhere takes the focus away; typing then goes nowhere.
  stage->pointerDown({5, 5});
  EXPECT_EQ(stage->focus(), nullptr);
  stage->textInput("x");
  EXPECT_EQ(field->text(), "Ann");
}

TEST_F(TextInput, BackspaceRemovesAWholeCharacterAndStopsAtEmpty) {
  // The last letter takes two bytes in UTF-8, and a single Backspace must remove both. Setting the
  // text from code fires no change event, so the three records below come only from the Backspaces
  // that removed something.
  field->setText("Zo\xC3\xAB");  // "Zoë"
  pressField();
  stage->key("Backspace");
  EXPECT_EQ(field->text(), "Zo");
  stage->key("Backspace");
  stage->key("Backspace");
  stage->key("Backspace");
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(seen.size(), 3u);  // the last Backspace had nothing to remove
}

TEST_F(TextInput, MaxCharsCutsTypedTextButNotProgrammaticText) {
  field->setMaxChars(5);
  pressField();
  stage->textInput("abc");
  // The literal is split because a hex escape takes in every hex digit that follows, and f would
  // be read as part of it. The limit counts characters, not bytes: abc leaves room for two, and
  // the result is six bytes long.
  stage->textInput(
      "d\xC3\xA9"
      "fg");  // "défg": only "dé" fits
  EXPECT_EQ(field->text(), "abcd\xC3\xA9");
  stage->textInput("h");
  EXPECT_EQ(seen.size(), 2u);
  field->setText("a much longer name");
  EXPECT_EQ(field->text(), "a much longer name");
}

TEST_F(TextInput, EnterBreaksTheLineOnlyInMultilineFields) {
  pressField();
  stage->textInput("one");
  stage->key("Enter");
  // A newline inside typed text is dropped just as the Enter key is ignored, while the text around
  // it is kept.
  stage->textInput("two\nthree");
  EXPECT_EQ(field->text(), "onetwothree");
  field->setMultiline(true);
  field->setText("one");
  stage->key("Enter");
  stage->textInput("two");
  EXPECT_EQ(field->text(), "one\ntwo");
}

TEST_F(TextInput, DynamicAndUnselectableFieldsTakeNoTyping) {
  field->setSelectable(false);
  pressField();
  EXPECT_EQ(stage->focus(), nullptr);

  // Selectable again, so that the type alone must now keep the focus away.
  field->setSelectable(true);
  field->setType(TextFieldType::Dynamic);
  pressField();
  EXPECT_EQ(stage->focus(), nullptr);
  stage->setFocus(field);  // even with the focus a dynamic field is not edited
  stage->textInput("x");
  stage->key("Backspace");
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(seen.empty());
}

TEST_F(TextInput, ListenerThatStopsTheInputKeepsItOut) {
  pressField();
  // The subscription is held in a local so that it lasts through the typing below. The stage's
  // capture listener runs before the field handles the event, so stopping it there prevents the
  // edit.
  auto veto = stage->subscribe(
      TextEvent::TEXT_INPUT,
      [](Event& e) {
        if (static_cast<TextEvent&>(e).text() == "!") {
          e.stopImmediatePropagation();
        }
      },
      true);  // in the capture phase, on the way down to the field
  stage->textInput("hi");
  stage->textInput("!");
  EXPECT_EQ(field->text(), "hi");
}

TEST_F(TextInput, ChangeListenerMayRemoveTheField) {
  TextField* raw = field.get();
  // The listener captures a raw pointer, since a shared one would keep the field alive and defeat
  // the check at the end.
  changes = field->subscribe(Event::CHANGE, [raw](Event&) { raw->removeFromParent(); });
  std::weak_ptr<TextField> weak = field;
  pressField();
  // From here the stage's child list is what keeps the field alive. The listener removes it in the
  // middle of its own change event, so the dispatch has to survive that, and afterwards nothing,
  // the focus included, may still own the field.
  field.reset();
  stage->textInput("x");
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace quintara::runtime
