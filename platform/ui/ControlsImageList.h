#pragma once

#include "platform/Types.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <vector>

class TBitmap;

// A list of same-sized pictures that menus, tool bars and list views show
// by index.
class TImageList : public QObject, public TObject {
public:
  explicit TImageList(QObject* owner = nullptr, int width = 16, int height = 16);
  const char* ClassName() const override { return "TImageList"; }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size empties the list.
  void SetWidth(int value);
  void SetHeight(int value);
  int Count() const { return static_cast<int>(FImages.size()); }

  // A bitmap wider than the list's width adds one picture per width. The
  // mask is a two-colour bitmap whose white pixels are transparent. Returns
  // the index of the first picture added.
  int Add(TBitmap* image, TBitmap* mask = nullptr);
  // Pixels of the mask colour are transparent.
  int AddMasked(TBitmap* image, TColor maskColor);
  int Add(const QPixmap& image);
  void Replace(int index, TBitmap* image, TBitmap* mask = nullptr);
  void Delete(int index);
  void Clear();

  // Draws picture index onto a bitmap of the list's size (pf32bit, keeping
  // transparency in the alpha bytes).
  void GetBitmap(int index, TBitmap* image) const;
  // Null pixmap and icon for an index out of range.
  QPixmap Pixmap(int index) const;
  QIcon Icon(int index) const;

  TNotifyEvent OnChange;

private:
  QImage Piece(const QImage& source, int index) const;
  // Cuts the image into pieces of Width and adds them; the first one's index.
  int AddPieces(const QImage& source);
  void Changed();
  int FWidth;
  int FHeight;
  std::vector<QPixmap> FImages;
};
