#include "gfx/x11_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <X11/Xutil.h>

#include <bit>

namespace {

// Xlib reports a refused attach through its process-wide error handler, which takes no
// context of ours; the flag lives only while one attach is checked.
bool attachRefused = false;
int noteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

}  // namespace

X11Presenter::X11Presenter(Display* display, Window window, int pageW, int pageH)
    : dpy(display), win(window), pageW(pageW), pageH(pageH) {}

std::unique_ptr<X11Presenter> X11Presenter::open(Display* display, Window window, int pageW, int pageH) {
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!display || !XShmQueryVersion(display, &major, &minor, &pixmaps)) return nullptr;
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a) || !a.visual) return nullptr;
  if (a.visual->red_mask != 0xFF0000u || a.visual->green_mask != 0xFF00u || a.visual->blue_mask != 0xFFu)
    return nullptr;
  std::unique_ptr<X11Presenter> p(new X11Presenter(display, window, pageW, pageH));
  p->visual = a.visual;
  p->depth = a.depth;
  p->completionType = XShmGetEventBase(display) + ShmCompletion;
  p->gc = XCreateGC(display, window, 0, nullptr);
  // One page's image now: the format and the attach are known to work before the
  // caller gives up its other ways.
  if (!p->gc || !p->makeImage(pageW, pageH)) return nullptr;
  return p;
}

X11Presenter::~X11Presenter() {
  dropImage();
  if (gc) XFreeGC(dpy, gc);
  XFlush(dpy);
}

bool X11Presenter::makeImage(int w, int h) {
  dropImage();
  XImage* img = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                                static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!img) return false;
  if (img->bits_per_pixel != 32 || img->byte_order != (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)) {
    XDestroyImage(img);
    return false;
  }
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * h, IPC_CREAT | 0600);
  if (shm.shmid < 0) {
    XDestroyImage(img);
    return false;
  }
  void* at = shmat(shm.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(img);
    return false;
  }
  shm.shmaddr = img->data = static_cast<char*>(at);
  shm.readOnly = False;
  XSync(dpy, False);  // errors of earlier requests are not ours to catch
  attachRefused = false;
  XErrorHandler before = XSetErrorHandler(noteRefusal);
  const bool attached = XShmAttach(dpy, &shm) && (XSync(dpy, False), !attachRefused);
  XSetErrorHandler(before);
  // Gone once both sides let go, even if the program is killed.
  shmctl(shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(shm.shmaddr);
    img->data = nullptr;
    XDestroyImage(img);
    shm = {};
    return false;
  }
  image = img;
  current = false;
  return true;
}

void X11Presenter::dropImage() {
  if (!image) return;
  XShmDetach(dpy, &shm);
  XSync(dpy, False);  // the server is done with the memory before it goes
  pending = false;
  shmdt(shm.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  image = nullptr;
  shm = {};
  current = false;
}

void X11Presenter::waitForImage() {
  if (!pending) return;
  // Rare: the server has not got to the last put yet. Once a round trip is back, every
  // request before it is done.
  XSync(dpy, False);
  pending = false;
}

void X11Presenter::clearAround(const PictureRect& p, int windowW, int windowH) {
  XSetForeground(dpy, gc, 0);
  const XRectangle bars[4] = {
      {0, 0, static_cast<unsigned short>(windowW), static_cast<unsigned short>(p.y)},
      {0, static_cast<short>(p.y + p.h), static_cast<unsigned short>(windowW),
       static_cast<unsigned short>(windowH - p.y - p.h)},
      {0, static_cast<short>(p.y), static_cast<unsigned short>(p.x), static_cast<unsigned short>(p.h)},
      {static_cast<short>(p.x + p.w), static_cast<short>(p.y), static_cast<unsigned short>(windowW - p.x - p.w),
       static_cast<unsigned short>(p.h)},
  };
  XRectangle nonEmpty[4];
  int n = 0;
  for (const XRectangle& r : bars)
    if (r.width > 0 && r.height > 0) nonEmpty[n++] = r;
  if (n > 0) XFillRectangles(dpy, win, gc, nonEmpty, n);
}

bool X11Presenter::present(const uint16_t* pixels, const uint16_t* previous, int pitchBytes, int windowW,
                           int windowH) {
  const PictureRect p = fitPicture(windowW, windowH, pageW, pageH);
  if (p.w <= 0 || p.h <= 0) return true;
  if (!image || image->width != p.w || image->height != p.h) {
    if (!makeImage(p.w, p.h)) return false;
  }
  if (p.x != shown.x || p.y != shown.y || windowW != shownW || windowH != shownH) current = false;
  waitForImage();
  if (!current) clearAround(p, windowW, windowH);
  const ChangedRows rows = convertPicture(pixels, current ? previous : nullptr, pitchBytes, pageW, pageH,
                                          reinterpret_cast<uint32_t*>(image->data), image->bytes_per_line, p);
  if (rows.first >= 0) {
    pendingSerial = NextRequest(dpy);
    XShmPutImage(dpy, win, gc, image, 0, rows.first, p.x, p.y + rows.first, static_cast<unsigned>(p.w),
                 static_cast<unsigned>(rows.last - rows.first + 1), True);
    pending = true;
  }
  XFlush(dpy);
  shown = p;
  shownW = windowW;
  shownH = windowH;
  current = true;
  return true;
}

void X11Presenter::onEvent(const XEvent& event) {
  if (!pending || event.type != completionType) return;
  const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
  // A completion of an earlier put (one waited for by a round trip) leaves a later one pending.
  if (done.drawable == win && static_cast<long>(done.serial - pendingSerial) >= 0) pending = false;
}
