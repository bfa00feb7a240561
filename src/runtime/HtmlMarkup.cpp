/*
 * Converts formatted text in a single left-to-right pass that writes two strings side by side, the
 * Pango markup and the plain text. Converter::run looks at the current byte and tries a tag, then
 * an entity, then a line ending, and takes whatever is left as one UTF-8 code point. Characters
 * reach both strings through Converter::text, which filters and escapes them, so the two stay in
 * step; tags are written to the markup only. A stack of open elements supplies the closing tags,
 * so elements are closed in reverse order of opening. The public escape and cleanText share the
 * same decoding, filtering and escaping helpers but do not interpret tags.
 */
#include "runtime/HtmlMarkup.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace quintara::runtime {

namespace {

// Expects a code point no higher than 0x10FFFF that is not a surrogate; nothing is checked here,
// and decodeUtf8 and decodeEntity refuse the others beforehand. Example: 0xE9 takes the two-byte
// branch and gives 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and moves past it; broken sequences give U+FFFD and skip one
// byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  // The caller guarantees that `i` is inside the string. The cast matters because plain char may
  // be signed, and a byte such as 0xE2 would then compare as negative.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = 0;
  char32_t cp = 0;
  // The smallest value that needs this sequence length, used below to refuse overlong forms.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC, the
    // euro sign.
    cp = (cp << 6) | (b & 0x3F);
  }
  // The bits can be well formed and the value still not allowed: overlong forms, values past the
  // Unicode range and surrogates. C0 80 yields 0, below the minimum 0x80, so it becomes two
  // U+FFFD, one for each byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

// Drops the C0 and C1 controls, DEL and two noncharacters, keeping only newline and tab. A
// carriage return is dropped too, so callers that want it as a line break must convert it before
// asking.
bool keptCodePoint(char32_t cp) {
  if (cp == '\n' || cp == '\t') {
    return true;
  }
  return !(cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xFFFE || cp == 0xFFFF);
}

// Both quote characters are escaped along with the markup characters, so the result also fits
// inside a quoted attribute value.
void appendEscaped(std::string& out, char32_t cp) {
  switch (cp) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      appendUtf8(out, cp);
  }
}

// The cast to unsigned char is required: std::tolower has undefined behaviour for negative values
// other than EOF.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// Names and attribute keys are stored in lower case, so openTag and close can compare them
// directly. Attribute values keep their case.
struct Tag {
  bool closing = false;
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// Parses the inside of <...>; none when it is not a tag.
std::optional<Tag> parseTag(std::string_view body) {
  Tag tag;
  std::size_t i = 0;
  if (i < body.size() && body[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < body.size() && std::isalnum(static_cast<unsigned char>(body[i]))) {
    ++i;
  }
  // A name must begin with a letter, which leaves "<3" or "a < b > c" as ordinary text.
  if (i == nameStart || !std::isalpha(static_cast<unsigned char>(body[nameStart]))) {
    return std::nullopt;
  }
  tag.name = lower(body.substr(nameStart, i - nameStart));
  while (i < body.size()) {
    // Slashes are skipped like spaces, so "br/" and "br /" both give the name "br" with no
    // attributes.
    while (i < body.size() &&
           (std::isspace(static_cast<unsigned char>(body[i])) || body[i] == '/')) {
      ++i;
    }
    const std::size_t keyStart = i;
    while (i < body.size() && body[i] != '=' && body[i] != '/' &&
           !std::isspace(static_cast<unsigned char>(body[i]))) {
      ++i;
    }
    // No key could be read, either because the body is used up or because a stray '=' stands here.
    // Stopping is needed, as `i` would not move on and the loop would never end.
    if (i == keyStart) {
      break;
    }
    std::string key = lower(body.substr(keyStart, i - keyStart));
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) {
      ++i;
    }
    // Stays empty for an attribute written without '='.
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) {
        ++i;
      }
      if (i < body.size() && (body[i] == '\'' || body[i] == '"')) {
        const char quote = body[i++];
        const std::size_t end = body.find(quote, i);
        // A value whose closing quote is absent takes the rest of the body.
        const std::size_t stop = end == std::string_view::npos ? body.size() : end;
        value = std::string(body.substr(i, stop - i));
        i = stop == body.size() ? stop : stop + 1;
      } else {
        const std::size_t valueStart = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) {
          ++i;
        }
        value = std::string(body.substr(valueStart, i - valueStart));
      }
    }
    tag.attributes.emplace_back(std::move(key), std::move(value));
  }
  return tag;
}

