/*
 * Sets up the Pango objects that text layouts are made from and maps the art's font names to
 * family lists. The constructor builds a font map, then a context on it, and fixes the measuring
 * options before any layout can use them. forThisThread() hands out the lasting engine of a
 * thread, while prepareFonts() builds a temporary one and measures with it.
 */
#include "runtime/TextEngine.h"

#include <pango/pangocairo.h>

#include <cctype>
#include <memory>

namespace quintara::runtime {

TextEngine& TextEngine::forThisThread() {
  // Plain new, because std::make_unique cannot reach the private constructor. The engine is
  // destroyed when its thread ends.
  thread_local std::unique_ptr<TextEngine> engine(new TextEngine());
  return *engine;
}

TextEngine::TextEngine() {
  fontMap_ = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(fontMap_);
  pango_cairo_context_set_resolution(context_, 96);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  // Pango keeps its own copy of the options, so this one can go.
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

void TextEngine::prepareFonts() {
  const TextEngine engine;
  PangoLayout* layout = pango_layout_new(engine.context());
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, families("").c_str());
  for (const PangoWeight weight : {PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD}) {
    pango_font_description_set_weight(font, weight);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "Quintara 0123456789", -1);
    int width = 0;
    int height = 0;
    // Asking for the size forces the layout, and with it the loading of the face; setting the text
    // alone would load nothing. The numbers are not used.
    pango_layout_get_size(layout, &width, &height);
  }
  pango_font_description_free(font);
  g_object_unref(layout);
}

TextEngine::~TextEngine() {
  g_object_unref(context_);
  g_object_unref(fontMap_);
}

std::string TextEngine::families(std::string_view font) {
  std::string name;
  for (char c : font) {
    // A comma would start another family; control characters mean nothing to fontconfig.
    if (c != ',' && static_cast<unsigned char>(c) >= 0x20) {
      name += c;
    }
  }
  while (!name.empty() && name.back() == ' ') {
    name.pop_back();
  }
  while (!name.empty() && name.front() == ' ') {
    name.erase(name.begin());
  }
  // Lower case is for the comparisons alone; an unknown name goes to Pango as written. " ARIAL "
  // is trimmed, becomes the key "arial" and gives the sans list.
  std::string key;
  for (char c : name) {
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static constexpr std::string_view kSans = "Liberation Sans,DejaVu Sans,sans-serif";
  static constexpr std::string_view kSerif = "Liberation Serif,DejaVu Serif,serif";
  static constexpr std::string_view kMono = "Liberation Mono,DejaVu Sans Mono,monospace";
  if (key.empty() || key == "arial" || key == "helvetica" || key == "_sans" ||
      key == "sans-serif" || key == "sans") {
    return std::string(kSans);
  }
  if (key == "verdana" || key == "tahoma") {
    return "DejaVu Sans,Liberation Sans,sans-serif";
  }
  if (key == "times new roman" || key == "times" || key == "_serif" || key == "serif") {
    return std::string(kSerif);
  }
  if (key == "courier new" || key == "courier" || key == "_typewriter" || key == "monospace") {
    return std::string(kMono);
  }
  // "Foo" gives "Foo,Liberation Sans,DejaVu Sans,sans-serif".
  return name + "," + std::string(kSans);
}

}  // namespace quintara::runtime
