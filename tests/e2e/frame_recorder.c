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
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

enum { kMaxColours = 8 };

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static unsigned long pixel(XImage* image, int x, int y) {
  if (image->bits_per_pixel == 32)
    return ((const unsigned int*)(image->data + (long)y * image->bytes_per_line))[x];
  return XGetPixel(image, x, y);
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
      const unsigned long p = pixel(image, x, y) & 0xffffff;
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

  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "frame_recorder: cannot open the display\n");
    return 2;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);

  XShmSegmentInfo shm = {0};
  XImage* image = NULL;
  if (XShmQueryExtension(display)) {
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                            ZPixmap, NULL, &shm, width, height);
    shm.shmid =
        shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, NULL); /* gone once both sides detach */
  }
  const double start = now();
  printf("ready\n");
  fflush(stdout);

  const struct timespec pause = {interval / 1000, (interval % 1000) * 1000 * 1000};
  long counts[kMaxColours];
  while (now() - start < seconds) {
    XImage* grab = image;
    if (image)
      XShmGetImage(display, root, image, 0, 0, AllPlanes);
    else
      grab = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
    const double at = now() - start;
    if (grab) {
      count(grab, colours, n, counts);
      printf("%.3f", at);
      for (int i = 0; i < n; ++i) printf(" %ld", counts[i]);
      printf("\n");
      fflush(stdout);
      if (grab != image) XDestroyImage(grab);
    }
    nanosleep(&pause, NULL);
  }
  return 0;
}
