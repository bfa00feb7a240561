/*
 * Paints small square pictures with Cairo and hands them back as packed RGB bytes. Both public
 * functions pass a painting routine to render(), which sets up the surface, scales it so that the
 * routines can draw on a 100 x 100 canvas whatever the pixel size, and converts the result. The
 * stock avatars are put together from shared parts such as background(), face() and eyes(). Each
 * part paints over what is already there, so the order of the calls decides what hides what.
 */
#include "server/http/AvatarPainter.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace quintara::server {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

struct Rgb {
  double r, g, b;
};

void setColour(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void circle(cairo_t* cr, double x, double y, double radius, Rgb fill) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
  setColour(cr, fill);
  cairo_fill(cr);
}

// Draws a unit circle under a stretched coordinate system. The path keeps its shape after
// cairo_restore(), which brings back the canvas units for whatever is drawn next.
void ellipse(cairo_t* cr, double x, double y, double rx, double ry, Rgb fill) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  setColour(cr, fill);
  cairo_fill(cr);
}

// Background: a vertical gradient from a light to a darker tone of the same colour.
void background(cairo_t* cr, Rgb top, Rgb bottom) {
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, 100);
  cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, 0, 100, 100);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

// The centre lies below the canvas, so only the top of the ellipse shows, from y = 104 - 28 = 76.
// The face reaches down to 52 + 27 = 79 and, painted later, overlaps it without a gap.
void shoulders(cairo_t* cr, Rgb shirt) {
  ellipse(cr, 50, 104, 38, 28, shirt);
}

void face(cairo_t* cr, Rgb skin) {
  circle(cr, 50, 52, 27, skin);
}

void eyes(cairo_t* cr) {
  const Rgb dark{0.15, 0.12, 0.12};
  circle(cr, 40, 49, 3.6, dark);
  circle(cr, 60, 49, 3.6, dark);
  const Rgb shine{1, 1, 1};
  circle(cr, 41.2, 47.8, 1.1, shine);
  circle(cr, 61.2, 47.8, 1.1, shine);
}

// Cairo's y axis points down, so the angles from 0.2 to 0.8 pi run along the lower part of the
// circle and the mouth curves upwards at its ends.
void smile(cairo_t* cr, double width) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, 50, 56, 11, 0.2 * kPi, 0.8 * kPi);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, {0.55, 0.2, 0.2});
  cairo_stroke(cr);
}

void cheeks(cairo_t* cr) {
  cairo_set_source_rgba(cr, 0.95, 0.45, 0.45, 0.45);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 34, 59, 4.5, 0, 2 * kPi);
  // Starts a separate outline; without it a line would join the two cheeks.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 66, 59, 4.5, 0, 2 * kPi);
  cairo_fill(cr);
}

// A cap of hair over the top half of the head.
void hairCap(cairo_t* cr, Rgb hair) {
  cairo_new_sub_path(cr);
  // The upper half circle, from (21, 50) over the top to (79, 50). Its radius of 29 goes 2 units
  // beyond the face, and the two curves lead back as the fringe.
  cairo_arc(cr, 50, 50, 29, kPi, 2 * kPi);
  cairo_curve_to(cr, 72, 40, 58, 34, 46, 38);
  cairo_curve_to(cr, 38, 40, 28, 42, 21, 50);
  cairo_close_path(cr);
  setColour(cr, hair);
  cairo_fill(cr);
}

// 1: a cheerful player with short brown hair on blue.
void paintPlayer(cairo_t* cr) {
  background(cr, {0.55, 0.75, 0.98}, {0.2, 0.42, 0.8});
  shoulders(cr, {0.95, 0.75, 0.2});
  face(cr, {0.99, 0.84, 0.7});
  hairCap(cr, {0.45, 0.27, 0.12});
  eyes(cr);
  smile(cr, 2.8);
}

