// The shared parts of the WebKit views (webkit_browser_views.h).
#include "platform/desktop/webkit/webkit_browser_views.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/desktop_settings_programs.h"
#include "platform/desktop/webkit/input_filter.h"
#include "platform/desktop/webkit/webkit_browser_view.h"

namespace ixo::platform {

namespace {

// Addresses of the "ixo" scheme are the engine's own (a script's link back to
// the object): the views' listener sees them before navigation, and one that
// gets past it fails here rather than going anywhere.
void RefuseEngineAddress(WebKitURISchemeRequest* request, gpointer) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "ixo: addresses are not loaded");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void OnDownloadFinished(WebKitDownload* download, gpointer data) {
  auto& views = *static_cast<WebKitBrowserViews*>(data);
  if (WebKitBrowserView* view = views.ViewOf(webkit_download_get_web_view(download))) view->NotifyDownloadComplete();
}

// A failed download is followed by "finished", so only that one completes it.
void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto& views = *static_cast<WebKitBrowserViews*>(data);
  WebKitBrowserView* view = views.ViewOf(webkit_download_get_web_view(download));
  if (!view) return;
  g_signal_connect(download, "finished", G_CALLBACK(OnDownloadFinished), &views);
  view->NotifyDownloadBegin();
}

// A TCP port on loopback that is bound and never listens: connections to it are refused.
int BindRefusingSocket(std::string& proxy) {
  int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(socket_fd);
    return -1;
  }
  proxy = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  return socket_fd;
}

}  // namespace

WebKitBrowserViews::WebKitBrowserViews(BrowserModuleHost host) : host_(std::move(host)) {
  // The engine keeps GDK from OpenGL (GDK_GL=disable): without this, every view
  // would try it again and warn on standard error, where scripts' errors go.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", /*overwrite=*/0);
  context_ = webkit_web_context_new();
  // Runs as root in CI and on machines without user namespaces: the web
  // processes are not sandboxed (WebKit's own default).
  webkit_web_context_set_sandbox_enabled(context_, FALSE);
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  webkit_web_context_register_uri_scheme(context_, "ixo", RefuseEngineAddress, nullptr, nullptr);
  g_signal_connect(context_, "download-started", G_CALLBACK(OnDownloadStarted), this);

  settings_ = webkit_settings_new();
  // The engine's windows are drawn without OpenGL, and so are the pages.
  webkit_settings_set_hardware_acceleration_policy(settings_, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // Whether a page may open a window is the listener's answer (OnNewWindow).
  webkit_settings_set_javascript_can_open_windows_automatically(settings_, TRUE);

  input_filter_ = std::make_unique<InputFilter>(*this);
}

WebKitBrowserViews::~WebKitBrowserViews() {
  input_filter_.reset();
  g_signal_handlers_disconnect_by_data(context_, this);
  g_object_unref(settings_);
  g_object_unref(context_);
  if (refusing_socket_ >= 0) close(refusing_socket_);
}

std::unique_ptr<BrowserView> WebKitBrowserViews::Create(WindowId parent, BrowserViewListener& listener, std::string&) {
  auto view = std::make_unique<WebKitBrowserView>(*this, parent, listener);
  views_.push_back(view.get());
  return view;
}

int32_t WebKitBrowserViews::ScrollBarWidth() { return GtkScrollBarWidth(); }

bool WebKitBrowserViews::OpenSettings(std::string_view which) { return OpenDesktopSettings(which); }

void WebKitBrowserViews::SetOffline(bool offline) {
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context_);
  if (!offline) {
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
    return;
  }
  if (refusing_socket_ < 0) refusing_socket_ = BindRefusingSocket(refusing_proxy_);
  // Without a port of its own, a port nobody may open without privileges (1) stands in.
  const std::string proxy = refusing_socket_ >= 0 ? refusing_proxy_ : "http://127.0.0.1:1";
  WebKitNetworkProxySettings* proxy_settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy_settings);
  webkit_network_proxy_settings_free(proxy_settings);
}

WebKitBrowserView* WebKitBrowserViews::ViewOf(WebKitWebView* web_view) const {
  if (!web_view) return nullptr;
  for (WebKitBrowserView* view : views_)
    if (view->web_view() == web_view) return view;
  return nullptr;
}

void WebKitBrowserViews::Forget(WebKitBrowserView* view) { std::erase(views_, view); }

}  // namespace ixo::platform
