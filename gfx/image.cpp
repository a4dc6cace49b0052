#include "gfx/image.h"

Image createImage(int width, int height, int bytesPerPixel) { (void)width; (void)height; (void)bytesPerPixel; return {}; }
void resizeImage(Image& img, int width, int height) { (void)img; (void)width; (void)height; }
void destroyImage(Image& img) { img = Image{}; }
