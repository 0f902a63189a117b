// Watched descriptors on the desktop: each watch is a GLib source on the main
// loop; changing what it waits for replaces the source.
#include <glib-unix.h>

#include "platform/desktop/gtk_desktop.h"
#include "platform/desktop/native_window.h"

namespace ixo::platform {

namespace {

// Error and hang-up are always requested, so a watch with no interest still wakes when the
// descriptor fails; readable also covers urgent data.
GIOCondition ConditionOf(unsigned interest) {
  unsigned condition = G_IO_ERR | G_IO_HUP;
  if (interest & kReadable) condition |= G_IO_IN | G_IO_PRI;
  if (interest & kWritable) condition |= G_IO_OUT;
  return static_cast<GIOCondition>(condition);
}

// G_IO_NVAL, like error and hang-up, reports both readable and writable, so a handler waiting for
// either one sees the failure.
gboolean OnDescriptorReady(gint, GIOCondition condition, gpointer data) {
  auto* watch = static_cast<GtkDesktop::DescriptorWatch*>(data);
  unsigned ready = 0;
  if (condition & (G_IO_IN | G_IO_PRI)) ready |= kReadable;
  if (condition & G_IO_OUT) ready |= kWritable;
  if (condition & (G_IO_ERR | G_IO_HUP | G_IO_NVAL)) ready |= kReadable | kWritable;
  // The handler may end this watch: keep what the call needs.
  std::function<void(unsigned)> on_ready = watch->on_ready;
  GtkDesktop* desktop = watch->desktop;
  // After the handler runs, the watch may already be freed, so nothing below reads it; continuing
  // keeps the source until the watch is changed or stopped.
  desktop->Dispatch([&] { on_ready(ready); });
  return G_SOURCE_CONTINUE;
}

}  // namespace

// The watch lives on the heap, so the pointer given to GLib stays valid while the map changes.
WatchId GtkDesktop::Watch(int descriptor, unsigned interest, std::function<void(unsigned ready)> on_ready) {
  auto watch = std::make_unique<DescriptorWatch>();
  watch->desktop = this;
  watch->id = next_watch_id_++;
  watch->descriptor = descriptor;
  watch->on_ready = std::move(on_ready);
  watch->source = g_unix_fd_add(descriptor, ConditionOf(interest), OnDescriptorReady, watch.get());
  const WatchId id = watch->id;
  watches_[id] = std::move(watch);
  return id;
}

void GtkDesktop::ChangeInterest(WatchId id, unsigned interest) {
  auto found = watches_.find(id);
  if (found == watches_.end()) return;
  DescriptorWatch& watch = *found->second;
  // The old source goes before the new one is added; the id and the handler stay the same.
  g_source_remove(watch.source);
  watch.source = g_unix_fd_add(watch.descriptor, ConditionOf(interest), OnDescriptorReady, &watch);
}

void GtkDesktop::StopWatching(WatchId id) {
  auto found = watches_.find(id);
  if (found == watches_.end()) return;
  g_source_remove(found->second->source);
  // The source is removed before the watch is freed, so GLib never calls back with a freed
  // pointer.
  watches_.erase(found);
}

}  // namespace ixo::platform
