// The Pango and Cairo functions the text renderer and the icon reader (PNG
// pictures) call, loaded at their first use rather than with the program: those
// libraries bring fontconfig, FreeType, HarfBuzz, GLib and Xlib with them, which
// most objects never need, and loading them would cost every start-up.
#pragma once

#include <pango/pangocairo.h>

#include "base/expected.h"

namespace ixo::graphics {

#define IXO_PANGO_CAIRO_FUNCTIONS(X)               \
  X(cairo_create)                                  \
  X(cairo_destroy)                                 \
  X(cairo_image_surface_create)                    \
  X(cairo_image_surface_create_from_png_stream)    \
  X(cairo_image_surface_get_data)                  \
  X(cairo_image_surface_get_height)                \
  X(cairo_image_surface_get_stride)                \
  X(cairo_image_surface_get_width)                 \
  X(cairo_matrix_init_rotate)                      \
  X(cairo_matrix_scale)                            \
  X(cairo_matrix_transform_point)                  \
  X(cairo_surface_destroy)                         \
  X(cairo_surface_flush)                           \
  X(cairo_surface_status)                          \
  X(cairo_transform)                               \
  X(cairo_translate)                               \
  X(g_object_unref)                                \
  X(pango_attr_list_insert)                        \
  X(pango_attr_list_new)                           \
  X(pango_attr_list_unref)                         \
  X(pango_attr_strikethrough_new)                  \
  X(pango_attr_underline_new)                      \
  X(pango_cairo_create_layout)                     \
  X(pango_cairo_show_layout)                       \
  X(pango_cairo_update_layout)                     \
  X(pango_context_get_metrics)                     \
  X(pango_font_description_free)                   \
  X(pango_font_description_new)                    \
  X(pango_font_description_set_absolute_size)      \
  X(pango_font_description_set_family)             \
  X(pango_font_description_set_style)              \
  X(pango_font_description_set_weight)             \
  X(pango_font_metrics_get_approximate_char_width) \
  X(pango_font_metrics_get_ascent)                 \
  X(pango_font_metrics_get_descent)                \
  X(pango_font_metrics_unref)                      \
  X(pango_layout_get_context)                      \
  X(pango_layout_get_pixel_extents)                \
  X(pango_layout_set_attributes)                   \
  X(pango_layout_set_font_description)             \
  X(pango_layout_set_text)

// One pointer per function, named and typed as the library declares it.
struct PangoCairoFunctions {
#define IXO_DECLARE_POINTER(name) decltype(&::name) name = nullptr;
  IXO_PANGO_CAIRO_FUNCTIONS(IXO_DECLARE_POINTER)
#undef IXO_DECLARE_POINTER
};

// The functions, the library loaded at the first call and kept for the rest of
// the process. Fails saying why when the library or one of its functions is
// missing; every later call gives the same answer.
const Expected<PangoCairoFunctions>& LoadPangoCairo();

}  // namespace ixo::graphics