// "#RRGGBB" (or "#RGB") as Pango wants it; none for anything else.
std::optional<std::string> parseColor(std::string_view v) {
  if (v.size() != 7 && v.size() != 4) {
    return std::nullopt;
  }
  if (v[0] != '#') {
    return std::nullopt;
  }
  for (std::size_t k = 1; k < v.size(); ++k) {
    if (!std::isxdigit(static_cast<unsigned char>(v[k]))) {
      return std::nullopt;
    }
  }
  std::string color = "#";
  if (v.size() == 4) {
    // The short form doubles each digit: "#1aF" becomes "#11aaff".
    for (std::size_t k = 1; k < 4; ++k) {
      color += v[k];
      color += v[k];
    }
  } else {
    color += v.substr(1);
  }
  return lower(color);
}

// A pixel size, given in the field's units, as Pango's size in 1024ths of a point at 96 dpi.
std::optional<long> parseSize(std::string_view v) {
  double px = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), px);
  // The whole string has to be a number, so "12px" is refused. Writing the test as !(px > 0) also
  // refuses NaN, which from_chars can produce. The accepted range is above 0 and up to 1000.
  if (ec != std::errc{} || end != v.data() + v.size() || !(px > 0) || px > 1000) {
    return std::nullopt;
  }
  // Example: 16 px is 12 points, which gives 12288.
  return std::lround(px * 72.0 / 96.0 * 1024.0);
}

// A font face list safe inside an attribute: no quotes, no markup characters, no controls.
std::string cleanFace(std::string_view face) {
  std::string out;
  for (char c : face) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && c != '\'' && c != '"' && c != '<' && c != '>' && c != '&') {
      out += c;
    }
  }
  return out;
}

// Names are matched with their exact case and without the '&' and ';'. An unknown name gives none,
// and the caller then keeps the ampersand as text.
std::optional<char32_t> decodeEntity(std::string_view name) {
  if (name == "amp")
    return U'&';
  if (name == "lt")
    return U'<';
  if (name == "gt")
    return U'>';
  if (name == "quot")
    return U'"';
  if (name == "apos")
    return U'\'';
  if (name == "nbsp")
    return U'\u00A0';
  if (name.size() > 1 && name[0] == '#') {
    unsigned long value = 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // Leftover characters, overflow, an empty digit list ("#x") and values that are no Unicode
    // scalar are all refused. "#233" and "#xE9" both give 0xE9.
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
        value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    return static_cast<char32_t>(value);
  }
  return std::nullopt;
}

// Serves one conversion: run moves the result out at the end. It holds only a view of the input,
// which must outlive it.
class Converter {
 public:
  explicit Converter(std::string_view html) : html_(html) {}

  HtmlMarkup::Result run() {
    std::size_t i = 0;
    while (i < html_.size()) {
      const char c = html_[i];
      // tag and entity move `i` only when they return true. On false the character falls through
      // and is written as escaped text.
      if (c == '<' && tag(i)) {
        continue;
      }
      if (c == '&' && entity(i)) {
        continue;
      }
      // Handled before decoding because text would drop a carriage return. "\r\n" gives one
      // newline, a lone '\r' gives one as well.
      if (c == '\r') {
        text('\n');
        ++i;
        if (i < html_.size() && html_[i] == '\n') {
          ++i;
        }
        continue;
      }
      text(decodeUtf8(html_, i));
    }
    // Elements the input left open are closed here, innermost first.
    while (!open_.empty()) {
      closeTop();
    }
    return std::move(result_);
  }

 private:
  struct Open {
    std::string name;
    std::string closer;  // the Pango closing tag; empty for <p>
  };

  // The one place where characters enter the result; the filter runs once for both strings, so
  // neither can hold a character the other lacks.
  void text(char32_t cp) {
    if (!keptCodePoint(cp)) {
      return;
    }
    appendUtf8(result_.plain, cp);
    appendEscaped(result_.markup, cp);
  }

  void lineBreak() { text('\n'); }

  bool entity(std::size_t& i) {
    const std::size_t end = html_.find(';', i + 1);
    // The ';' may stand at most 12 bytes after the '&', so a semicolon far along in ordinary text
    // does not turn what lies between into a name.
    if (end == std::string_view::npos || end - i > 12) {
      return false;
    }
    const auto cp = decodeEntity(html_.substr(i + 1, end - i - 1));
    if (!cp) {
      return false;
    }
    text(*cp);
    i = end + 1;
    return true;
  }

