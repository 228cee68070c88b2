/* Grabs of a whole X screen, through shared memory where the server offers it (one image,
 * grabbed into again and again), else one fresh image per grab. Header-only, for the small X
 * programs of the benchmarks and the end-to-end tests. */
#ifndef CORVANE_TOOLS_X11_SCREEN_GRAB_H
#define CORVANE_TOOLS_X11_SCREEN_GRAB_H

#include <stddef.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

typedef struct {
  Display* display;
  Window root;
  int width, height;
  XShmSegmentInfo shm;
  XImage* shared; /* NULL without shared memory */
} ScreenGrab;

/* Opens the display named by DISPLAY; 0 when it cannot be opened. */
static inline int screen_grab_open(ScreenGrab* grab) {
  grab->display = XOpenDisplay(NULL);
  if (!grab->display) return 0;
  const int screen = DefaultScreen(grab->display);
  grab->root = RootWindow(grab->display, screen);
  grab->width = DisplayWidth(grab->display, screen);
  grab->height = DisplayHeight(grab->display, screen);
  grab->shared = NULL;
  if (XShmQueryExtension(grab->display)) {
    XImage* image = XShmCreateImage(grab->display, DefaultVisual(grab->display, screen),
                                    DefaultDepth(grab->display, screen), ZPixmap, NULL, &grab->shm,
                                    grab->width, grab->height);
    grab->shm.shmid =
        shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * image->height, IPC_CREAT | 0600);
    grab->shm.shmaddr = image->data = shmat(grab->shm.shmid, NULL, 0);
    grab->shm.readOnly = False;
    XShmAttach(grab->display, &grab->shm);
    XSync(grab->display, False);
    shmctl(grab->shm.shmid, IPC_RMID, NULL); /* gone once both sides detach */
    grab->shared = image;
  }
  return 1;
}

/* The screen now; NULL when the grab failed. Hand it back with screen_grab_done. */
static inline XImage* screen_grab_take(ScreenGrab* grab) {
  if (grab->shared) {
    XShmGetImage(grab->display, grab->root, grab->shared, 0, 0, AllPlanes);
    return grab->shared;
  }
  return XGetImage(grab->display, grab->root, 0, 0, grab->width, grab->height, AllPlanes, ZPixmap);
}

static inline void screen_grab_done(ScreenGrab* grab, XImage* image) {
  if (image && image != grab->shared) XDestroyImage(image);
}

/* A pixel of a grab, 0xRRGGBB in its low bytes on the usual 24- and 32-bit screens. */
static inline unsigned long screen_grab_pixel(XImage* image, int x, int y) {
  if (image->bits_per_pixel == 32)
    return ((const unsigned int*)(image->data + (long)y * image->bytes_per_line))[x];
  return XGetPixel(image, x, y);
}

#endif
