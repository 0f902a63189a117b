#include "platform/desktop/gtk_file_dialogs.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cctype>
#include <string>

#include "base/charset.h"

namespace ixo::platform {

namespace {

// Owns one chooser dialog and destroys it when the call is done.
struct Chooser {
  explicit Chooser(GtkWidget* dialog) : widget(dialog) {}
  Chooser(const Chooser&) = delete;
  Chooser& operator=(const Chooser&) = delete;
  GtkWidget* widget;
  ~Chooser() { gtk_widget_destroy(widget); }
  GtkFileChooser* chooser() const { return GTK_FILE_CHOOSER(widget); }
  GtkDialog* dialog() const { return GTK_DIALOG(widget); }
};

Chooser NewChooser(const std::string& title, GtkFileChooserAction action, const char* accept_label) {
  GtkWidget* widget = gtk_file_chooser_dialog_new(WindowsTextToUtf8(title).c_str(), nullptr, action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, accept_label, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(widget), TRUE);
  // Engine windows may be topmost: the dialog must not open behind them.
  gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(widget), TRUE);
  return Chooser(widget);
}

// The pattern in a form that matches either letter case: "*.txt" becomes
// "*.[tT][xX][tT]", since objects were written for file names without case.
// "*.*" is every file, as the objects mean it, names without a dot included.
std::string Caseless(const std::string& pattern) {
  if (pattern == "*.*") return "*";
  std::string caseless;
  for (unsigned char c : pattern) {
    if (std::isalpha(c) && c < 0x80) {
      caseless += '[';
      caseless += static_cast<char>(std::tolower(c));
      caseless += static_cast<char>(std::toupper(c));
      caseless += ']';
    } else {
      caseless += static_cast<char>(c);
    }
  }
  return caseless;
}

// Adds the request's filters in order; returns them for finding the one chosen.
std::vector<GtkFileFilter*> AddFilters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  std::vector<GtkFileFilter*> added;
  for (const FileFilter& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, WindowsTextToUtf8(filter.description).c_str());
    for (const std::string& pattern : SplitPatterns(filter.pattern))
      gtk_file_filter_add_pattern(gtk_filter, Caseless(WindowsTextToUtf8(pattern)).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // the chooser takes the reference
    added.push_back(gtk_filter);
  }
  return added;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A path given to a dialog as the chooser wants it: UTF-8, and full (a
// relative one is taken from the current folder).
std::string LocalPath(const std::string& path) {
  std::string local = WindowsTextToUtf8(path);
  if (local.empty() || local.front() == '/') return local;
  gchar* current = g_get_current_dir();
  local = std::string(current) + "/" + local;
  g_free(current);
  return local;
}

// The full path of a file name given to a dialog: a relative one is in the
// dialog's initial folder, or the current one when there is none.
std::string InitialFile(const FileDialogRequest& request) {
  const std::string name = WindowsTextToUtf8(request.initial_name);
  if (name.front() == '/' || request.initial_folder.empty()) return LocalPath(request.initial_name);
  return LocalPath(request.initial_folder) + "/" + name;
}

void SetInitialFolder(GtkFileChooser* chooser, const std::string& folder) {
  const std::string local = LocalPath(folder);
  if (!local.empty() && IsFolder(local)) gtk_file_chooser_set_current_folder(chooser, local.c_str());
}

// A file name from the chooser as script text; empty when it gave none.
std::string TakeFilename(gchar* filename) {
  if (!filename) return "";
  std::string text = Utf8ToWindowsText(filename);
  g_free(filename);
  return text;
}

// Keeps the dialog above its owner, an engine window of this program.
void MakeTransientFor(GtkWidget* dialog, WindowId owner) {
  if (owner == 0) return;
  gtk_widget_realize(dialog);
  GdkWindow* owner_window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), owner);
  if (owner_window) gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner_window);
}

// Asks whether an existing file may be replaced.
bool MayReplace(GtkWidget* parent, const std::string& path) {
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_YES_NO,
                                          "A file named \"%s\" already exists. Do you want to replace it?",
                                          path.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_NO);
  int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return response == GTK_RESPONSE_YES;
}

}  // namespace

std::vector<std::string> GtkFileDialogs::Open(const FileDialogRequest& request) {
  Chooser dialog = NewChooser(request.title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  gtk_file_chooser_set_select_multiple(dialog.chooser(), request.multiple);
  AddFilters(dialog.chooser(), request.filters);
  SetInitialFolder(dialog.chooser(), request.initial_folder);
  if (!request.initial_name.empty()) {
    const std::string name = InitialFile(request);
    if (Exists(name)) gtk_file_chooser_select_filename(dialog.chooser(), name.c_str());
  }
  std::vector<std::string> paths;
  if (gtk_dialog_run(dialog.dialog()) != GTK_RESPONSE_ACCEPT) return paths;
  GSList* chosen = gtk_file_chooser_get_filenames(dialog.chooser());
  for (GSList* item = chosen; item; item = item->next) {
    std::string path = TakeFilename(static_cast<gchar*>(item->data));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  g_slist_free(chosen);
  return paths;
}

std::optional<SaveAnswer> GtkFileDialogs::Save(const FileDialogRequest& request) {
  Chooser dialog = NewChooser(request.title, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
  const std::vector<GtkFileFilter*> filters = AddFilters(dialog.chooser(), request.filters);
  SetInitialFolder(dialog.chooser(), request.initial_folder);
  if (!request.initial_name.empty()) {
    // A name with a folder of its own opens there.
    std::string name = WindowsTextToUtf8(request.initial_name);
    if (name.find('/') != std::string::npos) {
      name = InitialFile(request);
      const size_t slash = name.find_last_of('/');
      const std::string folder = name.substr(0, slash + 1);
      if (IsFolder(folder)) gtk_file_chooser_set_current_folder(dialog.chooser(), folder.c_str());
      name.erase(0, slash + 1);
    }
    gtk_file_chooser_set_current_name(dialog.chooser(), name.c_str());
  }
  // The overwrite question is asked here rather than by the chooser, after the
  // default extension is added: the file that would be replaced is the one
  // with the extension.
  while (gtk_dialog_run(dialog.dialog()) == GTK_RESPONSE_ACCEPT) {
    gchar* filename = gtk_file_chooser_get_filename(dialog.chooser());
    if (!filename) continue;
    std::string local = WithDefaultExtension(filename, WindowsTextToUtf8(request.default_extension));
    g_free(filename);
    if (Exists(local) && !MayReplace(dialog.widget, local)) continue;
    SaveAnswer answer{Utf8ToWindowsText(local), 0};
    GtkFileFilter* chosen = gtk_file_chooser_get_filter(dialog.chooser());
    for (size_t i = 0; i < filters.size(); ++i)
      if (filters[i] == chosen) answer.filter_index = static_cast<int>(i) + 1;
    return answer;
  }
  return std::nullopt;
}

std::optional<std::string> GtkFileDialogs::ChooseFolder(const FolderDialogRequest& request) {
  Chooser dialog = NewChooser(request.title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
  MakeTransientFor(dialog.widget, request.owner);
  SetInitialFolder(dialog.chooser(), request.initial_folder);
  if (gtk_dialog_run(dialog.dialog()) != GTK_RESPONSE_ACCEPT) return std::nullopt;
  std::string folder = TakeFilename(gtk_file_chooser_get_filename(dialog.chooser()));
  if (folder.empty()) return std::nullopt;
  return folder;
}

}  // namespace ixo::platform
