#include "frames/BitmapHelpers.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::function<int()>& DepthSource()
{
  static std::function<int()> source;
  return source;
}

int ScreenDepth()
{
  if (DepthSource())
    return DepthSource()();
  // Qt reports the colour depth; a true-colour X screen of depth 24 stores
  // each pixel in 32 bits, and the bits per pixel decide the format.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 24;
  return depth == 24 ? 32 : depth;
}

} // namespace

void SetScreenDepthSource(std::function<int()> source) { DepthSource() = std::move(source); }

TPixelFormat ScreenPixelFormat()
{
  switch (ScreenDepth()) {
  case 32: return pf32bit;
  case 16: return pf16bit;
  case 15: return pf15bit;
  default: return pf24bit;
  }
}