// 2: long red hair and rosy cheeks on green.
void paintRedHair(cairo_t* cr) {
  background(cr, {0.65, 0.9, 0.6}, {0.2, 0.6, 0.3});
  const Rgb hair{0.8, 0.3, 0.12};
  // Painted before the shoulders and the face, so the long hair shows only where they leave it
  // uncovered. Its sides, x = 21 and 79, meet the ends of the hair cap.
  cairo_rectangle(cr, 21, 45, 58, 42);
  setColour(cr, hair);
  cairo_fill(cr);
  shoulders(cr, {0.3, 0.35, 0.8});
  face(cr, {1.0, 0.87, 0.76});
  hairCap(cr, hair);
  eyes(cr);
  cheeks(cr);
  smile(cr, 2.5);
}

// 3: a bearded player with round glasses on orange.
void paintBeard(cairo_t* cr) {
  background(cr, {1.0, 0.8, 0.5}, {0.9, 0.5, 0.15});
  shoulders(cr, {0.2, 0.55, 0.55});
  face(cr, {0.85, 0.64, 0.48});
  const Rgb beard{0.35, 0.25, 0.2};
  cairo_new_sub_path(cr);
  // Follows the chin half a unit outside the face (27.5 against 27), so no rim of skin shows below
  // the beard. The curve then closes it along the cheeks.
  cairo_arc(cr, 50, 52, 27.5, 0.05 * kPi, 0.95 * kPi);
  cairo_curve_to(cr, 34, 62, 66, 62, 76.5, 55);
  cairo_close_path(cr);
  setColour(cr, beard);
  cairo_fill(cr);
  eyes(cr);
  cairo_set_line_width(cr, 1.8);
  setColour(cr, {0.1, 0.1, 0.1});
  cairo_new_sub_path(cr);
  cairo_arc(cr, 40, 49, 7.5, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 60, 49, 7.5, 0, 2 * kPi);
  // The bridge joins the inner edges of the two lenses: 40 + 7.5 = 47.5 and 60 - 7.5 = 52.5.
  cairo_move_to(cr, 47.5, 49);
  cairo_line_to(cr, 52.5, 49);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 50, 60, 7, 0.2 * kPi, 0.8 * kPi);
  setColour(cr, {0.95, 0.9, 0.85});
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
}

// 4: a gentleman in a top hat on purple.
void paintTopHat(cairo_t* cr) {
  background(cr, {0.8, 0.65, 0.95}, {0.42, 0.2, 0.62});
  shoulders(cr, {0.12, 0.12, 0.15});
  cairo_move_to(cr, 42, 80);
  cairo_line_to(cr, 50, 90);
  cairo_line_to(cr, 58, 80);
  cairo_close_path(cr);
  setColour(cr, {0.95, 0.95, 0.95});
  cairo_fill(cr);
  face(cr, {0.96, 0.8, 0.66});
  const Rgb black{0.1, 0.1, 0.12};
  cairo_rectangle(cr, 33, 8, 34, 26);
  setColour(cr, black);
  cairo_fill(cr);
  cairo_rectangle(cr, 33, 27, 34, 5);
  setColour(cr, {0.85, 0.15, 0.2});
  cairo_fill(cr);
  // The brim comes after the crown and the red band and covers the crown's lowest part, which
  // reaches y = 34. The hat as a whole follows the face, to hide the forehead.
  cairo_rectangle(cr, 22, 32, 56, 5);
  setColour(cr, black);
  cairo_fill(cr);
  eyes(cr);
  // A curled moustache.
  cairo_move_to(cr, 50, 59);
  cairo_curve_to(cr, 44, 55, 38, 58, 36, 62);
  cairo_move_to(cr, 50, 59);
  cairo_curve_to(cr, 56, 55, 62, 58, 64, 62);
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, {0.3, 0.2, 0.12});
  cairo_stroke(cr);
  smile(cr, 2);
}

