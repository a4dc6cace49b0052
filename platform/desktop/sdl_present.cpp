// SdlHost's presenting: a page converted and enlarged into the window surface, or into a
// streaming texture that a renderer scales.
#include "platform/desktop/sdl_host.h"

#include <SDL.h>

#include <string>

#include "platform/desktop/sdl_host_parts.h"
#include "platform/pixel_convert.h"

void SdlHost::forgetShown() {
  lastSurface = nullptr;
  surfaceCurrent = false;
}

bool SdlHost::openTexturePath(int driverIndex) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // No vsync: the frame clock paces by sleeping.
  renderer = SDL_CreateRenderer(window, driverIndex, 0);
  if (!renderer) return false;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPageW, kPageH);
  if (!texture) return false;
  SDL_RenderSetLogicalSize(renderer, kPageW, kPageH);
  fitScale();
  return true;
}

void SdlHost::fitScale() {
  if (!window || !renderer) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  // Whole multiples keep pixels square and sharp; a window smaller than one page
  // is shrunk instead of cropped.
  SDL_RenderSetIntegerScale(renderer, (w >= kPageW && h >= kPageH) ? SDL_TRUE : SDL_FALSE);
}

void SdlHost::present(const uint16_t* pixels, int pitchBytes) { presentChanges(pixels, nullptr, pitchBytes); }

void SdlHost::presentChanges(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  if (!window || !pixels) return;
  // A minimised or hidden window shows nothing; the frames go on being paced.
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
    forgetShown();
    return;
  }
  if (renderer)
    presentToTexture(pixels, pitchBytes);
  else
    presentToSurface(pixels, previous, pitchBytes);
}

void SdlHost::presentToTexture(const uint16_t* pixels, int pitchBytes) {
  void* dst = nullptr;
  int dstPitch = 0;
  if (SDL_LockTexture(texture, nullptr, &dst, &dstPitch) != 0) return;
  convertScaled565ToArgb(pixels, pitchBytes, kPageW, kPageH, static_cast<uint32_t*>(dst), dstPitch, 1);
  SDL_UnlockTexture(texture);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// The page, converted and enlarged by a whole factor in one pass, lands in the middle of
// the window's own pixels; the black bars around it are drawn once per surface. When the
// surface still shows the page before, only what changed is converted and sent.
void SdlHost::presentToSurface(const uint16_t* pixels, const uint16_t* previous, int pitchBytes) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (!s || s->w <= 0 || s->h <= 0) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const bool xrgb = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000u && s->format->Gmask == 0xFF00u &&
                    s->format->Bmask == 0xFFu;
  const PictureRect p = fitPicture(s->w, s->h, kPageW, kPageH);

  const bool fresh = s != lastSurface || s->w != lastW || s->h != lastH;
  if (fresh) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    lastSurface = s;
    lastW = s->w;
    lastH = s->h;
    surfaceCurrent = false;
  }
  uint8_t* base = static_cast<uint8_t*>(s->pixels);
  uint8_t* corner = base + static_cast<size_t>(p.y) * s->pitch + static_cast<size_t>(p.x) * s->format->BytesPerPixel;
  if (xrgb) {
    const bool changesOnly = surfaceCurrent && previous;
    const ChangedRows rows = convertPicture(pixels, changesOnly ? previous : nullptr, pitchBytes, kPageW, kPageH,
                                            reinterpret_cast<uint32_t*>(corner), s->pitch, p);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!changesOnly) {
      SDL_UpdateWindowSurface(window);
    } else if (const WindowBand b = changedBand(p, rows); b.h > 0) {
      const SDL_Rect band{b.x, b.y, b.w, b.h};
      SDL_UpdateWindowSurfaceRects(window, &band, 1);
    }
  } else {
    // Some other screen format: ours first, then SDL's converter into the surface.
    oddFormat.resize(static_cast<size_t>(p.w) * p.h);
    convertPicture(pixels, nullptr, pitchBytes, kPageW, kPageH, oddFormat.data(), p.w * 4, p);
    SDL_ConvertPixels(p.w, p.h, SDL_PIXELFORMAT_ARGB8888, oddFormat.data(), p.w * 4, s->format->format, corner,
                      s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window);
  }
  surfaceCurrent = true;
}

std::string SdlHost::rendererName() const {
  if (!window) return "";
  SDL_RendererInfo info;
  if (!renderer) return "surface";
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
  return info.name;
}
