/*
 * Keeps pictures of one size as pixmaps, cut from bitmaps that may hold several side by side.
 * Bitmaps pass through SourceImage to become ARGB32, have their masked pixels cleared, and are
 * then cut up by AddPieces and Piece. Changes to the list end in Changed, which runs OnChange if
 * it is set.
 */
#include "platform/ui/ControlsImageList.h"

#include "platform/Bitmap.h"
#include "platform/ui/ControlsColor.h"
#include "platform/Exceptions.h"

#include <QPainter>

#include <algorithm>

// Sizes below 1 are raised to 1, here and in the setters, because AddPieces divides by FWidth.
TImageList::TImageList(QObject* owner, int width, int height)
    : QObject(owner), FWidth(std::max(1, width)), FHeight(std::max(1, height))
{
}

void TImageList::SetWidth(int value)
{
  // The list is emptied and OnChange runs even when the value is the same as before.
  FWidth = std::max(1, value);
  Clear();
}

void TImageList::SetHeight(int value)
{
  FHeight = std::max(1, value);
  Clear();
}

QImage TImageList::Piece(const QImage& source, int index) const
{
  // The piece starts out transparent, so whatever the source does not cover stays transparent
  // instead of holding undefined pixels.
  QImage piece(FWidth, FHeight, QImage::Format_ARGB32);
  piece.fill(Qt::transparent);
  QPainter p(&piece);
  p.drawImage(QPoint(0, 0), source, QRect(index * FWidth, 0, FWidth, FHeight));
  return piece;
}

namespace {

QImage SourceImage(const TBitmap* image)
{
  if (!image || image->Empty())
    throw EInvalidGraphicOperation(QStringLiteral("Invalid image size"));
  return image->ToImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int TImageList::AddPieces(const QImage& source)
{
  const int first = Count();
  // Whole widths count: with FWidth 16, a source 70 wide gives 4 pieces and its last 6 columns are
  // dropped. One 10 wide still gives 1 piece, with 6 transparent columns.
  const int pieces = std::max(1, source.width() / FWidth);
  for (int i = 0; i < pieces; ++i)
    FImages.push_back(QPixmap::fromImage(Piece(source, i)));
  Changed();
  return first;
}

int TImageList::Add(TBitmap* image, TBitmap* mask)
{
  QImage source = SourceImage(image);
  if (mask && !mask->Empty()) {
    const QImage m = mask->ToImage();
    // Only the area both bitmaps share is masked; image pixels beyond a smaller mask keep their
    // own alpha.
    for (int y = 0; y < std::min(source.height(), m.height()); ++y) {
      auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
      const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
      for (int x = 0; x < std::min(source.width(), m.width()); ++x)
        if (qGray(mrow[x]) >= 128)
          row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return AddPieces(source);
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor)
{
  QImage source = SourceImage(image);
  // Alpha is left out of the key and of the comparison below, so a pixel matches by its R, G and B
  // alone.
  const QRgb key = ResolveColor(maskColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < source.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
    for (int x = 0; x < source.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key)
        row[x] = qRgba(0, 0, 0, 0);
  }
  return AddPieces(source);
}

int TImageList::Add(const QPixmap& image)
{
  const int index = Count();
  // Takes one picture whatever the width: piece 0 is the top left corner of the pixmap.
  FImages.push_back(QPixmap::fromImage(Piece(image.toImage().convertToFormat(QImage::Format_ARGB32), 0)));
  Changed();
  return index;
}

void TImageList::Replace(int index, TBitmap* image, TBitmap* mask)
{
  if (index < 0 || index >= Count())
    throw EInvalidGraphicOperation(QStringLiteral("Invalid index"));
  // A temporary list does the checking, masking and cutting. If Add throws, this list is
  // unchanged; if the bitmap holds several pictures, the first is used.
  TImageList single(nullptr, FWidth, FHeight);
  single.Add(image, mask);
  FImages[static_cast<size_t>(index)] = single.FImages.front();
  Changed();
}

void TImageList::Delete(int index)
{
  if (index < 0 || index >= Count())
    throw EInvalidGraphicOperation(QStringLiteral("Invalid index"));
  FImages.erase(FImages.begin() + index);
  Changed();
}

void TImageList::Clear()
{
  FImages.clear();
  Changed();
}

void TImageList::GetBitmap(int index, TBitmap* image) const
{
  // Unlike Replace and Delete, a bad index is ignored here and the bitmap is left as it was.
  if (!image || index < 0 || index >= Count())
    return;
  image->FromImage(FImages[static_cast<size_t>(index)].toImage().convertToFormat(QImage::Format_ARGB32), true);
}

QPixmap TImageList::Pixmap(int index) const
{
  if (index < 0 || index >= Count())
    return {};
  return FImages[static_cast<size_t>(index)];
}

QIcon TImageList::Icon(int index) const
{
  const QPixmap p = Pixmap(index);
  return p.isNull() ? QIcon() : QIcon(p);
}

void TImageList::Changed()
{
  if (OnChange)
    OnChange(this);
}
