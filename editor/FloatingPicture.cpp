/*
 * Builds the bitmaps that a floating item is shown with. Text is drawn once in its own font and a
 * second time in white on black; the second drawing tells which pixels are ink. Every other pixel
 * gets a key colour, which becomes the transparent colour once the picture has been enlarged. Both
 * drawings go through the same helper, so their sizes and glyph positions agree.
 */
#include "editor/FloatingPicture.h"

#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/CanvasTools.h"

#include <algorithm>

// C++ division truncates towards zero, this rounds down: -1 at zoom 4 gives -1, not 0, so
// positions left of or above the origin keep their own block. The divisor must not be 0.
int FloorDiv(int value, int divisor)
{
  const int q = value / divisor;
  return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? q - 1 : q;
}

std::unique_ptr<TBitmap> ZoomedPicture(TBitmap& picture, int zoom)
{
  auto zoomed = std::make_unique<TBitmap>();
  zoomed->SetPixelFormat(pf24bit);
  zoomed->SetSize(picture.Width() * zoom, picture.Height() * zoom);
  if (!zoomed->Empty())
    StretchBlt(zoomed->Canvas(), 0, 0, zoomed->Width(), zoomed->Height(), picture.Canvas(), 0, 0, picture.Width(),
               picture.Height(), SRCCOPY);
  return zoomed;
}

void DrawFloatOutline(TCanvas& canvas, int width, int height, int zoom, TColor color)
{
  canvas.Pen()->SetStyle(psSolid);
  canvas.Pen()->SetMode(pmCopy);
  // The pen is centred on the rectangle's edge, so about half its width, one picture pixel at this
  // zoom, falls inside.
  canvas.Pen()->SetWidth(2 * zoom);
  canvas.Pen()->SetColor(color);
  canvas.Brush()->SetStyle(bsClear);
  canvas.Rectangle(0, 0, width, height);
}

namespace {

// The text drawn on a fresh 24-bit bitmap of the text's size.
std::unique_ptr<TBitmap> DrawText(const TFont& font, const QString& text, const TFont* colourFrom)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  TCanvas* canvas = bitmap->Canvas();
  canvas->SetFont(&font);
  if (colourFrom)
    canvas->Font()->SetColor(colourFrom->Color());
  // The extra W keeps the bitmap from having no width while the text is still empty.
  bitmap->SetSize(canvas->TextWidth(text) + canvas->TextWidth(QStringLiteral("W")),
                  canvas->TextHeight(QStringLiteral("M")));
  if (colourFrom) {
    // The field of a mask is black whatever a new bitmap starts with.
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
  }
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextOut(0, 0, text);
  return bitmap;
}

bool SameBgr(const uint8_t* p, TColor rgb)
{
  // A scan line stores blue, green, red; a TColor has red in its lowest byte.
  return p[2] == (rgb & 0xFF) && p[1] == ((rgb >> 8) & 0xFF) && p[0] == ((rgb >> 16) & 0xFF);
}

} // namespace

std::unique_ptr<TBitmap> RenderTextBitmap(const TFont& font, const QString& text)
{
  return DrawText(font, text, nullptr);
}

std::unique_ptr<TBitmap> TextFloatPicture(const TFont& font, const QString& text, TBitmap& rendered, int zoom)
{
  // The same text in white on black marks every pixel the text paints.
  TFont white;
  white.SetColor(clWhite);
  const std::unique_ptr<TBitmap> mask = DrawText(font, text, &white);
  const int width = std::min(rendered.Width(), mask->Width());
  const int height = std::min(rendered.Height(), mask->Height());
  auto painted = [&](int x, int y) {
    const uint8_t* m = mask->ScanLine(y) + 3 * x;
    // Any non-zero channel counts, so softened glyph edges are ink too.
    return (m[0] | m[1] | m[2]) != 0;
  };

  // A see-through colour that no painted pixel has.
  TColor key = clFuchsia;
  // The first candidate that no ink pixel has wins; if all six occur, clFuchsia stays.
  for (TColor candidate : {clFuchsia, clLime, clAqua, clYellow, clRed, clBlue}) {
    bool used = false;
    for (int y = 0; y < height && !used; ++y)
      for (int x = 0; x < width && !used; ++x)
        used = painted(x, y) && SameBgr(rendered.ScanLine(y) + 3 * x, candidate);
    if (!used) {
      key = candidate;
      break;
    }
  }

  TBitmap shown;
  shown.SetPixelFormat(pf24bit);
  shown.SetSize(rendered.Width(), rendered.Height());
  for (int y = 0; y < rendered.Height(); ++y) {
    const uint8_t* from = rendered.ScanLine(y);
    uint8_t* to = shown.ScanLine(y);
    for (int x = 0; x < rendered.Width(); ++x) {
      const bool ink = x < width && y < height && painted(x, y);
      to[3 * x] = ink ? from[3 * x] : static_cast<uint8_t>((key >> 16) & 0xFF);
      to[3 * x + 1] = ink ? from[3 * x + 1] : static_cast<uint8_t>((key >> 8) & 0xFF);
      to[3 * x + 2] = ink ? from[3 * x + 2] : static_cast<uint8_t>(key & 0xFF);
    }
  }
  std::unique_ptr<TBitmap> zoomed = ZoomedPicture(shown, zoom);
  zoomed->SetTransparentColor(key);
  zoomed->SetTransparent(true);
  return zoomed;
}
