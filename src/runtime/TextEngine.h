#pragma once
// The text machinery every text field of a thread shares: one Pango font map and one Pango
// context, set up so that a layout measures the same at every device scale (metrics unhinted,
// glyph positions unrounded, 96 dpi) and so draws exactly where it was measured. Pango objects
// belong to one thread, so there is one engine per thread, made on first use (the runtime uses
// only the event thread). Making it costs the font set-up (milliseconds); using it, nothing.

#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace quintara::runtime {

class TextEngine {
 public:
  static TextEngine& forThisThread();

  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  PangoContext* context() const { return context_; }

  // The families Pango tries for a font name of the art, first to last: "Arial" gives
  // "Liberation Sans,DejaVu Sans,sans-serif"; an unknown name is tried first and falls back
  // to the same sans-serif families.
  static std::string families(std::string_view font);

  // Loads fontconfig's set-up and the sans-serif faces, which every thread's engine shares, by
  // laying out a line on a font map of its own: a worker may do it while the event thread starts
  // up, so that the first text field does not wait for them. Any thread.
  static void prepareFonts();

 private:
  TextEngine();
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
};

}  // namespace quintara::runtime
