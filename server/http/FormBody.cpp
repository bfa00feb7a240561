/*
 * Splits a form body into name and value pairs and decodes each part. parse() cuts at "&" and the
 * first "=" before decoded() runs, so an escaped %26 or %3D stays part of its text instead of
 * splitting it.
 */
#include "server/http/FormBody.h"

namespace quintara::server {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// "%41" becomes 4 * 16 + 1 = 65, the letter A; a "%4" at the very end is copied unchanged.
std::string decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
               hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

FormBody FormBody::parse(std::string_view body) {
  FormBody form;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) {
      end = body.size();
    }
    const std::string_view pair = body.substr(start, end - start);
    // Empty pieces are skipped: "a=1&&b" gives a with "1" and b with an empty value.
    if (!pair.empty()) {
      const std::size_t equals = pair.find('=');
      form.fields_.emplace_back(
          decoded(pair.substr(0, equals)),
          equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1)));
    }
    // After the last piece this is one past the body's size, which ends the loop.
    start = end + 1;
  }
  return form;
}

const std::string* FormBody::find(std::string_view name) const {
  for (const Field& field : fields_) {
    if (field.first == name) {
      return &field.second;
    }
  }
  return nullptr;
}

}  // namespace quintara::server
