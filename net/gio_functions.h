// The GIO functions network awareness calls, loaded at their first use rather
// than with the program: most objects never ask, and GIO with GLib would cost
// every start-up.
#pragma once

#include <gio/gio.h>

namespace ixo::net {

#define IXO_GIO_FUNCTIONS(X)                  \
  X(g_error_free)                             \
  X(g_error_matches)                          \
  X(g_io_error_quark)                         \
  X(g_network_address_parse)                  \
  X(g_network_address_parse_uri)              \
  X(g_network_monitor_can_reach)              \
  X(g_network_monitor_get_connectivity)       \
  X(g_network_monitor_get_default)            \
  X(g_network_monitor_get_network_available)  \
  X(g_object_unref)

// One pointer per function, named and typed as the library declares it.
struct GioFunctions {
#define IXO_DECLARE_POINTER(name) decltype(&::name) name = nullptr;
  IXO_GIO_FUNCTIONS(IXO_DECLARE_POINTER)
#undef IXO_DECLARE_POINTER
};

// The functions, the library loaded at the first call and kept for the rest of
// the process; nullptr when it or one of its functions is missing.
const GioFunctions* LoadGio();

}  // namespace ixo::net
