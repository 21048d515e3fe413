// Controls that show pictures: the image and the paint box.
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/SafeCall.h"

#include <QPainter>

#include <cstring>

namespace {

// Fills a 24-bit bitmap with one colour.
void FillBitmap(TBitmap& bitmap, const QColor& color)
{
  // An empty bitmap has no rows to write and stays empty.
  if (bitmap.Empty())
    return;
  // The loop below writes three bytes per pixel, so the format has to be settled before any row is
  // fetched.
  if (bitmap.PixelFormat() != pf24bit)
    bitmap.SetPixelFormat(pf24bit);
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Bytes lie in blue, green, red order: the pixel at x = 2 takes bytes 6, 7 and 8.
      row[3 * x] = static_cast<uint8_t>(color.blue());
      row[3 * x + 1] = static_cast<uint8_t>(color.green());
      row[3 * x + 2] = static_cast<uint8_t>(color.red());
    }
  }
}

// Whether a bitmap filled by FillBitmap still holds that colour alone.
bool StillFilled(TBitmap& bitmap, const QColor& color)
{
  // A bitmap whose format is no longer 24-bit counts as changed.
  if (bitmap.Empty() || bitmap.PixelFormat() != pf24bit)
    return false;
  const uint8_t pixel[3] = {static_cast<uint8_t>(color.blue()), static_cast<uint8_t>(color.green()),
                            static_cast<uint8_t>(color.red())};
  // Only the pixels' own bytes are compared: a width of 5 gives 15, and any padding after them is
  // ignored.
  const size_t rowBytes = 3 * static_cast<size_t>(bitmap.Width());
  const uint8_t* first = bitmap.ScanLine(0);
  // The first row is checked against the colour; the other rows then need only equal the first.
  for (size_t i = 0; i < rowBytes; ++i)
    if (first[i] != pixel[i % 3])
      return false;
  for (int y = 1; y < bitmap.Height(); ++y)
    if (std::memcmp(bitmap.ScanLine(y), first, rowBytes) != 0)
      return false;
  return true;
}

// Prefers the bitmap's view and falls back to ToImage when that view is null.
QImage Viewable(TBitmap& bitmap)
{
  QImage view = bitmap.ImageView();
  return view.isNull() ? bitmap.ToImage() : view;
}

} // namespace

// ---- TImage --------------------------------------------------------------

