/*
 * Lets a caller's function paint on an image copy of the bitmap, then reduces each row to B,G,R
 * bytes and packs it into the bitmap's format, using the colour table's nearest entries. Alpha is
 * not carried back.
 */
#include "platform/GraphicDrawing.h"

#include "platform/BitmapPixels.h"

#include <QImage>
#include <QPainter>

#include <vector>

void PaintOnBitmap(TBitmap& bitmap, const std::function<void(QPainter&)>& paint)
{
  if (bitmap.Empty())
    return;
  QImage image = bitmap.ToImage();
  {
    // Scoped so that painting has ended before the pixels are read.
    QPainter painter(&image);
    paint(painter);
  }
  const int w = bitmap.Width();
  std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3);
  BitmapPixels::NearestIndex nearest(bitmap.ColorTable());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      bgr[3 * x] = static_cast<uint8_t>(qBlue(in[x]));
      bgr[3 * x + 1] = static_cast<uint8_t>(qGreen(in[x]));
      bgr[3 * x + 2] = static_cast<uint8_t>(qRed(in[x]));
    }
    BitmapPixels::BgrToRow(bgr.data(), w, bitmap.PixelFormat(), nearest, bitmap.ScanLine(y));
  }
  bitmap.Modify();
}