// 5: curly black hair with a pink bow on rose.
void paintCurls(cairo_t* cr) {
  background(cr, {1.0, 0.75, 0.85}, {0.85, 0.35, 0.55});
  const Rgb hair{0.12, 0.1, 0.1};
  // Nine curls along the upper half of an ellipse: i = 0 lies at (22, 50), i = 4 at the top (50,
  // 24) and i = 8 at (78, 50).
  for (int i = 0; i <= 8; ++i) {
    const double angle = kPi + kPi * i / 8.0;
    circle(cr, 50 + 28 * std::cos(angle), 50 + 26 * std::sin(angle), 9, hair);
  }
  shoulders(cr, {1.0, 0.95, 0.6});
  face(cr, {0.62, 0.42, 0.3});
  hairCap(cr, hair);
  const Rgb bow{1.0, 0.4, 0.7};
  cairo_move_to(cr, 72, 28);
  cairo_line_to(cr, 62, 20);
  cairo_line_to(cr, 62, 36);
  cairo_close_path(cr);
  cairo_move_to(cr, 72, 28);
  cairo_line_to(cr, 82, 20);
  cairo_line_to(cr, 82, 36);
  cairo_close_path(cr);
  setColour(cr, bow);
  cairo_fill(cr);
  // The knot goes on last, over the point where the two halves of the bow meet.
  circle(cr, 72, 28, 3.5, {0.9, 0.2, 0.5});
  eyes(cr);
  cheeks(cr);
  smile(cr, 2.6);
}

// 6: a smiling ginger cat on teal.
void paintCat(cairo_t* cr) {
  background(cr, {0.6, 0.92, 0.9}, {0.1, 0.55, 0.55});
  const Rgb fur{0.98, 0.6, 0.2};
  // `side` mirrors the ear about x = 50, which puts the tips at x = 24 and 76. The head is painted
  // afterwards and hides the inner corners of the ears.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 50 + side * 26, 20);
    cairo_line_to(cr, 50 + side * 10, 32);
    cairo_line_to(cr, 50 + side * 28, 42);
    cairo_close_path(cr);
  }
  setColour(cr, fur);
  cairo_fill(cr);
  ellipse(cr, 50, 58, 30, 27, fur);
  ellipse(cr, 50, 66, 14, 9, {1.0, 0.92, 0.8});
  const Rgb dark{0.12, 0.15, 0.12};
  ellipse(cr, 39, 52, 3.5, 5, dark);
  ellipse(cr, 61, 52, 3.5, 5, dark);
  cairo_move_to(cr, 46, 61);
  cairo_line_to(cr, 54, 61);
  cairo_line_to(cr, 50, 65);
  cairo_close_path(cr);
  setColour(cr, {0.95, 0.45, 0.55});
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.2);
  setColour(cr, dark);
  for (int side : {-1, 1}) {
    // Three whiskers a side that fan out: they start 2.5 units apart at y = 61.5, 64 and 66.5 and
    // end 5 units apart at 57, 62 and 67.
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, 50 + side * 14, 64 + k * 2.5);
      cairo_line_to(cr, 50 + side * 32, 62 + k * 5);
    }
  }
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.8);
  cairo_move_to(cr, 50, 65);
  cairo_curve_to(cr, 50, 69, 45, 70, 43, 67);
  cairo_move_to(cr, 50, 65);
  cairo_curve_to(cr, 50, 69, 55, 70, 57, 67);
  cairo_stroke(cr);
}

// Converts hue, saturation and value to RGB. The hue is a fraction of the colour circle, must not
// be negative and wraps at 1. For example, (0.5, 0.35, 0.95) gives sector 3 with f = 0, so p =
// 0.6175, q = 0.95 and the colour is (0.6175, 0.95, 0.95).
Rgb hueColour(double hue, double saturation, double value) {
  const double h = std::fmod(hue, 1.0) * 6.0;
  const int sector = static_cast<int>(h);
  const double f = h - sector;
  const double p = value * (1 - saturation);
  const double q = value * (1 - saturation * f);
  const double t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0:
      return {value, t, p};
    case 1:
      return {q, value, p};
    case 2:
      return {p, value, t};
    case 3:
      return {p, q, value};
    case 4:
      return {t, p, value};
    default:
      return {value, p, q};
  }
}

