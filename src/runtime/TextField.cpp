/*
 * Holds a text with its format and box, lays it out with Pango when a measure or a drawing needs
 * it, and edits it from key and text events. Setters that affect the layout mark it dirty, and
 * ensureLayout() rebuilds it and caches the measures. With auto size on, applyAutoSize() asks for
 * the layout at once and fits the box to it. Typing goes through setText() like any other change
 * and then sends a change event.
 */
#include "runtime/TextField.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "runtime/DrawContext.h"
#include "runtime/Event.h"
#include "runtime/HtmlMarkup.h"
#include "runtime/TextEngine.h"

namespace quintara::runtime {

namespace {

// Bytes after the first of a UTF-8 character have the form 10xxxxxx. In "é" (C3 A9), A9 masked
// gives 80 and is one, while C3 gives C0 and is not.
bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t codePoints(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !continuationByte(c); }));
}

// The first `count` code points of valid UTF-8.
std::string_view firstCodePoints(std::string_view s, std::size_t count) {
  // The cut falls at the start of the character after the last one wanted, never inside one. For
  // "aéb" and a count of 2, seen reaches 2 at byte 3, so the three bytes of "aé" come back.
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!continuationByte(s[i])) {
      if (seen == count) {
        return s.substr(0, i);
      }
      ++seen;
    }
  }
  return s;
}

PangoAlignment pangoAlignment(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return PANGO_ALIGN_CENTER;
    case TextAlign::Right:
      return PANGO_ALIGN_RIGHT;
    case TextAlign::Left:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

}  // namespace

void TextField::LayoutDeleter::operator()(PangoLayout* layout) const {
  g_object_unref(layout);
}

TextField::TextField() = default;

TextField::~TextField() = default;

TextField::Ptr TextField::create(std::string name) {
  auto field = std::make_shared<TextField>();
  field->setName(std::move(name));
  return field;
}

void TextField::setText(std::string_view text) {
  std::string clean = HtmlMarkup::cleanText(text);
  // A field showing HTML goes on even when its plain text is equal, because its markup has to be
  // dropped.
  if (!isHtml_ && clean == text_) {
    return;
  }
  // Has to come before the move on the next line, which empties clean.
  html_ = HtmlMarkup::escape(clean);
  text_ = std::move(clean);
  markup_.clear();
  isHtml_ = false;
  changed();
}

void TextField::setHtmlText(std::string_view html) {
  std::string clean = HtmlMarkup::cleanText(html);
  if (isHtml_ && clean == html_) {
    return;
  }
  // Converted before the move below, while clean still holds the source. The plain text serves
  // measuring checks and editing, the markup serves the layout.
  HtmlMarkup::Result converted = HtmlMarkup::convert(clean);
  html_ = std::move(clean);
  text_ = std::move(converted.plain);
  markup_ = std::move(converted.markup);
  isHtml_ = true;
  changed();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
  if (format == format_) {
    return;
  }
  // The old format with the new colour equals the new format exactly when nothing else differs.
  TextFormat recoloured = format_;
  recoloured.color = format.color;
  format_ = format;
  if (recoloured == format) {
    invalidateContent();  // only the colour changed: same layout, new pixels
    return;
  }
  changed();
}

void TextField::setAutoSize(TextAutoSize mode) {
  if (mode == autoSize_) {
    return;
  }
  autoSize_ = mode;
  applyAutoSize();
  invalidateContent();
}

void TextField::setWordWrap(bool on) {
  if (on == wordWrap_) {
    return;
  }
  wordWrap_ = on;
  changed();
}

void TextField::setShrinkToFit(bool on) {
  if (on == shrinkToFit_) {
    return;
  }
  shrinkToFit_ = on;
  changed();
}

void TextField::setMultiline(bool on) {
  // No new layout: the flag is consulted when typing, not when measuring or drawing.
  multiline_ = on;
}

void TextField::setBackground(bool on, std::uint32_t rgb) {
  background_ = on;
  backgroundColor_ = rgb & 0xFFFFFFu;
  invalidateContent();
}

void TextField::setBorder(bool on, std::uint32_t rgb) {
  border_ = on;
  borderColor_ = rgb & 0xFFFFFFu;
  invalidateContent();
}

void TextField::setBoxWidth(double width) {
  width = std::max(width, 0.0);
  if (width == boxWidth_) {
    return;
  }
  boxWidth_ = width;
  // The box width enters the layout through wrapping and shrinking; otherwise it just shifts the
  // text when drawn.
  if (wordWrap_ || shrinkToFit_) {
    layoutDirty_ = true;
  }
  applyAutoSize();
  invalidateContent();
}

void TextField::setBoxHeight(double height) {
  height = std::max(height, 0.0);
  if (height == boxHeight_) {
    return;
  }
  boxHeight_ = height;
  // With auto size on, this replaces the height just given with that of the text.
  applyAutoSize();
  invalidateContent();
}

