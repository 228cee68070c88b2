/* The yardstick: a bare GTK 3 + WebKitGTK window that serves the launcher files from memory
 * under a custom scheme, with nothing else around it.
 *
 *   bare_window --root DIR [--config default|best] [--automation] [--raw-scheme] [--timeline]
 *
 * --config best turns WebKit's hardware acceleration off where the machine has no GPU render
 * node, the same choice the program makes; default leaves WebKit as it comes. --automation lets
 * WebKitWebDriver drive the window. --raw-scheme adds "rawipc", which answers every GET at once
 * with a short JSON text: the engine's own round trip on the transport the bridge uses.
 * --timeline writes the program's own start-up marks to stderr, in the form the program's
 * timeline build writes them. */
#include <glob.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

/* Filled once by load_files before any request can arrive and only read afterwards. Keys start
   with "/" because that is how a request's path is written. */
static GHashTable* files; /* "/path" -> GBytes */
static WebKitWebView* view;
static gboolean timeline;

/* Writes nothing unless --timeline was given. The stamp is CLOCK_MONOTONIC, which processes on one
   machine share, so these marks can be set beside times that another process took from that clock. */
static void mark(const char* what, const char* detail) {
  if (!timeline) return;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  /* Nanoseconds are cut to whole microseconds and padded to six digits: 5 s and 42000000 ns prints
     as 5.042000. Without the padding it would read 5.42000. */
  fprintf(stderr, "corvane timeline: %lld.%06ld %s%s\n", (long long)now.tv_sec, now.tv_nsec / 1000,
          what, detail ? detail : "");
}

static void load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer unused) {
  (void)web_view;
  (void)unused;
  /* Indexed by the WebKitLoadEvent value, so the order must stay that of the enum: started 0,
     redirected 1, committed 2, finished 3. */
  static const char* names[] = {"started", "redirected", "committed", "finished"};
  mark("load ", names[event]);
}

static const char* content_type(const char* path) {
  if (g_str_has_suffix(path, ".html")) return "text/html";
  if (g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".css")) return "text/css";
  if (g_str_has_suffix(path, ".png")) return "image/png";
  return "application/octet-stream";
}

/* Recurses through the tree with `below` as the path under root, "" at the top. A file index.html
   there gets the key "/index.html", and app.js in a directory assets gets "/assets/app.js". A
   directory that cannot be opened ends the program with status 2. */
static void load_files(const char* root, const char* below) {
  char* dir_path = g_build_filename(root, below, NULL);
  GDir* dir = g_dir_open(dir_path, 0, NULL);
  if (!dir) {
    fprintf(stderr, "bare_window: cannot read %s\n", dir_path);
    exit(2);
  }
  const char* name;
  while ((name = g_dir_read_name(dir))) {
    char* rel = g_strconcat(below, "/", name, NULL);
    char* full = g_build_filename(root, rel, NULL);
    if (g_file_test(full, G_FILE_TEST_IS_DIR)) {
      load_files(root, rel);
    } else {
      char* data;
      gsize size;
      /* g_bytes_new_take takes over `data`, so it is not freed here. A file that cannot be read
         gets no entry, and a request for it is then answered as not found. */
      if (g_file_get_contents(full, &data, &size, NULL))
        g_hash_table_insert(files, g_strdup(rel), g_bytes_new_take(data, size));
    }
    g_free(full);
    g_free(rel);
  }
  g_dir_close(dir);
  g_free(dir_path);
}

/* Shared by both schemes. `body` stays the caller's: the stream holds its own reference, so
   serve_raw may drop its own right after the call, while serve_file passes one that the table
   keeps. */
static void answer(WebKitURISchemeRequest* request, GBytes* body, const char* type,
                   const char* allow_origin) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, (gint64)g_bytes_get_size(body));
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  /* With NULL the header is left out, which is the case for a rawipc request that carries no
     Origin. */
  if (allow_origin)
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", allow_origin);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  /* The response takes ownership of the headers, which is why they are not freed below with the
     response and the stream. */
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

static void serve_file(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!path || !*path || strcmp(path, "/") == 0) path = "/index.html";
  GBytes* body = g_hash_table_lookup(files, path);
  /* A miss still has to finish the request, here with an error, or the page would wait for an
     answer that never comes. */
  if (!body) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no %s", path);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  answer(request, body, content_type(path), "corvane://localhost");
  /* Marks the moment the answer is handed to WebKit, not the moment the page has received it. */
  mark("answered ", webkit_uri_scheme_request_get_uri(request));
}

