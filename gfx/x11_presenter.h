// Pages into an X window through a shared-memory image of our own. SDL's window surface
// waits for the X server after every frame it sends (a full round trip, and the process
// sleeps and wakes for it); here the server's completion event, read with the other
// events, says when the image may be written again, so a frame never waits for the server.
// Only the desktop host uses it, on the X11 video driver.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>

#include "gfx/pixel_convert.h"

class X11Presenter {
 public:
  // Null where the server cannot share memory with us (a remote display, no MIT-SHM) or
  // the window's pixels are not 32-bit xRGB: the caller presents some other way.
  static std::unique_ptr<X11Presenter> open(Display* display, Window window, int pageW, int pageH);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // The whole window is to be drawn again (exposed, resized, shown after being hidden).
  void forget() { current = false; }
  // The page into a windowW x windowH window; previous, when given, is the page presented
  // last. False when the image could not be made: the caller presents some other way.
  bool present(const uint16_t* pixels, const uint16_t* previous, int pitchBytes, int windowW, int windowH);
  // Every X event the program reads passes here; only our completions matter.
  void onEvent(const XEvent& event);

 private:
  X11Presenter(Display* display, Window window, int pageW, int pageH);
  bool makeImage(int w, int h);
  void dropImage();
  void waitForImage();
  void clearAround(const PictureRect& picture, int windowW, int windowH);

  Display* dpy;
  Window win;
  int pageW, pageH;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completionType = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  PictureRect shown;           // where the image was put last
  int shownW = 0, shownH = 0;  // in a window of this size
  bool current = false;        // the window shows the page presented last
  bool pending = false;        // the server may still be reading the image
  unsigned long pendingSerial = 0;  // the request that put it
};
