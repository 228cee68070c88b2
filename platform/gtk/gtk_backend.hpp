#pragma once
// GTK 3 + WebKitGTK backend. Everything here runs on the UI thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "shell/backend.hpp"

namespace corvane {

struct GtkWindowState;

class GtkBackend final : public Backend {
 public:
  LocalOrigin localOrigin() const override;
  Result<void> createEventLoop() override;
  Result<void> createWindow(const WebViewSetup& setup) override;
  int run(std::function<Result<void>()> onStart) override;

  void windowDestroyed(GtkWindowState* window);

 private:
  std::vector<std::unique_ptr<GtkWindowState>> windows_;
  std::function<Result<void>()> onStart_;
  int exitStatus_ = 0;
  bool quitting_ = false;
};

// A window and what its callbacks need; lives until the window is destroyed.
struct GtkWindowState {
  GtkBackend* backend = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* webView = nullptr;
  WebKitWebContext* webContext = nullptr;
  std::function<HttpResponse(std::string_view)> answerLocalRequest;
};

// gtk_web_view.cpp
Result<WebKitWebView*> createWebView(GtkWindowState& state, const WebViewSetup& setup);

// gtk_file_drop.cpp: drags of files from other programs go to the shell, never into the page.
void interceptFileDrops(WebKitWebView* webView);

}  // namespace corvane