double TextField::textWidth() const {
  ensureLayout();
  return textWidth_;
}

double TextField::textHeight() const {
  ensureLayout();
  return textHeight_;
}

int TextField::numLines() const {
  ensureLayout();
  return pango_layout_get_line_count(layout_.get());
}

void TextField::changed() {
  // The flag has to be up before applyAutoSize(), which would otherwise fit the box to the old
  // measures.
  layoutDirty_ = true;
  applyAutoSize();
  invalidateContent();
}

// Const, yet it fills the cached layout and measures, so getters and drawing can call it freely.
// The layout object is made once, from the engine of the calling thread, and reused for later
// texts.
void TextField::ensureLayout() const {
  if (!layoutDirty_ && layout_) {
    return;
  }
  if (!layout_) {
    layout_.reset(pango_layout_new(TextEngine::forThisThread().context()));
  }
  PangoLayout* layout = layout_.get();

  const auto setSize = [&](double size) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, TextEngine::families(format_.font).c_str());
    // An absolute size is in pixels rather than points, so the context's resolution does not scale
    // it. PANGO_SCALE converts to Pango's integer units.
    pango_font_description_set_absolute_size(font, std::clamp(size, 1.0, 1000.0) * PANGO_SCALE);
    pango_font_description_set_weight(font, format_.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font,
                                     format_.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
  };
  setSize(format_.size);

  bool laidOut = false;
  if (isHtml_) {
    PangoAttrList* attributes = nullptr;
    char* plain = nullptr;
    GError* error = nullptr;
    if (pango_parse_markup(markup_.c_str(), -1, 0, &attributes, &plain, nullptr, &error)) {
      pango_layout_set_text(layout, plain, -1);
      pango_layout_set_attributes(layout, attributes);
      pango_attr_list_unref(attributes);
      g_free(plain);
      laidOut = true;
    } else {
      // The converter makes well-formed markup; should Pango still refuse it, show the text.
      g_error_free(error);
    }
  }
  if (!laidOut) {
    pango_layout_set_text(layout, text_.c_str(), static_cast<int>(text_.size()));
    // Clears the attributes an earlier HTML text may have left on the reused layout.
    pango_layout_set_attributes(layout, nullptr);
  }

  if (wordWrap_) {
    // At least 1, since a negative width tells Pango not to wrap at all.
    const double inner = std::max(boxWidth_ - 2 * kGutter, 1.0);
    pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else {
    pango_layout_set_width(layout, -1);
  }
  pango_layout_set_alignment(layout, pangoAlignment(format_.align));
  pango_layout_set_spacing(layout, static_cast<int>(format_.leading * PANGO_SCALE));

  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  shrinkDropY_ = 0;
  const double inner = boxWidth_ - 2 * kGutter;
  const double full = static_cast<double>(logical.width) / PANGO_SCALE;
  if (shrinkToFit_ && !wordWrap_ && autoSize_ == TextAutoSize::None && !text_.empty() &&
      full > inner && inner > 0) {
    // Glyph widths are not exactly proportional to the size: step down until it fits.
    const double fullHeight = static_cast<double>(logical.height) / PANGO_SCALE;
    // The first guess is proportional: size 20 with a text 200 wide and 100 of room gives 10. If
    // that is still too wide, 9.7 follows, and so on for at most eight sizes.
    double size = format_.size * inner / full;
    for (int tries = 0; tries < 8; ++tries) {
      setSize(size);
      pango_layout_get_extents(layout, nullptr, &logical);
      if (static_cast<double>(logical.width) / PANGO_SCALE <= inner || size <= 1) {
        break;
      }
      size *= 0.97;
    }
    // Half the height lost, so the smaller text is centred where the full-size text would stand:
    // from 24 down to 12 it drops by 6.
    shrinkDropY_ = (fullHeight - static_cast<double>(logical.height) / PANGO_SCALE) / 2;
  }
  // Pango gives an empty layout the height of a line, and that height is kept, so an empty
  // auto-sized field stays one line high.
  textWidth_ = text_.empty() ? 0 : static_cast<double>(logical.width) / PANGO_SCALE;
  textHeight_ = static_cast<double>(logical.height) / PANGO_SCALE;
  logicalX_ = static_cast<double>(logical.x) / PANGO_SCALE;
  logicalY_ = static_cast<double>(logical.y) / PANGO_SCALE;
  layoutDirty_ = false;
}

