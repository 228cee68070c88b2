/* Watches the top-level windows of an X screen and says, for each one that maps, what its
 * _GTK_THEME_VARIANT property held at that moment, as the X server ordered the two: a window
 * manager draws the title bar from the property when the window maps, so a property set after the
 * map shows the wrong variant first. Prints "ready" once it watches, then one line per map:
 *
 *   map <window> <width>x<height> <variant, or "none">
 *
 *   map_watch <seconds>
 *
 * The display comes from DISPLAY. Each new top-level window is watched from its creation; its
 * property is read once then (it may have been set before the watching began) and again at each
 * change the server reports, so the value at the map is the last one the server had before it. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kMaxWindows = 256, kVariantBytes = 32 };

struct Watched {
  Window window;
  char variant[kVariantBytes];
};

static struct Watched watched[kMaxWindows];
static int watchedCount;

static struct Watched* find(Window window) {
  for (int i = 0; i < watchedCount; ++i)
    if (watched[i].window == window) return &watched[i];
  return NULL;
}

static void readVariant(Display* display, Atom variant, struct Watched* into) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  strcpy(into->variant, "none");
  if (XGetWindowProperty(display, into->window, variant, 0, kVariantBytes / 4, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 8 && count > 0 && count < kVariantBytes) {
    memcpy(into->variant, data, count);
    into->variant[count] = '\0';
  }
  if (data) XFree(data);
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: map_watch <seconds>\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "map_watch: cannot open the display\n");
    return 1;
  }
  const double end = now() + atof(argv[1]);
  const Atom variant = XInternAtom(display, "_GTK_THEME_VARIANT", False);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  printf("ready\n");
  fflush(stdout);
  while (now() < end) {
    if (!XPending(display)) {
      struct timespec pause = {0, 2000000};
      nanosleep(&pause, NULL);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify && !event.xcreatewindow.override_redirect &&
        watchedCount < kMaxWindows) {
      struct Watched* added = &watched[watchedCount++];
      added->window = event.xcreatewindow.window;
      /* Selected before the first read: a change after the read is reported as an event. */
      XSelectInput(display, added->window, PropertyChangeMask);
      readVariant(display, variant, added);
    } else if (event.type == PropertyNotify && event.xproperty.atom == variant) {
      struct Watched* changed = find(event.xproperty.window);
      if (changed) readVariant(display, variant, changed);
    } else if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)) {
      struct Watched* mapped = find(event.xmap.window);
      XWindowAttributes attributes;
      if (!mapped || !XGetWindowAttributes(display, mapped->window, &attributes)) continue;
      printf("map 0x%lx %dx%d %s\n", mapped->window, attributes.width, attributes.height,
             mapped->variant);
      fflush(stdout);
    }
  }
  XCloseDisplay(display);
  return 0;
}
