/*
 * Checks the conversion of small HTML fragments into Pango markup and the matching plain text. Two
 * tables of cases feed one parameterised test, which converts a case's HTML once and compares both
 * halves of the result. A further test hands converted markup to Pango's own parser, so that
 * validity rests on Pango and not only on expected strings. The last test covers the helpers that
 * escape or clean text without parsing tags.
 */
#include "runtime/HtmlMarkup.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cctype>
#include <ostream>
#include <string>

namespace quintara::runtime {
namespace {

// One row of the tables: the input html and the two outputs expected from it. The what text also
// becomes the test's name, so within one instantiation it must stay unique after caseName has
// replaced its punctuation.
struct Case {
  const char* what;
  std::string html;
  std::string markup;
  std::string plain;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class HtmlMarkupConvert : public testing::TestWithParam<Case> {};

// "bare markup characters" -> "bare_markup_characters"
std::string caseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != 0; ++c) {
    // GoogleTest accepts only letters, digits and underscores in a parameter name. The cast
    // matters because isalnum is undefined for negative char values.
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

TEST_P(HtmlMarkupConvert, GivesMarkupAndPlainText) {
  const Case& c = GetParam();
  const HtmlMarkup::Result result = HtmlMarkup::convert(c.html);
  EXPECT_EQ(result.markup, c.markup) << c.what;
  EXPECT_EQ(result.plain, c.plain) << c.what;
}

// Well-formed input. Pango sizes are in 1024ths of a point, so 16 pixels become 12 points at 96
// dpi, and 12 x 1024 = 12288. Entities are decoded exactly once: &amp;amp; reads as &amp; in the
// plain text and is escaped again for the markup. A paragraph's end breaks the line only when more
// text follows, so "two" has no newline after it.
INSTANTIATE_TEST_SUITE_P(
    Forms, HtmlMarkupConvert,
    testing::Values(
        Case{"bonus message",
             "<p>You won <font color='#FFCC00'>3</font> bonus game, so multiplier start at "
             "<font color='#FFCC00'>3</font></p>",
             "You won <span foreground='#ffcc00'>3</span> bonus game, so multiplier start at "
             "<span foreground='#ffcc00'>3</span>",
             "You won 3 bonus game, so multiplier start at 3"},
        Case{"feed name in bold", "<b>Tom</b> has followed you", "<b>Tom</b> has followed you",
             "Tom has followed you"},
        Case{"double quotes and spaces", "<font  color = \"#082F3C\" >x</font>",
             "<span foreground='#082f3c'>x</span>", "x"},
        Case{"short colour", "<font color='#fc0'>x</font>", "<span foreground='#ffcc00'>x</span>",
             "x"},
        Case{"paragraphs end lines", "<p>one</p><p>two</p>", "one\ntwo", "one\ntwo"},
        Case{"line break", "a<br>b<br/>c", "a\nb\nc", "a\nb\nc"},
        Case{"size in pixels, face", "<font size='16' face='Arial'>x</font>",
             "<span size='12288' font_family='Arial'>x</span>", "x"},
        Case{"entities", "&lt;b&gt; &amp;amp; &#65;&#x42; &quot;q&quot;",
             "&lt;b&gt; &amp;amp; AB &quot;q&quot;", "<b> &amp; AB \"q\""},
        Case{"carriage returns", "a\rb\r\nc", "a\nb\nc", "a\nb\nc"}),
    caseName);

// Malformed or hostile input still has to give balanced markup. In the misnested case the closing
// b first closes the open span, y then lands outside both, and the late closing font tag is
// ignored. A rejected colour drops the attribute but keeps the span, while a face name loses its
// quote and angle brackets, so A'><b> becomes Ab. Surrogates such as D800 and numbers beyond
// Unicode's range stay literal text. A bad byte turns into U+FFFD, and the control character
// disappears.
INSTANTIATE_TEST_SUITE_P(
    UnsafeInput, HtmlMarkupConvert,
    testing::Values(
        Case{"bare markup characters", "a < b & c > d 'e'", "a &lt; b &amp; c &gt; d &apos;e&apos;",
             "a < b & c > d 'e'"},
        Case{"unknown entity stays text", "&foo; &#xD800; &#99999999;",
             "&amp;foo; &amp;#xD800; &amp;#99999999;", "&foo; &#xD800; &#99999999;"},
        Case{"unclosed tag is closed", "<b>bold", "<b>bold</b>", "bold"},
        Case{"misnested tags", "<b><font color='#112233'>x</b>y</font>",
             "<b><span foreground='#112233'>x</span></b>y", "xy"},
        Case{"stray closing tag", "a</b></font>b", "ab", "ab"},
        Case{"unknown tags dropped", "<script>alert(1)</script><a href='x'>link</a>",
             "alert(1)link", "alert(1)link"},
        Case{"colour that is not a colour", "<font color='red'>x</font>", "<span>x</span>", "x"},
        Case{"attribute breaking out of its quotes", "<font color=\"#fff' weight='bold\">x</font>",
             "<span>x</span>", "x"},
        Case{"face with markup in it", "<font face=\"A'><b>\">x</font>",
             "<span font_family='Ab'>x</span>", "x"},
        Case{"tag never ended", "a <b never", "a &lt;b never", "a <b never"},
        Case{"comment", "a<!-- <b> -->b", "ab", "ab"},
        Case{"broken UTF-8 and controls", "a\xff\x01z", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"}),
    caseName);

// Whatever comes in, Pango accepts the markup and reads the same text out of it as the plain
// text the field reports.
TEST(HtmlMarkup, PangoAcceptsEveryConversion) {
  // There are no expected strings here: an input qualifies by being awkward, such as truncated
  // tags, empty entities, cut-off UTF-8 or extreme sizes, and a new one can be added without
  // working out its markup.
  const char* inputs[] = {
      "<p><font color='#082F3C'>You Smashed </font> <font color='#92291E'>12</font> "
      "<font color='#082F3C'> Mobs!</font> </p>",
      "<<b>>",
      "</>",
      "<>",
      "<b",
      "&",
      "&;",
      "&#;",
      "&#x;",
      "<font color=>x",
      "<font color",
      "<p><p><p>x</p>",
      "<b><i><u>x</b></i></u>",
      "\xc3\x28",
      "\xe2\x82",
      "\xf0\x9f\x98\x80 ok",
      "<font face='\"'>x</font>",
      "<font size='-3'>x</font><font size='1e9'>y</font>",
      "]]><![CDATA[x",
      "<?xml?>x",
      "<b/>x",
      "a\tb"};
  for (const char* input : inputs) {
    const HtmlMarkup::Result result = HtmlMarkup::convert(input);
    char* text = nullptr;
    GError* error = nullptr;
    // Length -1 means the markup ends at its NUL, and the accelerator marker 0 turns off
    // accelerator handling, so underscores and the like stay ordinary text.
    const gboolean ok =
        pango_parse_markup(result.markup.c_str(), -1, 0, nullptr, &text, nullptr, &error);
    EXPECT_TRUE(ok) << input << " -> " << result.markup << ": " << (error ? error->message : "");
    // Pango sets text only on success and error only on failure, so each branch frees just the one
    // it owns. Building a std::string from the null text of a failed parse would be undefined.
    if (ok) {
      EXPECT_EQ(std::string(text), result.plain) << input;
      g_free(text);
    } else {
      g_error_free(error);
    }
  }
}

TEST(HtmlMarkup, EscapeMakesPlainTextSafe) {
  EXPECT_EQ(HtmlMarkup::escape("<b>Tom & 'Jerry'</b>"),
            "&lt;b&gt;Tom &amp; &apos;Jerry&apos;&lt;/b&gt;");
  // A CR LF pair collapses to one newline, the DEL character is dropped, and the invalid byte 0xFF
  // becomes U+FFFD, whose UTF-8 form is EF BF BD.
  EXPECT_EQ(HtmlMarkup::cleanText("line\r\nnext\x7f\xff"), "line\nnext\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quintara::runtime