void TextField::applyAutoSize() {
  if (autoSize_ == TextAutoSize::None) {
    return;
  }
  // The measures below must be current. When wrapping, the width is the caller's and just the
  // height follows the text.
  ensureLayout();
  boxHeight_ = textHeight_ + 2 * kGutter;
  if (wordWrap_) {
    return;
  }
  const double width = textWidth_ + 2 * kGutter;
  double shift = 0;  // in the field's units: where the new left edge is
  // Keeps the centre or the right edge in place. A box of 100 shrinking to 60 moves its left edge
  // by 20 for Center and by 40 for Right, where the right edge stays at 100.
  if (autoSize_ == TextAutoSize::Center) {
    shift = (boxWidth_ - width) / 2;
  } else if (autoSize_ == TextAutoSize::Right) {
    shift = boxWidth_ - width;
  }
  boxWidth_ = width;
  if (shift != 0) {
    // Move in the parent's space along the field's own x axis.
    const Matrix m = localMatrix();
    setPosition(x() + m.a * shift, y() + m.b * shift);
  }
}

double TextField::layoutOffsetX() const {
  if (wordWrap_) {
    return 0;  // Pango aligns inside the wrapping width
  }
  // Reads the cached measures, so ensureLayout() has to run first. With 100 of room and a text 60
  // wide, the offset is 0, 20 or 40 for left, centre or right, less the layout's own left edge.
  const double inner = boxWidth_ - 2 * kGutter;
  double factor = 0;
  if (format_.align == TextAlign::Center) {
    factor = 0.5;
  } else if (format_.align == TextAlign::Right) {
    factor = 1;
  }
  return (inner - textWidth_) * factor - logicalX_;
}

Rect TextField::contentBounds() const {
  return {0, 0, boxWidth_, boxHeight_};
}

bool TextField::hasContent() const {
  return !text_.empty() || background_ || border_;
}

void TextField::drawContent(DrawContext& context) const {
  cairo_t* cr = context.cairo();
  const Rect box = contentBounds();
  if (box.empty()) {
    return;
  }
  cairo_save(cr);
  // Text larger than the box is cut at its edge; the restore at the end lifts the clip.
  context.clipRect(box);
  if (background_) {
    context.fillRect(box, backgroundColor_);
  }
  if (!text_.empty()) {
    ensureLayout();
    setSourceColor(cr, format_.color, 1);
    // Subtracting logicalY_ puts the top of the logical rectangle, not the layout's origin, at the
    // gutter.
    cairo_move_to(cr, kGutter + layoutOffsetX(), kGutter - logicalY_ + shrinkDropY_);
    pango_cairo_show_layout(cr, layout_.get());
  }
  if (border_) {
    context.strokeRect({0.5, 0.5, box.width - 1, box.height - 1}, 1, borderColor_);
  }
  cairo_restore(cr);
}

bool TextField::dispatchEvent(Event& event) {
  // A listener may drop the field's last owner; keep it until the default action is done.
  const std::shared_ptr<Node> self = weak_from_this().lock();
  // Listeners run first, and a false result skips the editing below.
  if (!Node::dispatchEvent(event)) {
    return false;
  }
  // The stage gives the focus on a press (see focusable()); the field edits on what it types.
  const std::string& type = event.type();
  if (editable() && type == TextEvent::TEXT_INPUT) {
    // The type is just a string, so the event's class is checked as well before its text is read.
    if (const auto* typed = event.as<TextEvent>()) {
      typeText(typed->text());
    }
  } else if (editable() && type == KeyEvent::KEY_DOWN) {
    if (const auto* key = event.as<KeyEvent>()) {
      if (key->key() == "Backspace") {
        eraseLast();
      } else if (key->key() == "Enter" && multiline_) {
        typeText("\n");
      }
    }
  }
  return true;
}

void TextField::typeText(std::string_view typed) {
  std::string clean = HtmlMarkup::cleanText(typed);
  if (!multiline_) {
    std::erase(clean, '\n');
  }
  if (maxChars_ > 0) {
    // The limit counts characters, not bytes. With a limit of 5 and 3 present, typing "abc" adds
    // "ab".
    const std::size_t have = codePoints(text_);
    const std::size_t limit = static_cast<std::size_t>(maxChars_);
    if (have >= limit) {
      return;
    }
    clean = std::string(firstCodePoints(clean, limit - have));
  }
  if (clean.empty()) {
    return;
  }
  // Text is added at the end, and an HTML field becomes plain, losing its formatting.
  setText(text_ + clean);
  notifyChange();
}

void TextField::eraseLast() {
  if (text_.empty()) {
    return;
  }
  std::string shorter = text_;
  // Takes a whole character: for "é" the loop drops A9 and the step after it drops C3. Removing
  // one byte alone would leave broken UTF-8.
  while (!shorter.empty() && continuationByte(shorter.back())) {
    shorter.pop_back();
  }
  if (!shorter.empty()) {
    shorter.pop_back();
  }
  setText(shorter);
  notifyChange();
}

// Runs after setText(), so a listener reads the new text. A direct call of setText() does not come
// here.
void TextField::notifyChange() {
  Event change(std::string(Event::CHANGE), true);
  dispatchEvent(change);
}

}  // namespace quintara::runtime