// The 32-bit FNV-1a hash, which relies on unsigned arithmetic wrapping around. Bytes are read as
// unsigned char so that those above 127 do not sign-extend. Any change here gives existing keys
// other colours.
std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash = (hash ^ c) * 16777619u;
  }
  return hash;
}

// Runs `paint` on a square surface and copies the pixels out; throws for a size below 1 or when
// Cairo reports an error.
template <typename Paint>
RgbImage render(int size, Paint&& paint) {
  if (size <= 0) {
    throw std::invalid_argument("picture size must be positive");
  }
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size));
  Context cr(cairo_create(surface.get()));
  cairo_scale(cr.get(), size / 100.0, size / 100.0);
  paint(cr.get());
  // Cairo must finish pending drawing before the pixels are read directly.
  cairo_surface_flush(surface.get());
  // A Cairo context keeps its first error and ignores later drawing, so this one check also covers
  // a failed creation and every call in `paint`.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cairo: ") +
                             cairo_status_to_string(cairo_status(cr.get())));
  }
  RgbImage image{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Rows may be padded, so each one is found through the stride. A pixel is a 32-bit number with
  // red in bits 16 to 23, and shifting it gives the same result on either byte order.
  const int stride = cairo_image_surface_get_stride(surface.get());
  auto out = image.pixels.begin();
  for (int y = 0; y < size; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < size; ++x) {
      *out++ = static_cast<std::uint8_t>((row[x] >> 16) & 0xff);
      *out++ = static_cast<std::uint8_t>((row[x] >> 8) & 0xff);
      *out++ = static_cast<std::uint8_t>(row[x] & 0xff);
    }
  }
  return image;
}

}  // namespace

RgbImage paintStockAvatar(int n, int size) {
  using Painter = void (*)(cairo_t*);
  // The position in this table is the avatar's number less one, so reordering it changes which
  // picture a number shows.
  static constexpr Painter kPainters[kStockAvatarCount] = {paintPlayer, paintRedHair, paintBeard,
                                                           paintTopHat, paintCurls,   paintCat};
  if (n < 1 || n > kStockAvatarCount) {
    throw std::out_of_range("no stock avatar " + std::to_string(n));
  }
  return render(size, kPainters[n - 1]);
}

RgbImage paintProfilePicture(std::string_view key, std::string_view initials, int size) {
  // One of 360 hues, fixed by the key alone; the background, silhouette and letters are all shades
  // of it.
  const double hue = (fnv1a(key) % 360) / 360.0;
  // A copy, because Cairo needs text that ends in a zero byte and a string_view does not promise
  // one.
  const std::string text(initials);
  return render(size, [&](cairo_t* cr) {
    background(cr, hueColour(hue, 0.35, 0.95), hueColour(hue, 0.7, 0.65));
    const Rgb silhouette = hueColour(hue, 0.2, 1.0);
    circle(cr, 50, 40, 20, silhouette);
    ellipse(cr, 50, 100, 34, 32, silhouette);
    if (text.empty()) {
      return;
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 16);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the inked area, not the text origin, on the head at (50, 40). With a width of 20 and
    // an x_bearing of 1 the origin is x = 39, and the ink covers 40 to 60.
    cairo_move_to(cr, 50 - extents.width / 2 - extents.x_bearing,
                  40 - extents.height / 2 - extents.y_bearing);
    setColour(cr, hueColour(hue, 0.8, 0.45));
    cairo_show_text(cr, text.c_str());
  });
}

}  // namespace quintara::server