TImage::TImage(QWidget* parent) : TWidgetControl<QWidget>(parent), FPicture(std::make_unique<TPicture>())
{
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage()
{
  // The handler captures this, so it is detached before the members are torn down.
  FPicture->OnChange = nullptr;
}

TBitmap* TImage::PictureBitmap()
{
  return FPicture->Bitmap();
}

bool TImage::PictureEmpty() const
{
  return !FPicture->Graphic() || FPicture->Graphic()->Empty();
}

void TImage::AssignPicture(const TBitmap* bitmap)
{
  FPicture->SetGraphic(bitmap);
}

// Gives a drawable surface even without a picture: a white bitmap of the control's size, at least
// 1 by 1, becomes the picture first.
TCanvas* TImage::Canvas()
{
  if (PictureEmpty()) {
    TBitmap blank;
    blank.SetSize(std::max(1, Width()), std::max(1, Height()));
    FillBitmap(blank, Qt::white);
    FPicture->SetGraphic(&blank);
  }
  return FPicture->Bitmap()->Canvas();
}

void TImage::SetStretch(bool value)
{
  FStretch = value;
  update();
}

void TImage::SetProportional(bool value)
{
  FProportional = value;
  update();
}

void TImage::SetCenter(bool value)
{
  FCenter = value;
  update();
}

void TImage::SetTransparent(bool value)
{
  FTransparent = value;
  // The flag has to reach the graphic too, which PictureChanged sees to; a repaint alone would not
  // pass it on.
  PictureChanged();
}

void TImage::SetAutoSize(bool value)
{
  FAutoSize = value;
  // Switching on resizes the control at once; switching off leaves the size it has.
  PictureChanged();
}

void TImage::PictureChanged()
{
  TGraphic* graphic = FPicture->Graphic();
  // Changes the graphic, which comes back here once with nothing to do.
  if (graphic && graphic->Transparent() != FTransparent)
    graphic->SetTransparent(FTransparent);
  if (FAutoSize && !PictureEmpty())
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  update();
}

void TImage::paintEvent(QPaintEvent*)
{
  if (PictureEmpty())
    return;
  QSize size(FPicture->Width(), FPicture->Height());
  // Proportional alone only shrinks: a 400x200 picture in a 200x200 control is drawn 200x100, a
  // 100x50 one keeps its size. With Stretch as well, the small one also grows to 200x100.
  if (FStretch || (FProportional && (size.width() > width() || size.height() > height()))) {
    if (FProportional)
      size = size.scaled(this->size(), Qt::KeepAspectRatio);
    else
      size = this->size();
  }
  QPoint origin(0, 0);
  // The offset goes negative for a larger picture: 300 wide in 200 gives -50, cutting both sides
  // equally.
  if (FCenter)
    origin = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
  QPainter painter(this);
  TCanvas canvas(&painter);
  canvas.StretchDraw(Bounds(origin.x(), origin.y(), size.width(), size.height()), FPicture->Graphic());
}

// ---- TPaintBox -----------------------------------------------------------

TPaintBox::TPaintBox(QWidget* parent) : TWidgetControl<QWidget>(parent), FBitmap(std::make_unique<TBitmap>())
{
  InitColor(clDefault);
  // Drawing on Canvas outside OnPaint shows without running OnPaint again.
  FBitmap->OnChange = [this](TObject*) {
    // Changes made while painting are only noted; asking for an update here would make each paint
    // request another.
    if (FPainting) {
      FDrawnInPaint = true;
      return;
    }
    FBlitPending = true;
    update();
  };
}

TPaintBox::~TPaintBox()
{
  FBitmap->OnChange = nullptr;
}

void TPaintBox::PrepareBitmap()
{
  const int w = std::max(1, width());
  const int h = std::max(1, height());
  if (FBitmap->Width() == w && FBitmap->Height() == h)
    return;
  // The old value is put back rather than false, because paintEvent calls this with the flag
  // already set.
  const bool painting = FPainting;
  FPainting = true;
  FBitmap->SetSize(w, h);
  const QColor c = Color() == clDefault ? palette().color(QPalette::Window) : ResolveColor(Color(), palette());
  FillBitmap(*FBitmap, c);
  FPainting = painting;
}

// A change of size since the last call refills the bitmap with the background, losing earlier
// drawing; at the same size the drawing is kept.
TCanvas* TPaintBox::Canvas()
{
  PrepareBitmap();
  return FBitmap->Canvas();
}

void TPaintBox::Invalidate()
{
  FPaintPending = true;
  update();
}

void TPaintBox::Repaint()
{
  FPaintPending = true;
  repaint();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
  // The bitmap is shown as it stands only when drawing on Canvas alone asked for the paint and the
  // size still fits. Any other paint event runs OnPaint.
  const bool blitOnly = FBlitPending && !FPaintPending &&
                        FBitmap->Width() == std::max(1, width()) && FBitmap->Height() == std::max(1, height());
  // Cleared before the handler runs, so an Invalidate made inside OnPaint still counts for the
  // next paint.
  FBlitPending = false;
  FPaintPending = false;
  if (!blitOnly) {
    FPainting = true;
    PrepareBitmap();
    const QColor c = Color() == clDefault ? palette().color(QPalette::Window) : ResolveColor(Color(), palette());
    FillBitmap(*FBitmap, c);
    // Reset after the fill, so that only the handler's own drawing sets it.
    FDrawnInPaint = false;
    if (OnPaint) {
      // The handler may delete this box; after that no member may be touched.
      QPointer<QWidget> alive(this);
      try {
        SafeCall([this] { OnPaint(this); });
      } catch (...) {
        // Left set, the flag would keep later drawing on Canvas from requesting an update.
        if (alive)
          FPainting = false;
        throw;
      }
      if (!alive)
        return;
    }
    FPainting = false;
    // The class library's paint box has no window of its own: where the
    // handler draws nothing, what lies beneath it shows (a sibling made
    // before it, the parent), not a box of the window colour. A box given
    // a colour of its own shows that colour.
    if (Color() == clDefault && !FDrawnInPaint && StillFilled(*FBitmap, c))
      return;
  }
  QPainter p(this);
  p.drawImage(QPoint(0, 0), Viewable(*FBitmap));
}
