/* Watches an X screen for a colour: prints "ready" once connected, then grabs the whole root
 * window every few milliseconds (through shared memory where the server offers it) and prints
 * "seen <CLOCK_MONOTONIC seconds>" as soon as enough pixels have the colour (read just after the
 * grab that showed it, so the figure errs late by at most one interval).
 *
 *   screen_probe RRGGBB [timeout-seconds] [min-pixels]
 *
 * The display comes from DISPLAY. Pixels are sampled every second row and column; a colour
 * matches within a small tolerance per channel, so a hover tint or dithering still counts. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "tools/x11/screen_grab.h"

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int near(long a, long b) { return labs(a - b) <= 24; }

static long count_matches(XImage* image, long r, long g, long b, long enough) {
  long found = 0;
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      unsigned long p = screen_grab_pixel(image, x, y);
      if (near((long)((p >> 16) & 0xff), r) && near((long)((p >> 8) & 0xff), g) &&
          near((long)(p & 0xff), b) && ++found >= enough)
        return found;
    }
  }
  return found;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: screen_probe RRGGBB [timeout-seconds] [min-pixels]\n");
    return 2;
  }
  unsigned long colour = strtoul(argv[1], NULL, 16);
  double timeout = argc > 2 ? atof(argv[2]) : 30.0;
  long enough = argc > 3 ? atol(argv[3]) : 1000;
  ScreenGrab screen;
  if (!screen_grab_open(&screen)) {
    fprintf(stderr, "screen_probe: cannot open the display\n");
    return 2;
  }
  printf("ready\n");
  fflush(stdout);

  long r = (colour >> 16) & 0xff, g = (colour >> 8) & 0xff, b = colour & 0xff;
  double deadline = now() + timeout;
  const struct timespec pause = {0, 4 * 1000 * 1000};
  while (now() < deadline) {
    XImage* grab = screen_grab_take(&screen);
    const long found = grab ? count_matches(grab, r, g, b, enough) : 0;
    screen_grab_done(&screen, grab);
    if (found >= enough) {
      /* The grab has ended: the colour was on screen by then at the latest. */
      printf("seen %.6f\n", now());
      return 0;
    }
    nanosleep(&pause, NULL);
  }
  printf("timeout\n");
  return 1;
}
