/* Loaded into the program (LD_PRELOAD) by the tests that check that its UI thread is never held
 * up: a timer on the default main context ticks every 10 ms, and each gap between two ticks
 * longer than 50 ms is appended to the file named by CORVANE_UI_STALL_LOG as "<end> <gap>", both
 * in microseconds of the monotonic clock (Python's time.monotonic()). Any other program that
 * loads it (the driver, the engine's processes) is left alone. */
#define _GNU_SOURCE
#include <errno.h>
#include <glib.h>
#include <stdio.h>
#include <string.h>

static FILE* out;
static gint64 last;

static gboolean tick(gpointer unused) {
  (void)unused;
  const gint64 now = g_get_monotonic_time();
  if (last && now - last > 50000) {
    fprintf(out, "%lld %lld\n", (long long)now, (long long)(now - last));
    fflush(out);
  }
  last = now;
  return G_SOURCE_CONTINUE;
}

__attribute__((constructor)) static void start(void) {
  const char* path = g_getenv("CORVANE_UI_STALL_LOG");
  if (!path || strcmp(program_invocation_short_name, "corvane") != 0) return;
  out = fopen(path, "a");
  if (!out) return;
  g_timeout_add(10, tick, NULL);
}
