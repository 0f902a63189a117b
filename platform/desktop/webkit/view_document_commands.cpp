// The document commands of a view, each with the desktop's own dialog
// (webkit_browser_view.h). They do nothing while the view has no document.
#include <webkit2/webkit2.h>

#include <string>

#include "platform/desktop/webkit/webkit_browser_view.h"

namespace ixo::platform {

namespace {

// Completes the asynchronous save that SaveAs starts with the view's cancellable; any error,
// cancellation included, is freed here.
void OnSaved(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  // A page that could not be saved leaves nothing behind to report to: the dialog is gone.
  webkit_web_view_save_to_file_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (error) g_error_free(error);
}

// WebKit's getters return null when there is no title, address or type; this turns that into "".
std::string OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// Stored page setup and settings preselect the dialog. Only a confirmed print keeps the dialog's
// settings for next time.
void WebKitBrowserView::Print() {
  if (!HasDocument()) return;
  WebKitPrintOperation* operation = webkit_print_operation_new(web_view_);
  if (page_setup_) webkit_print_operation_set_page_setup(operation, page_setup_);
  if (print_settings_) webkit_print_operation_set_print_settings(operation, print_settings_);
  if (webkit_print_operation_run_dialog(operation, nullptr) == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation);
    if (chosen) {
      // The settings belong to the operation; this reference keeps them after the operation is
      // released.
      g_object_ref(chosen);
      if (print_settings_) g_object_unref(print_settings_);
      print_settings_ = chosen;
    }
  }
  // Printing goes on after the dialog: the operation lives until the next one or the view's end.
  if (print_operation_) g_object_unref(print_operation_);
  print_operation_ = operation;
}

void WebKitBrowserView::PageSetup() {
  if (!HasDocument()) return;
  // The page setup dialog needs print settings, so empty ones are made on first use.
  if (!print_settings_) print_settings_ = gtk_print_settings_new();
  GtkPageSetup* chosen = gtk_print_run_page_setup_dialog(nullptr, page_setup_, print_settings_);
  // The dialog's result is a reference of its own, which replaces the previous page setup.
  if (page_setup_) g_object_unref(page_setup_);
  page_setup_ = chosen;
}

// Suggests the page title plus ".mht", or "page.mht" for a page without a title. It asks before
// overwriting a file and saves as MHTML in the background.
void WebKitBrowserView::SaveAs() {
  if (!HasDocument()) return;
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Save As", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  const std::string title = OrEmpty(webkit_web_view_get_title(web_view_));
  gtk_file_chooser_set_current_name(chooser, ((title.empty() ? std::string("page") : title) + ".mht").c_str());
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(chooser);
    if (file) {
      // The view's cancellable is cancelled in its destructor, which stops a save still running.
      webkit_web_view_save_to_file(web_view_, file, WEBKIT_SAVE_MODE_MHTML, cancellable_, OnSaved, nullptr);
      g_object_unref(file);
    }
  }
  gtk_widget_destroy(dialog);
}

// Shows title, address and the main resource's MIME type. The type stays empty when there is no
// main resource or response.
void WebKitBrowserView::ShowProperties() {
  if (!HasDocument()) return;
  std::string type;
  if (WebKitWebResource* resource = webkit_web_view_get_main_resource(web_view_))
    if (WebKitURIResponse* response = webkit_web_resource_get_response(resource))
      type = OrEmpty(webkit_uri_response_get_mime_type(response));
  const std::string text = "Title: " + OrEmpty(webkit_web_view_get_title(web_view_)) +
                           "\nAddress: " + OrEmpty(webkit_web_view_get_uri(web_view_)) + "\nType: " + type;
  // Text from the page goes through "%s" here and below, so a percent sign in a title or address
  // is printed rather than read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                                             "Page properties");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Properties");
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace ixo::platform
