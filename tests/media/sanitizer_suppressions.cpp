// GLib allocates its first block of quarks in its library constructor and,
// once GStreamer has made more quarks than the block holds, leaves it behind
// for readers that may still hold it; LeakSanitizer would report it at exit.
// Only what is allocated while libraries are initialised is spared: that needs
// whole stacks, which the fast unwinder cannot take through GLib.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dl_init\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
