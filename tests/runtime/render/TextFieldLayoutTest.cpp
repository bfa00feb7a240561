/*
 * Lays out short strings in TextField objects and compares the measured sizes, mostly with each
 * other rather than with fixed pixel counts, so the checks don't depend on exact font metrics. A
 * test sets format, box and mode, then sets the text and reads textWidth(), textHeight(),
 * numLines() or the box back. The later tests turn on auto-size, shrink-to-fit and word wrap, and
 * check which of text size, box size and position gives way when the text changes. Widths of the
 * text exclude the gutter, while widths of the box include it on both sides.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "runtime/TextEngine.h"
#include "runtime/TextField.h"

namespace quintara::runtime {
namespace {

// Builds a field with no box size, wrapping or auto-size set, so its textWidth() is the natural
// width of the unwrapped text. Other tests use it as the reference for fields that wrap or hold
// formatted text.
TextField::Ptr field(const std::string& text, TextFormat format = {}) {
  auto f = TextField::create("label");
  f->setDefaultTextFormat(format);
  f->setText(text);
  return f;
}

TextFormat sized(double size, bool bold = false) {
  TextFormat format;
  format.size = size;
  format.bold = bold;
  return format;
}

TEST(TextFieldMeasure, WiderStringMeasuresWider) {
  EXPECT_GT(field("Hello world")->textWidth(), field("Hello")->textWidth());
  EXPECT_GT(field("WWWW")->textWidth(), field("iiii")->textWidth());
  // Exactly zero: an empty text has no width of its own, and the gutter is not part of
  // textWidth().
  EXPECT_EQ(field("")->textWidth(), 0);
}

TEST(TextFieldMeasure, BoldMeasuresWiderThanRegular) {
  EXPECT_GT(field("Commoner Slot", sized(11, true))->textWidth(),
            field("Commoner Slot", sized(11))->textWidth());
}

TEST(TextFieldMeasure, SizeScalesWidthAndHeight) {
  const auto small = field("Royal Slot", sized(12));
  const auto large = field("Royal Slot", sized(24));
  // Unhinted metrics: twice the size is twice as wide, to a fraction of a pixel.
  EXPECT_NEAR(large->textWidth(), 2 * small->textWidth(), 0.5);
  EXPECT_NEAR(large->textHeight(), 2 * small->textHeight(), 0.5);
  // A line is taller than its nominal size of 12, because the height covers the whole line and not
  // just the size asked for.
  EXPECT_GT(small->textHeight(), 12);
}

TEST(TextFieldMeasure, FormattedBoldMeasuresWiderThanPlain) {
  auto plain = field("Tom has followed you");
  auto html = TextField::create();
  html->setHtmlText("<b>Tom</b> has followed you");
  // Both fields must hold the same characters once the tags are gone. Otherwise the wider result
  // below could come from extra text and not from the bold run.
  EXPECT_EQ(html->text(), plain->text());
  EXPECT_GT(html->textWidth(), plain->textWidth());
}

TEST(TextFieldMeasure, FontsPreparedOnWorkersWhileTextIsLaidOutMeasureTheSame) {
  // The app prepares the fonts on a worker while the event thread makes its first labels.
  std::future<void> first = std::async(std::launch::async, TextEngine::prepareFonts);
  // Two preparations overlap each other as well as the layout on this thread, so prepareFonts has
  // to cope with being called twice at once.
  std::future<void> second = std::async(std::launch::async, TextEngine::prepareFonts);
  const double during = field("Commoner Slot", sized(11, true))->textWidth();
  // get() waits for the worker and rethrows anything it threw, so a failed preparation fails the
  // test here. After both calls the next measurement runs with the preparation finished.
  first.get();
  second.get();
  EXPECT_GT(during, 0);
  // A new field is laid out, so this compares a fresh measurement with the one taken while the
  // workers may still have been running.
  EXPECT_EQ(field("Commoner Slot", sized(11, true))->textWidth(), during);
  // Another thread's engine, on the set-up the workers made, finds the same face.
  EXPECT_EQ(std::async(std::launch::async,
                       [] { return field("Commoner Slot", sized(11, true))->textWidth(); })
                .get(),
            during);
}

TEST(TextFieldMeasure, ArtFontNamesMapToInstalledFamilies) {
  EXPECT_EQ(TextEngine::families("Arial"), "Liberation Sans,DejaVu Sans,sans-serif");
  // Case and surrounding spaces in the name make no difference to the lookup.
  EXPECT_EQ(TextEngine::families(" arial "), "Liberation Sans,DejaVu Sans,sans-serif");
  EXPECT_EQ(TextEngine::families("Times New Roman"), "Liberation Serif,DejaVu Serif,serif");
  // The result is a comma-separated list, so a comma inside a name would split it into two
  // families. It is dropped, which keeps "Fancy Other" as one name, followed by the same fallbacks
  // that Arial gets.
  EXPECT_EQ(TextEngine::families("Fancy, Other"),
            "Fancy Other,Liberation Sans,DejaVu Sans,sans-serif");
  // "Arial" lays out in Liberation Sans, which has Arial's metrics.
  TextFormat arial = sized(20);
  TextFormat liberation = sized(20);
  liberation.font = "Liberation Sans";
  TextFormat dejavu = sized(20);
  dejavu.font = "DejaVu Sans";
  const std::string text = "The quick brown fox";
  EXPECT_DOUBLE_EQ(field(text, arial)->textWidth(), field(text, liberation)->textWidth());
  // Guards the equality above: if every name fell back to one face, Arial and Liberation Sans
  // would match for the wrong reason.
  EXPECT_NE(field(text, arial)->textWidth(), field(text, dejavu)->textWidth());
}

TEST(TextFieldMeasure, SettingTheSameTextChangesNothing) {
  auto f = field("12,345");
  // The version is compared for equality or growth and never for a set step, so one change may
  // raise it by more than one.
  const auto version = f->contentVersion();
  f->setText("12,345");
  EXPECT_EQ(f->contentVersion(), version);
  f->setText("12,346");
  EXPECT_GT(f->contentVersion(), version);
}

TEST(TextFieldMeasure, ColourChangeRedrawsWithoutMovingTheBox) {
  auto f = field("Spin");
  f->setAutoSize(TextAutoSize::Left);
  const double width = f->boxWidth();
  const auto version = f->contentVersion();
  // Starts from a copy of the field's current format, so colour is the one property that differs
  // and any change in width would have to come from it.
  TextFormat red = f->defaultTextFormat();
  red.color = 0xFF0000;
  f->setDefaultTextFormat(red);
  EXPECT_GT(f->contentVersion(), version);
  EXPECT_EQ(f->boxWidth(), width);
}

// ----- auto-size

// The edge or centre an auto-size mode keeps, in the parent's space.
double anchorOf(const TextField& f) {
  switch (f.autoSize()) {
    case TextAutoSize::Center:
      return f.x() + f.boxWidth() / 2;
    case TextAutoSize::Right:
      return f.x() + f.boxWidth();
    case TextAutoSize::Left:
    case TextAutoSize::None:
      break;
  }
  return f.x();
}

class TextFieldAutoSize : public testing::TestWithParam<TextAutoSize> {};

TEST_P(TextFieldAutoSize, FitsTheTextAroundItsAnchor) {
  auto f = TextField::create();
  f->setDefaultTextFormat(sized(11));
  f->setX(100);
  f->setBoxSize(200, 50);
  f->setText("Play");
  // The box runs from 100 to 300 before auto-size is turned on, so its left edge, centre and right
  // edge are 100, 200 and 300. These are worked out by hand, independently of anchorOf().
  const double anchorOfTheBox = GetParam() == TextAutoSize::Left     ? 100
                                : GetParam() == TextAutoSize::Center ? 200
                                                                     : 300;
  // The text is already set, so turning the mode on must itself refit the box and move x, without
  // waiting for the next setText().
  f->setAutoSize(GetParam());
  const double fitted = f->textWidth() + 2 * TextField::kGutter;
  EXPECT_DOUBLE_EQ(f->boxWidth(), fitted);
  EXPECT_DOUBLE_EQ(f->boxHeight(), f->textHeight() + 2 * TextField::kGutter);
  // A tolerance is needed because x is derived from fractional text widths, and adding the width
  // back can leave a rounding error.
  EXPECT_NEAR(anchorOf(*f), anchorOfTheBox, 1e-9);

  // Longer and shorter texts keep the same anchor.
  f->setText("Play the Royal machine");
  EXPECT_GT(f->boxWidth(), fitted);
  EXPECT_NEAR(anchorOf(*f), anchorOfTheBox, 1e-9);
  f->setText("P");
  EXPECT_LT(f->boxWidth(), fitted);
  EXPECT_NEAR(anchorOf(*f), anchorOfTheBox, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextFieldAutoSize,
                         testing::Values(TextAutoSize::Left, TextAutoSize::Center,
                                         TextAutoSize::Right),
                         [](const testing::TestParamInfo<TextAutoSize>& info) {
                           // The returned string becomes part of the test's name, so it has to be
                           // unique within the suite and made of letters, digits or underscores.
                           return info.param == TextAutoSize::Left     ? std::string("Left")
                                  : info.param == TextAutoSize::Center ? std::string("Center")
                                                                       : std::string("Right");
                         });

TEST(TextFieldAutoSizeScaled, CentreStaysPutInTheParentsSpace) {
  auto f = TextField::create();
  // At scale 2, a box growing from 20 to 60 grows from 40 to 120 in the parent, so x must move
  // left by 40 and not 20. A shift computed from the unscaled box would let the centre drift.
  f->setScale(2);
  f->setAutoSize(TextAutoSize::Center);
  f->setText("OK");
  const double centre = f->x() + f->width() / 2;  // width() is in the parent's space
  f->setText("Cancel this");
  EXPECT_NEAR(f->x() + f->width() / 2, centre, 1e-9);
}

TEST(TextFieldAutoSizeNone, KeepsTheBox) {
  auto f = TextField::create();
  f->setBoxSize(40, 20);
  f->setText("A text much wider than forty");
  EXPECT_EQ(f->boxWidth(), 40);
  EXPECT_EQ(f->boxHeight(), 20);
  EXPECT_GT(f->textWidth(), 40);
  // The bounds stay those of the box even though the text runs past it.
  EXPECT_EQ(f->contentBounds(), (Rect{0, 0, 40, 20}));
}

// ----- word wrap

// An amount in a fixed button: a text that fits keeps its size, a wider one is laid out smaller
// to fit the box (gutters kept), and a wider box gives it back its size.
TEST(TextFieldShrinkToFit, AWiderTextIsLaidOutSmallerToFitTheBox) {
  auto f = TextField::create();
  f->setDefaultTextFormat(sized(24));
  f->setBoxSize(96, 38);
  f->setShrinkToFit(true);
  f->setText("100");
  // The same text and format without a box limit gives the full-size measurement to compare with.
  auto plain = TextField::create();
  plain->setDefaultTextFormat(sized(24));
  plain->setText("100");
  EXPECT_DOUBLE_EQ(f->textWidth(), plain->textWidth());
  const double inner = 96 - 2 * TextField::kGutter;

  for (const char* wide : {"20,000,000", "1,000,000,000", "9,223,372,036,854,775,807"}) {
    SCOPED_TRACE(wide);
    f->setText(wide);
    plain->setText(wide);
    // Makes sure the string really overflows at full size; if it fitted, the checks on shrinking
    // would say nothing.
    ASSERT_GT(plain->textWidth(), inner);
    EXPECT_LE(f->textWidth(), inner);
    EXPECT_GT(f->textWidth(), inner * 0.9) << "no smaller than needed";
    EXPECT_LT(f->textHeight(), plain->textHeight());
    EXPECT_DOUBLE_EQ(f->boxWidth(), 96);
  }
  f->setBoxWidth(1000);
  // Both fields still hold the last and longest amount. Full width returning here shows that
  // shrinking is worked out from the original size each time and doesn't overwrite it.
  EXPECT_DOUBLE_EQ(f->textWidth(), plain->textWidth());
}

TEST(TextFieldWordWrap, LongTextWrapsWithinTheWidthAndGrowsDown) {
  const std::string notice =
      "We could not reach the game server. Check your connection and try again in a moment.";
  auto single = field(notice);
  // Text wider than 400 cannot go into two lines of at most 200, which is what the expectation of
  // three or more lines below relies on.
  ASSERT_GT(single->textWidth(), 400);
  EXPECT_EQ(single->numLines(), 1);

  auto f = TextField::create();
  f->setBoxSize(200, 20);
  f->setWordWrap(true);
  // With wrapping on, auto-size fits the height alone, so the box grows down from 20 while its
  // width stays 200.
  f->setAutoSize(TextAutoSize::Center);
  f->setText(notice);
  EXPECT_GE(f->numLines(), 3);
  EXPECT_LE(f->textWidth(), 200 - 2 * TextField::kGutter);
  EXPECT_EQ(f->boxWidth(), 200);  // wrapping fields keep their width
  EXPECT_NEAR(f->textHeight(), f->numLines() * single->textHeight(), 1.0);
  EXPECT_DOUBLE_EQ(f->boxHeight(), f->textHeight() + 2 * TextField::kGutter);

  // A wider box needs fewer lines.
  const int lines = f->numLines();
  f->setBoxWidth(400);
  EXPECT_LT(f->numLines(), lines);
}

TEST(TextFieldWordWrap, WithoutWrapOnlyLineBreaksMakeLines) {
  auto f = field("first line\nsecond line");
  EXPECT_EQ(f->numLines(), 2);
  auto html = TextField::create();
  html->setHtmlText("<p>first</p><p>second</p>");
  // The break falls between paragraphs, with none after the last one, so two paragraphs make two
  // lines and not three.
  EXPECT_EQ(html->numLines(), 2);
  EXPECT_EQ(html->text(), "first\nsecond");
}

TEST(TextFieldHtml, KeepsTheFormattedTextAndEscapesPlainText) {
  auto f = TextField::create();
  f->setHtmlText("<b>Ann</b> & co");
  EXPECT_TRUE(f->isHtml());
  // The source comes back as it was given, bare ampersand included; it is not rewritten as an
  // entity.
  EXPECT_EQ(f->htmlText(), "<b>Ann</b> & co");
  EXPECT_EQ(f->text(), "Ann & co");
  // Setting plain text takes the field out of HTML mode, so the same tags that were formatting
  // above are now ordinary characters.
  f->setText("<b>not bold</b>");
  EXPECT_FALSE(f->isHtml());
  EXPECT_EQ(f->text(), "<b>not bold</b>");
  EXPECT_EQ(f->htmlText(), "&lt;b&gt;not bold&lt;/b&gt;");
  // The tags of plain text are measured as text.
  EXPECT_GT(f->textWidth(), field("not bold")->textWidth());
}

}  // namespace
}  // namespace quintara::runtime
