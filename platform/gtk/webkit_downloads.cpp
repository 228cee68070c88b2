// The window's downloads: the engine's downloads are taken over so that they land in the user's
// download folder under a name of their own, never over a file that is there, and show in the
// window's download bar. The engine writes each one under a temporary name beside it; only a
// complete file is moved under its name.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gtk_backend.hpp"
#include "gtk_download_bar.hpp"
#include "os/default_handler.hpp"
#include "os/download_file.hpp"
#include "os/glib_owners_linux.hpp"
#include "os/os_random.hpp"
#include "os/private_folder.hpp"
#include "shell/seam/downloads/download_folder.hpp"
#include "shell/seam/downloads/download_length.hpp"
#include "shell/seam/downloads/download_name.hpp"
#include "shell/seam/downloads/download_source.hpp"
#include "shell/seam/downloads/download_status.hpp"
#include "support/log.hpp"
#include "support/text.hpp"
#include "support/url.hpp"

namespace corvane {

struct DownloadJob {
  GObjectPtr<WebKitDownload> download;
  std::optional<DownloadFiles> files;
  DownloadStatus status;
  std::optional<DownloadBar::RowId> row;
  bool failed = false;
  // Where the saved file is, for the bar's buttons, which outlive the download.
  std::shared_ptr<std::string> savedPath = std::make_shared<std::string>();
};

struct WindowDownloads {
  explicit WindowDownloads(GtkWidget* content) : bar(content) {}
  // The window closes with downloads still running: they stop and leave nothing behind.
  ~WindowDownloads() {
    for (auto& [download, job] : jobs) {
      webkit_download_cancel(job->download.get());
      if (job->files) discardDownloadFiles(*job->files);
    }
  }

