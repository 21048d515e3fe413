/*
 * Wraps Qt's system clipboard in one shared object that translates format numbers and converts
 * between TBitmap and QImage. It keeps no data itself, so a call sees the clipboard's present
 * content.
 */
#include "platform/ui/Clipboard.h"

#include "platform/Bitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {
QClipboard* System() { return QGuiApplication::clipboard(); }
} // namespace

bool TClipboard::HasFormat(unsigned format) const
{
  const QMimeData* data = System()->mimeData();
  if (!data)
    return false;
  switch (format) {
  case CF_TEXT:
  case CF_UNICODETEXT: return data->hasText();
  case CF_BITMAP: return data->hasImage();
  default: return false;
  }
}

QString TClipboard::AsText() const { return System()->text(); }

void TClipboard::SetAsText(const QString& text) { System()->setText(text); }

void TClipboard::Assign(const TBitmap& bitmap) { System()->setImage(bitmap.ToImage()); }

bool TClipboard::GetBitmap(TBitmap& bitmap) const
{
  const QImage image = System()->image();
  // Without a picture the caller's bitmap stays as it was.
  if (image.isNull())
    return false;
  bitmap.FromImage(image);
  return true;
}

void TClipboard::Clear() { System()->clear(); }

TClipboard* Clipboard()
{
  // Built on the first call; callers share this object and must not delete it.
  static TClipboard clipboard;
  return &clipboard;
}
