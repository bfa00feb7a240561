#pragma once
// A text field: plain or formatted text (see HtmlMarkup for the forms) in one TextFormat, laid
// out by Pango inside a box with a 2-pixel gutter on every side. Auto-size makes the box fit
// the text: LEFT keeps the left edge, CENTER the centre and RIGHT the right edge (the field's x
// moves); with word wrap only the height follows the text. textWidth()/textHeight() are the
// laid-out text's exact size in the field's units, the same at every device scale.
//
// The layout is kept per field and redone only when the text, the format or the box changes;
// reading the text or the sizes costs nothing on a per-frame path. Setting the same text again
// changes nothing (a count-up may set its text every frame); a new text costs a layout and a
// raster, about 20 us for a label. Text beyond the box is cut off.
//
// Input fields: pressing a selectable input field gives it the stage's keyboard focus; typed text
// ("textInput" events from the stage) and the "Backspace" key edit an input field at its end,
// "Enter" adds a line break to a multiline one; each edit dispatches "change". A listener that
// stops a "textInput" or key event keeps it from editing. Programmatic changes dispatch nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Node.h"
#include "runtime/TextFormat.h"

typedef struct _PangoLayout PangoLayout;

namespace quintara::runtime {

enum class TextAutoSize { None, Left, Center, Right };
enum class TextFieldType { Dynamic, Input };

class TextField : public Node {
 public:
  using Ptr = std::shared_ptr<TextField>;
  static constexpr double kGutter = 2;

  TextField();
  ~TextField() override;
  static Ptr create(std::string name = {});
  std::string className() const override { return "TextField"; }

  // ----- text
  // The plain text (for formatted text: without its tags, paragraphs ending in '\n').
  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  // The formatted text as set, or the plain text escaped when it was set as plain text.
  const std::string& htmlText() const { return html_; }
  void setHtmlText(std::string_view html);
  // Whether the text was set as formatted text.
  bool isHtml() const { return isHtml_; }

  // ----- look
  const TextFormat& defaultTextFormat() const { return format_; }
  // The field's format; applies to the text it has and to later text.
  void setDefaultTextFormat(const TextFormat& format);
  TextAutoSize autoSize() const { return autoSize_; }
  void setAutoSize(TextAutoSize mode);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  // A one-line text wider than the box (less the gutters) is laid out smaller, so that it fits,
  // and stays centred on the line it would have filled (an amount in a button). Without word
  // wrap and auto-size only; off at first.
  bool shrinkToFit() const { return shrinkToFit_; }
  void setShrinkToFit(bool on);
  // Whether typing may break lines (Enter, typed line breaks). Line breaks already in the text
  // always show.
  bool multiline() const { return multiline_; }
  void setMultiline(bool on);
  bool background() const { return background_; }
  std::uint32_t backgroundColor() const { return backgroundColor_; }
  void setBackground(bool on, std::uint32_t rgb = 0xFFFFFF);
  bool border() const { return border_; }
  std::uint32_t borderColor() const { return borderColor_; }
  void setBorder(bool on, std::uint32_t rgb = 0x000000);

  // ----- box, in the field's own units (before its scale); 100 x 100 at first. (Node's
  // setWidth/setHeight scale the field, as for any node.)
  double boxWidth() const { return boxWidth_; }
  double boxHeight() const { return boxHeight_; }
  void setBoxWidth(double width);
  void setBoxHeight(double height);
  void setBoxSize(double width, double height) {
    setBoxWidth(width);
    setBoxHeight(height);
  }

  // ----- measuring (of the text as laid out: shrunk to fit, where it was)
  double textWidth() const;
  double textHeight() const;
  int numLines() const;

  // ----- input
  // A field that is not selectable takes no keyboard focus from a press. (The runtime has no
  // text selection to offer otherwise.)
  bool selectable() const { return selectable_; }
  void setSelectable(bool on) { selectable_ = on; }
  TextFieldType type() const { return type_; }
  void setType(TextFieldType type) { type_ = type; }
  bool editable() const { return type_ == TextFieldType::Input; }
  // At most that many characters can be typed in; 0: no limit. Programmatic text is not cut.
  int maxChars() const { return maxChars_; }
  void setMaxChars(int count) { maxChars_ = count < 0 ? 0 : count; }

  // ----- Node
  bool focusable() const override { return editable() && selectable_; }
  Rect contentBounds() const override;
  bool hasContent() const override;
  void drawContent(DrawContext& context) const override;
  bool dispatchEvent(Event& event) override;

 private:
  struct LayoutDeleter {
    void operator()(PangoLayout* layout) const;
  };

  void changed();
  void ensureLayout() const;
  void applyAutoSize();
  void typeText(std::string_view typed);
  void eraseLast();
  void notifyChange();
  // Horizontal offset of the layout inside the box (alignment without wrapping).
  double layoutOffsetX() const;

  std::string text_;
  std::string html_;
  std::string markup_;
  bool isHtml_ = false;
  TextFormat format_;
  TextAutoSize autoSize_ = TextAutoSize::None;
  bool wordWrap_ = false;
  bool shrinkToFit_ = false;
  bool multiline_ = false;
  bool background_ = false;
  std::uint32_t backgroundColor_ = 0xFFFFFF;
  bool border_ = false;
  std::uint32_t borderColor_ = 0x000000;
  double boxWidth_ = 100;
  double boxHeight_ = 100;
  bool selectable_ = true;
  TextFieldType type_ = TextFieldType::Dynamic;
  int maxChars_ = 0;

  mutable std::unique_ptr<PangoLayout, LayoutDeleter> layout_;
  mutable bool layoutDirty_ = true;
  mutable double textWidth_ = 0;
  mutable double textHeight_ = 0;
  mutable double logicalX_ = 0;
  mutable double logicalY_ = 0;
  // How far a shrunk text is moved down to stay on its line's middle.
  mutable double shrinkDropY_ = 0;
};

}  // namespace quintara::runtime
