#pragma once
// Turns the formatted-text forms the game writes (<p>, <br>, <b>, <i>, <u>, <font color='#RRGGBB'
// face='...' size='...'>, character entities) into Pango markup. Whatever the input, the
// markup is well formed: text is escaped, unknown tags are dropped, misnested tags are closed,
// a '<' that starts no tag is text, and bytes that are not UTF-8 become U+FFFD. Pure functions.

#include <string>
#include <string_view>

namespace quintara::runtime {

class HtmlMarkup {
 public:
  struct Result {
    std::string markup;  // Pango markup
    std::string plain;   // the same text without its tags (paragraphs end in '\n')
  };

  static Result convert(std::string_view html);
  // Text made safe to place between Pango markup tags.
  static std::string escape(std::string_view text);
  // Valid UTF-8 with every broken sequence replaced by U+FFFD, '\r' and "\r\n" as '\n', and
  // control characters other than '\n' and '\t' removed.
  static std::string cleanText(std::string_view text);
};

}  // namespace quintara::runtime
