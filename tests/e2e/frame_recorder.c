/* Records what a user sees on an X screen while a program starts: prints "ready" once connected,
 * then grabs the whole root window every interval (through shared memory where the server offers
 * it) and prints one line per grab:
 *
 *   <seconds since ready> <pixels of colour 1> <pixels of colour 2> ...
 *
 *   frame_recorder <seconds> <interval-ms> RRGGBB [RRGGBB...]
 *
 * A pixel counts for a colour when each channel is within 3 of it, so anti-aliased text of a
 * nearby shade does not. Every second row and column is counted (a quarter of the pixels), which
 * keeps a grab and its count well inside the interval. The display comes from DISPLAY. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "tools/x11/screen_grab.h"

enum { kMaxColours = 8 };

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int near(unsigned long p, unsigned long c, int shift) {
  const long a = (long)((p >> shift) & 0xff), b = (long)((c >> shift) & 0xff);
  return labs(a - b) <= 3;
}

static void count(XImage* image, const unsigned long* colours, int n, long* counts) {
  for (int i = 0; i < n; ++i) counts[i] = 0;
  unsigned long last = ~0ul;
  int lastMatch = -1;
  for (int y = 0; y < image->height; y += 2) {
    for (int x = 0; x < image->width; x += 2) {
      const unsigned long p = screen_grab_pixel(image, x, y) & 0xffffff;
      /* Runs of one colour are the rule: a window's background, the screen's. */
      if (p != last) {
        last = p;
        lastMatch = -1;
        for (int i = 0; i < n; ++i)
          if (near(p, colours[i], 16) && near(p, colours[i], 8) && near(p, colours[i], 0)) {
            lastMatch = i;
            break;
          }
      }
      if (lastMatch >= 0) ++counts[lastMatch];
    }
  }
}

int main(int argc, char** argv) {
  if (argc < 4 || argc - 3 > kMaxColours) {
    fprintf(stderr, "usage: frame_recorder seconds interval-ms RRGGBB [RRGGBB...] (at most %d)\n",
            kMaxColours);
    return 2;
  }
  const double seconds = atof(argv[1]);
  const long interval = atol(argv[2]);
  const int n = argc - 3;
  unsigned long colours[kMaxColours];
  for (int i = 0; i < n; ++i) colours[i] = strtoul(argv[3 + i], NULL, 16);

  ScreenGrab screen;
  if (!screen_grab_open(&screen)) {
    fprintf(stderr, "frame_recorder: cannot open the display\n");
    return 2;
  }
  const double start = now();
  printf("ready\n");
  fflush(stdout);

  const struct timespec pause = {interval / 1000, (interval % 1000) * 1000 * 1000};
  long counts[kMaxColours];
  while (now() - start < seconds) {
    XImage* grab = screen_grab_take(&screen);
    const double at = now() - start;
    if (grab) {
      count(grab, colours, n, counts);
      printf("%.3f", at);
      for (int i = 0; i < n; ++i) printf(" %ld", counts[i]);
      printf("\n");
      fflush(stdout);
    }
    screen_grab_done(&screen, grab);
    nanosleep(&pause, NULL);
  }
  return 0;
}
