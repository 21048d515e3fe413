#pragma once

#include "platform/Types.h"

#include <QString>

class TBitmap;

constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_BITMAP = 2;
constexpr unsigned CF_UNICODETEXT = 13;

// The system clipboard for text and pictures.
class TClipboard : public TObject {
public:
  const char* ClassName() const override { return "TClipboard"; }
  bool HasFormat(unsigned format) const;
  QString AsText() const;
  void SetAsText(const QString& text);
  // Puts a copy of the bitmap on the clipboard.
  void Assign(const TBitmap& bitmap);
  // Reads the clipboard's picture into the bitmap (pf24bit); false when there is none.
  bool GetBitmap(TBitmap& bitmap) const;
  void Clear();
};

TClipboard* Clipboard();