  bool tag(std::size_t& i) {
    if (html_.substr(i, 4) == "<!--") {
      const std::size_t end = html_.find("-->", i + 4);
      // A comment that is never ended swallows the rest of the input.
      i = end == std::string_view::npos ? html_.size() : end + 3;
      return true;
    }
    const std::size_t end = tagEnd(i);
    if (end == std::string_view::npos) {
      return false;
    }
    const auto parsed = parseTag(html_.substr(i + 1, end - i - 1));
    if (!parsed) {
      return false;
    }
    i = end + 1;
    if (parsed->closing) {
      close(parsed->name);
    } else {
      openTag(*parsed);
    }
    return true;
  }

  // The '>' that ends the tag starting at `i`, skipping quoted attribute values; a quote left
  // open falls back to the first '>'.
  std::size_t tagEnd(std::size_t i) const {
    // A quote counts only straight after '=', spaces aside, so an apostrophe elsewhere does not
    // hide the '>'. In <font face='a>b'> the first '>' is skipped and the last one ends the tag.
    char quote = 0;
    char previous = 0;  // the last character before this one that is not a space
    for (std::size_t k = i + 1; k < html_.size(); ++k) {
      const char c = html_[k];
      if (quote != 0) {
        if (c == quote) {
          quote = 0;
        }
      } else if ((c == '\'' || c == '"') && previous == '=') {
        quote = c;
      } else if (c == '>') {
        return k;
      }
      if (!std::isspace(static_cast<unsigned char>(c))) {
        previous = c;
      }
    }
    return html_.find('>', i + 1);
  }

  void openTag(const Tag& tag) {
    if (tag.name == "br") {
      lineBreak();
    } else if (tag.name == "p") {
      // The break is written before a paragraph and only when the text so far does not already end
      // in one; closing a paragraph adds nothing. "<p>a</p><p>b</p>" gives "a\nb" as plain text.
      if (!result_.plain.empty() && result_.plain.back() != '\n') {
        lineBreak();
      }
      open_.push_back({"p", ""});
    } else if (tag.name == "b" || tag.name == "i" || tag.name == "u") {
      result_.markup += "<" + tag.name + ">";
      open_.push_back({tag.name, "</" + tag.name + ">"});
    } else if (tag.name == "font") {
      // The span is written even when no attribute is usable, so that its closing tag on the stack
      // has a partner. Values that fail to parse are left out one by one and the others still
      // apply.
      std::string span = "<span";
      for (const auto& [key, value] : tag.attributes) {
        if (key == "color") {
          if (const auto color = parseColor(value)) {
            span += " foreground='" + *color + "'";
          }
        } else if (key == "size") {
          if (const auto size = parseSize(value)) {
            span += " size='" + std::to_string(*size) + "'";
          }
        } else if (key == "face") {
          const std::string face = cleanFace(value);
          if (!face.empty()) {
            span += " font_family='" + face + "'";
          }
        }
      }
      result_.markup += span + ">";
      open_.push_back({"font", "</span>"});
    }
    // Any other tag is dropped; its text stays.
  }

  // Closes the nearest element of that name together with everything opened inside it. For
  // "<b><i>x</b>y</i>", the "</b>" writes "</i></b>", and the later "</i>" finds nothing open and
  // is ignored.
  void close(const std::string& name) {
    std::size_t k = open_.size();
    while (k > 0 && open_[k - 1].name != name) {
      --k;
    }
    // This return also protects the loop below, whose condition would hold for an empty stack when
    // k is 0.
    if (k == 0) {
      return;  // nothing of that name is open
    }
    while (open_.size() >= k) {
      closeTop();
    }
  }

  // The stack must not be empty. Both callers check that first.
  void closeTop() {
    result_.markup += open_.back().closer;
    open_.pop_back();
  }

  std::string_view html_;
  std::vector<Open> open_;
  HtmlMarkup::Result result_;
};

}  // namespace

HtmlMarkup::Result HtmlMarkup::convert(std::string_view html) {
  return Converter(html).run();
}

// Cleaning comes first, so the decoding below meets only valid sequences. Tags in the input are
// not interpreted: "a<b" becomes "a&lt;b".
std::string HtmlMarkup::escape(std::string_view text) {
  const std::string clean = cleanText(text);
  std::string out;
  out.reserve(clean.size());
  std::size_t i = 0;
  while (i < clean.size()) {
    appendEscaped(out, decodeUtf8(clean, i));
  }
  return out;
}

std::string HtmlMarkup::cleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Line endings are converted before the filter, which would otherwise remove the '\r' and lose
    // a lone one as a line break.
    if (text[i] == '\r') {
      out += '\n';
      ++i;
      if (i < text.size() && text[i] == '\n') {
        ++i;
      }
      continue;
    }
    const char32_t cp = decodeUtf8(text, i);
    if (keptCodePoint(cp)) {
      appendUtf8(out, cp);
    }
  }
  return out;
}

}  // namespace quintara::runtime