/* Answers at once, echoing the caller's Origin so that the page may read the answer. */
static void serve_raw(WebKitURISchemeRequest* request, gpointer unused) {
  (void)unused;
  static const char text[] = "{\"ok\":true,\"value\":\"0.1.1\"}";
  SoupMessageHeaders* sent = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = sent ? soup_message_headers_get_one(sent, "Origin") : NULL;
  /* The bytes are not copied, so the text has to be static: WebKit may read the stream after this
     function has returned. The size leaves out the terminating NUL, 27 bytes of the array's 28. */
  GBytes* body = g_bytes_new_static(text, sizeof text - 1);
  answer(request, body, "application/json", origin);
  g_bytes_unref(body);
}

static void register_scheme(WebKitWebContext* context, const char* scheme,
                            WebKitURISchemeRequestCallback callback) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  /* Secure keeps the engine from treating the scheme as insecure content. CORS-enabled lets a page
     of another origin send it cross-origin requests, which a corvane page needs to reach rawipc. */
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  webkit_web_context_register_uri_scheme(context, scheme, callback, NULL, NULL);
}

/* Looks only for the presence of a render node such as /dev/dri/renderD128, and does not try to
   open it. */
static gboolean has_gpu(void) {
  /* Zeroed so that globfree has a valid structure to work on even when glob matched nothing. */
  glob_t found = {0};
  gboolean any = glob("/dev/dri/renderD*", 0, NULL, &found) == 0 && found.gl_pathc > 0;
  globfree(&found);
  return any;
}

/* Hands WebKitWebDriver the one view that main made instead of opening a second window. WebKit
   accepts only a view created with is-controlled-by-automation set, as main does under
   --automation. */
static WebKitWebView* automation_view(WebKitAutomationSession* session, gpointer unused) {
  (void)session;
  (void)unused;
  return view;
}

/* Each automation session is a new object, so the handler that supplies the view is connected
   again for each one. */
static void automation_started(WebKitWebContext* context, WebKitAutomationSession* session,
                               gpointer unused) {
  (void)context;
  (void)unused;
  g_signal_connect(session, "create-web-view", G_CALLBACK(automation_view), NULL);
}

int main(int argc, char** argv) {
  const char* root = NULL;
  gboolean best = FALSE, automation = FALSE, raw = FALSE;
  /* An option that needs a value is skipped when it comes last, so a trailing --root ends in the
     usage message. Any --config value other than "best" means default, and unknown arguments are
     ignored. */
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--root") == 0 && i + 1 < argc)
      root = argv[++i];
    else if (strcmp(argv[i], "--config") == 0 && i + 1 < argc)
      best = strcmp(argv[++i], "best") == 0;
    else if (strcmp(argv[i], "--automation") == 0)
      automation = TRUE;
    else if (strcmp(argv[i], "--raw-scheme") == 0)
      raw = TRUE;
    else if (strcmp(argv[i], "--timeline") == 0)
      timeline = TRUE;
  }
  if (!root) {
    fprintf(stderr,
            "usage: bare_window --root DIR [--config default|best] [--automation] "
            "[--raw-scheme]\n");
    return 2;
  }
  mark("process started (main entered)", NULL);
  /* The table has no free functions, so its keys and bodies live until the process ends. */
  files = g_hash_table_new(g_str_hash, g_str_equal);
  /* Reading the files falls between the marks "process started" and "toolkit ready", so that gap
     includes disk time as well as GTK's start. */
  load_files(root, "");

  gtk_init(&argc, &argv);
  mark("toolkit ready", NULL);
  WebKitWebContext* context = webkit_web_context_new();
  mark("web context created", NULL);
  /* Schemes are registered on the context before the view loads anything from it, or the first
     request would find no handler. */
  register_scheme(context, "corvane", serve_file);
  if (raw) register_scheme(context, "rawipc", serve_raw);
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(automation_started), NULL);
  }
  WebKitSettings* settings = webkit_settings_new();
  if (best && !has_gpu())
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Corvane");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  mark("window created", NULL);
  /* The context and the automation flag can be set only at construction, hence g_object_new with
     properties. Passing the settings here too puts the acceleration choice in force before the
     first load. */
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                      settings, "is-controlled-by-automation", automation, NULL));
  mark("web view created", NULL);
  /* Connected before the load is requested, so that the "load started" mark is not missed. */
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), NULL);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  mark("window shown", NULL);
  webkit_web_view_load_uri(view, "corvane://localhost/");
  mark("load requested", NULL);
  gtk_main();
  return 0;
}
