#pragma once

#include "platform/Blt.h"
#include "platform/CanvasTools.h"
#include "platform/Types.h"

#include <QFont>
#include <QString>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>

class QPainter;
class TBitmap;
class TGraphic;
namespace CanvasRaster { class Coverage; }

enum TFillStyle { fsSurface, fsBorder };

// CopyRect's raster operation (a ROP code, see Blt.h).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;

// What Pixel() returns outside the surface (and on a surface it cannot read).
constexpr TColor CLR_INVALID = static_cast<TColor>(0xFFFFFFFF);

// A drawing surface with GDI's geometry and antialiasing off:
// - rectangles exclude their right and bottom edges; Rectangle, Ellipse and
//   RoundRect stay inside their box with a one-pixel pen (with no pen they
//   fill one pixel less to the right and bottom, as GDI does); wider pens are
//   centred on the box outline (psInsideFrame keeps them inside);
// - LineTo and Polyline leave out the end point of each line;
// - the pen's Mode applies to lines and to the outlines and insides of
//   figures; FillRect, FrameRect, text and FloodFill always copy;
// - styled one-pixel pens fill their gaps with the brush unless it is
//   bsClear; TextOut fills the text cell (TextWidth x TextHeight) with the
//   brush unless it is bsClear, and moves PenPos to the cell's right end.
//
// Two kinds of target:
// - a TBitmap (TCanvas(TBitmap*), what TBitmap::Canvas() gives): every
//   operation is exact on the bitmap's pixels in its own format. Raster
//   operations combine pixel values (colour-table indices on palette
//   bitmaps); a colour drawn on a palette bitmap takes the nearest
//   colour-table entry; only the pixels an operation covers change. After
//   each operation the bitmap's Modify() tells its listeners.
// - a QPainter that someone else holds open, e.g. a widget's paint event:
//   TCanvas(painter) or SetPainter() before each paint and SetPainter(nullptr)
//   after. Coordinates are the painter device's pixels (its transform is not
//   used). Figures and text are rasterised as on a bitmap and filled in
//   through the painter (raster modes through Qt's raster-op composition);
//   Pixel() reads only when the device is a QImage; FloodFill and using the
//   canvas as a blit source are not available (they do nothing).
//
// Lock/Unlock serialise threads that draw on one canvas (a recursive lock).
class TCanvas : public TPersistent {
public:
  explicit TCanvas(TBitmap* bitmap);
  explicit TCanvas(QPainter* painter = nullptr);
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  const char* ClassName() const override { return "TCanvas"; }
  TBitmap* Bitmap() const { return FBitmap; }
  QPainter* Painter() const { return FPainter; }
  // Only for a canvas made without a bitmap.
  void SetPainter(QPainter* painter);

  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* pen) { FPen->Assign(pen); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* font) { FFont->Assign(font); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode mode) { FCopyMode = mode; }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { FPenPos = p; }
  // The drawable area: the bitmap or the painter's device.
  TRect ClipRect() const;

  void MoveTo(int x, int y) { FPenPos = {x, y}; }
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Corners are quarters of an ellipse of cw x ch.
  void RoundRect(int x1, int y1, int x2, int y2, int cw, int ch);
  // Filled with the alternate rule, outlined through every point.
  void Polygon(std::span<const TPoint> points);
  void Polygon(std::initializer_list<TPoint> points) { Polygon(std::span(points.begin(), points.size())); }
  // PenPos does not move.
  void Polyline(std::span<const TPoint> points);
  void Polyline(std::initializer_list<TPoint> points) { Polyline(std::span(points.begin(), points.size())); }
  // The brush, no outline; nothing for an empty (or reversed) rectangle or a bsClear brush.
  void FillRect(const TRect& r);
  // A one-pixel frame with the brush just inside r.
  void FrameRect(const TRect& r);

  // (x, y) is the top-left of the text cell.
  void TextOut(int x, int y, const QString& text);
  // Text at (x, y) clipped to r; the brush fills all of r unless bsClear.
  void TextRect(const TRect& r, int x, int y, const QString& text);
  // The sum of the advances (no kerning) and ascent + descent of the font.
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;
  // The font as Qt draws it: pixel size from Height, no antialiasing, no kerning.
  QFont QtFont() const;

  // Draws a graphic at its size (a bitmap honours Transparent).
  void Draw(int x, int y, TGraphic* graphic);
  // Draws a graphic stretched into r (nearest neighbour for bitmaps).
  void StretchDraw(const TRect& r, TGraphic* graphic);
  // StretchBlt with CopyMode; reversed edges in either rectangle mirror.
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

  // CLR_INVALID outside the surface.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // fsSurface fills the 4-connected area of pixels of `color` around (x, y);
  // fsBorder fills the area of pixels that are not `color`. With the brush.
  void FloodFill(int x, int y, TColor color, TFillStyle style);

  void Lock();
  void Unlock();
  bool TryLock();
  int LockCount() const { return FLockCount; }

  // Expires when the drawing surface goes: when the canvas is destroyed, and
  // for a painter canvas when its painter is replaced. Code that keeps a
  // canvas for later (the GIF animation painter) checks it before drawing.
  std::weak_ptr<const void> Liveness() const { return FAlive; }

  // OnChanging before and OnChange after every drawing operation.
  void Changing();
  void Changed();
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

private:
  void DrawFigure(const TRect& box, int cw, int ch, bool ellipse);
  void DrawLines(std::span<const TPoint> points, bool closed, bool fill);
  void PaintText(const TRect& clip, const TRect* opaque, int x, int y, const QString& text);
  // Applies a coverage grid: pen and brush inks with `mode`, text ink copied.
  void Apply(const CanvasRaster::Coverage& cov, TPenMode mode);
  // Fills r (already clipped) with an RGB colour, copying.
  void FillClipped(const TRect& r, TColor rgb);
  int PenWidth() const;

  TBitmap* FBitmap = nullptr;
  QPainter* FPainter = nullptr;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TFont> FFont;
  TCopyMode FCopyMode = cmSrcCopy;
  TPoint FPenPos;
  std::recursive_mutex FLock;
  std::atomic<int> FLockCount{0};
  std::shared_ptr<const void> FAlive = std::make_shared<int>(0);
};
