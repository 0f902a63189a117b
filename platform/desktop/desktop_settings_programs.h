// The desktop's own settings dialogs and the measures of its widgets that the
// browser views answer without loading the web engine. Header-only, so that
// the desktop host and the browser module (which links no copy of the host)
// answer alike. Private to platform/desktop.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string_view>

namespace ixo::platform {

// The width of a vertical scroll bar as the desktop's theme draws it.
inline int GtkScrollBarWidth() {
  GtkWidget* scroll_bar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
  g_object_ref_sink(scroll_bar);
  gtk_widget_show(scroll_bar);  // a hidden widget asks for no room at all
  int minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(scroll_bar, &minimum, &natural);
  g_object_unref(scroll_bar);
  return natural > 0 ? natural : minimum;
}

// Starts the desktop's network settings ("connection") or its settings of
// default programs, the web browser's among them ("general"): the first
// program of the list that is installed, started from an argument vector.
// False when none is, or for any other name.
inline bool OpenDesktopSettings(std::string_view which) {
  struct Choice {
    std::string_view which;
    std::array<const char*, 3> argv;
  };
  static constexpr Choice kChoices[] = {
      {"connection", {"gnome-control-center", "network", nullptr}},
      {"connection", {"nm-connection-editor", nullptr, nullptr}},
      {"general", {"gnome-control-center", "default-apps", nullptr}},
  };
  for (const Choice& choice : kChoices) {
    if (choice.which != which) continue;
    gchar* program = g_find_program_in_path(choice.argv[0]);
    if (!program) continue;
    g_free(program);
    gchar* argv[] = {const_cast<gchar*>(choice.argv[0]), const_cast<gchar*>(choice.argv[1]), nullptr};
    if (g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr)) return true;
  }
  return false;
}

}  // namespace ixo::platform