  DownloadBar bar;
  // Addresses whose download may start although the rule of origins cannot tell (the user's
  // choice in the context menu) or has told already (a response the window let become one).
  std::vector<std::string> allowedStarts;
  std::map<WebKitDownload*, std::unique_ptr<DownloadJob>> jobs;
};

namespace {

// Remembered addresses that no download came for are let go after this many newer ones.
constexpr std::size_t kAllowedStarts = 16;

void allowStart(WindowDownloads& downloads, const char* uri) {
  if (!uri || !*uri) return;
  downloads.allowedStarts.emplace_back(uri);
  if (downloads.allowedStarts.size() > kAllowedStarts)
    downloads.allowedStarts.erase(downloads.allowedStarts.begin());
}

bool takeAllowedStart(WindowDownloads& downloads, const std::string& uri) {
  const auto found = std::find(downloads.allowedStarts.begin(), downloads.allowedStarts.end(), uri);
  if (found == downloads.allowedStarts.end()) return false;
  downloads.allowedStarts.erase(found);
  return true;
}

std::string viewUri(WebKitWebView* view) {
  const gchar* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  return uri ? uri : "";
}

// Addresses are the page's: only their origin goes to the log.
std::string originText(const std::string& uri) {
  const auto origin = readOrigin(uri);
  if (!origin) return readScheme(uri).value_or("an unknown") + ": address";
  return origin->scheme + "://" + origin->host +
         (origin->port ? ":" + std::to_string(*origin->port) : "");
}

DownloadJob* findJob(const std::shared_ptr<GtkWindowState>& state, WebKitDownload* download) {
  if (!state || !state->downloads) return nullptr;
  const auto found = state->downloads->jobs.find(download);
  return found == state->downloads->jobs.end() ? nullptr : found->second.get();
}

void show(WindowDownloads& downloads, DownloadJob& job) {
  if (job.row) downloads.bar.update(*job.row, job.status);
}

// The desktop may take a while (a file manager on the session bus); the window does not wait.
void handToDesktop(std::function<Result<void>()> work, std::string what) {
  std::thread([work = std::move(work), what = std::move(what)] {
    if (auto done = work(); !done) logLine("cannot " + what + ": " + done.error().message);
  }).detach();
}

DownloadBar::Actions barActions(const std::shared_ptr<GtkWindowState>& state,
                                WebKitDownload* download, std::shared_ptr<std::string> saved) {
  const WeakWindow weak = state;
  DownloadBar::Actions actions;
  actions.cancel = [weak, download] {
    if (DownloadJob* job = findJob(weak.lock(), download))
      webkit_download_cancel(job->download.get());
  };
  actions.open = [saved] {
    GTextPtr uri(g_filename_to_uri(saved->c_str(), nullptr, nullptr));
    if (!uri) return;
    handToDesktop([address = std::string(uri.get())] { return openWithDefaultHandler(address); },
                  "open the download");
  };
  actions.showInFolder = [saved] {
    GTextPtr folder(g_path_get_dirname(saved->c_str()));
    handToDesktop([folder = std::string(folder.get()),
                   file = *saved] { return showInFileManager(folder, {file}); },
                  "show the download in its folder");
  };
  return actions;
}

Result<std::string> downloadFolder() {
  const gchar* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const gchar* home = g_get_home_dir();
  const auto folder = chooseDownloadFolder(xdg ? std::optional<std::string>(xdg) : std::nullopt,
                                           home ? std::optional<std::string>(home) : std::nullopt);
  if (!folder) return makeError("there is no home folder to save downloads in");
  if (const std::error_code error = createPrivateFolder(*folder))
    return makeError("cannot create " + *folder + ": " + error.message());
  return *folder;
}

std::string randomToken() {
  std::array<std::uint8_t, 8> bytes{};
  if (!fillFromOsRandom(bytes)) {
    // Without the system's randomness the name is still one nobody else chose: made with O_EXCL.
    const auto now = std::uint64_t(g_get_real_time());
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(now >> (8 * i));
  }
  return lowerHex(bytes);
}

void failBeforeWriting(WindowDownloads& downloads, DownloadJob& job, std::string reason) {
  logLine("a download was not saved: " + reason);
  job.status.state = DownloadState::Failed;
  job.status.failure = DownloadFailure::Disk;
  job.status.detail = std::move(reason);
  job.failed = true;
  show(downloads, job);
  webkit_download_cancel(job.download.get());
}

gboolean onDecideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  const auto state = lockWindow(data);
  DownloadJob* job = findJob(state, download);
  if (!job) {
    // The window is gone: nothing may land where the engine would put it on its own.
    webkit_download_cancel(download);
    return TRUE;
  }
  WindowDownloads& downloads = *state->downloads;
  const std::string name = plainDownloadName(suggested ? suggested : "");
  job->status.name = name;
  job->row = downloads.bar.add(job->status, barActions(state, download, job->savedPath));
  auto folder = downloadFolder();
  if (!folder) {
    failBeforeWriting(downloads, *job, folder.error().message);
    return TRUE;
  }
  const std::string token = randomToken();
  auto files = reserveDownloadFiles(
      *folder, [name](unsigned number) { return numberedDownloadName(name, number); },
      [token](const std::string& final) { return temporaryDownloadName(final, token); });
  if (!files) {
    failBeforeWriting(downloads, *job, files.error().message);
    return TRUE;
  }
  job->files = std::move(*files);
  job->status.name = job->files->name;
  show(downloads, *job);
  GTextPtr uri(
      g_filename_to_uri((*folder + "/" + job->files->temporary).c_str(), nullptr, nullptr));
  // The temporary file is the shell's own, made a moment ago: the engine may write over it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void onReceivedData(WebKitDownload* download, guint64, gpointer data) {
  const auto state = lockWindow(data);
  DownloadJob* job = findJob(state, download);
  if (!job) return;
  // The toolkit draws at most once a frame however often the text changes.
  job->status.received = webkit_download_get_received_data_length(download);
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 total = response ? webkit_uri_response_get_content_length(response) : 0;
  job->status.total = total ? std::optional<std::uint64_t>(total) : std::nullopt;
  show(*state->downloads, *job);
}

void onFailed(WebKitDownload* download, GError* error, gpointer data) {
  const auto state = lockWindow(data);
  DownloadJob* job = findJob(state, download);
  if (!job || job->failed) return;
  job->failed = true;
  job->status.state = DownloadState::Failed;
  job->status.detail.clear();
  job->status.failure = DownloadFailure::Network;
  if (error && error->domain == WEBKIT_DOWNLOAD_ERROR) {
    if (error->code == WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)
      job->status.failure = DownloadFailure::Cancelled;
    else if (error->code == WEBKIT_DOWNLOAD_ERROR_DESTINATION)
      job->status.failure = DownloadFailure::Disk;
  }
  if (job->status.failure != DownloadFailure::Cancelled)
    logLine("a download was not saved: " + std::string(error ? error->message : "no reason given"));
}

bool cutShort(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return false;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* coding =
      headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  const goffset announced = headers ? soup_message_headers_get_content_length(headers) : 0;
  const bool known =
      headers && soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH;
  return downloadCutShort(
      webkit_download_get_received_data_length(download),
      known ? std::optional<std::uint64_t>(std::uint64_t(announced)) : std::nullopt,
      coding && g_ascii_strcasecmp(coding, "identity") != 0);
}

// Comes after a failure too; the job ends here either way.
void onFinished(WebKitDownload* download, gpointer data) {
  const auto state = lockWindow(data);
  DownloadJob* job = findJob(state, download);
  if (!job) return;
  WindowDownloads& downloads = *state->downloads;
  if (job->files && !job->failed && cutShort(download)) {
    logLine("a download was not saved: the connection ended before the whole file came");
    job->failed = true;
    job->status.state = DownloadState::Failed;
    job->status.failure = DownloadFailure::Network;
    job->status.detail.clear();
  }
  if (job->files && job->failed) {
    discardDownloadFiles(*job->files);
  } else if (job->files) {
    auto placed = placeDownloadFile(*job->files);
    if (placed) {
      job->status.state = DownloadState::Saved;
      job->status.name = *placed;
      *job->savedPath = job->files->folder + "/" + *placed;
    } else {
      logLine("a download was not saved: " + placed.error().message);
      discardDownloadFiles(*job->files);
      job->status.state = DownloadState::Failed;
      job->status.failure = DownloadFailure::Disk;
      job->status.detail = placed.error().message;
    }
  }
  show(downloads, *job);
  downloads.jobs.erase(download);
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  const auto state = lockWindow(data);
  WebKitURIRequest* request = webkit_download_get_request(download);
  const gchar* raw = request ? webkit_uri_request_get_uri(request) : nullptr;
  const std::string uri = raw ? raw : "";
  if (!state || !state->downloads) {
    webkit_download_cancel(download);
    return;
  }
  WindowDownloads& downloads = *state->downloads;
  // A data: address has no origin to tell whose it is; the page's own exports are made of them.
  const bool allowed =
      takeAllowedStart(downloads, uri) || readScheme(uri) == "data" ||
      downloadMayStart({false, uri, viewUri(webkit_download_get_web_view(download))});
  if (!allowed) {
    logLine("refused a download that a frame of another origin started (" + originText(uri) + ")");
    webkit_download_cancel(download);
    return;
  }
  auto job = std::make_unique<DownloadJob>();
  job->download = GObjectPtr<WebKitDownload>::share(download);
  downloads.jobs.emplace(download, std::move(job));
  connectWeak(download, "decide-destination", G_CALLBACK(onDecideDestination), state);
  connectWeak(download, "received-data", G_CALLBACK(onReceivedData), state);
  connectWeak(download, "failed", G_CALLBACK(onFailed), state);
  connectWeak(download, "finished", G_CALLBACK(onFinished), state);
}

bool isAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  char* disposition = nullptr;
  if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
    return false;
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

// A response that becomes a download: the rule of origins decides for the frame it came to.
gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
  if (!response || (!isAttachment(response) &&
                    webkit_response_policy_decision_is_mime_type_supported(responseDecision)))
    return FALSE;
  const auto state = lockWindow(data);
  if (!state || !state->downloads) return FALSE;
  const gchar* raw = webkit_uri_response_get_uri(response);
  const std::string uri = raw ? raw : "";
  const bool topLevel =
      webkit_response_policy_decision_is_main_frame_main_resource(responseDecision);
  if (!downloadMayStart({topLevel, uri, viewUri(view)})) {
    logLine("refused a download that a frame of another origin started (" + originText(uri) + ")");
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  allowStart(*state->downloads, webkit_uri_request_get_uri(
                                    webkit_response_policy_decision_get_request(responseDecision)));
  webkit_policy_decision_download(decision);
  return TRUE;
}

// The context menu's save items are the user's choice, in whichever frame they were made.
gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit,
                       gpointer data) {
  const auto state = lockWindow(data);
  if (!state || !state->downloads || !hit) return FALSE;
  allowStart(*state->downloads, webkit_hit_test_result_get_link_uri(hit));
  allowStart(*state->downloads, webkit_hit_test_result_get_image_uri(hit));
  allowStart(*state->downloads, webkit_hit_test_result_get_media_uri(hit));
  return FALSE;
}

}  // namespace

void watchDownloads(const std::shared_ptr<GtkWindowState>& state) {
  state->downloads = std::make_shared<WindowDownloads>(state->content);
  connectWeak(state->webContext.get(), "download-started", G_CALLBACK(onDownloadStarted), state);
  watchViewDownloads(state, state->webView);
}

void watchViewDownloads(const std::shared_ptr<GtkWindowState>& state, WebKitWebView* view) {
  connectWeak(view, "decide-policy", G_CALLBACK(onDecidePolicy), state);
  connectWeak(view, "context-menu", G_CALLBACK(onContextMenu), state);
}

}  // namespace corvane
