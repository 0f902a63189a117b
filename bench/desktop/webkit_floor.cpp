// The web engine's floor for the browser benchmark: one undecorated 400x300
// GTK 3 window holding a WebKit view of the page named on the command line,
// titled "loaded" once the page has loaded, as the benchmark's object does.
// Written in the C API alone, with the view's settings the engine uses.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
  if (event == WEBKIT_LOAD_FINISHED) gtk_window_set_title(GTK_WINDOW(window), "loaded");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: webkit_floor PAGE.html\n");
    return 2;
  }
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "webkit-floor");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_window_move(GTK_WINDOW(window), 100, 100);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), window);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  GFile* page = g_file_new_for_commandline_arg(argv[1]);
  char* address = g_file_get_uri(page);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
  g_free(address);
  g_object_unref(page);
  gtk_main();
  return 0;
}
