#pragma once

#include "platform/SystemColors.h"
#include "platform/Types.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <initializer_list>

// Pen, brush and font of a canvas. Each fires OnChange when a property
// changes; the canvas reads them at every drawing call.

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The sixteen binary raster operations, in the class library's order.
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear };
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
class TFontStyles {
public:
  TFontStyles() = default;
  TFontStyles(std::initializer_list<TFontStyle> styles)
  {
    for (TFontStyle s : styles)
      FBits |= Bit(s);
  }
  bool Contains(TFontStyle s) const { return (FBits & Bit(s)) != 0; }
  bool Empty() const { return FBits == 0; }
  TFontStyles& operator<<(TFontStyle s) { FBits |= Bit(s); return *this; }
  TFontStyles& operator>>(TFontStyle s) { FBits &= static_cast<uint8_t>(~Bit(s)); return *this; }
  friend bool operator==(const TFontStyles&, const TFontStyles&) = default;

private:
  static uint8_t Bit(TFontStyle s) { return static_cast<uint8_t>(1u << s); }
  uint8_t FBits = 0;
};

class TPen : public TPersistent {
public:
  const char* ClassName() const override { return "TPen"; }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // 0 draws as 1, as a cosmetic pen does.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  // Pens wider than one pixel draw solid whatever the style.
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  // Applies to lines and to the outlines and insides of figures.
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);

  TNotifyEvent OnChange;

private:
  void Changed();
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TPersistent {
public:
  const char* ClassName() const override { return "TBrush"; }
  void Assign(const TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // bsClear also makes text and the gaps of styled pens transparent.
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);

  TNotifyEvent OnChange;

private:
  void Changed();
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// Size is in points at a fixed 96 pixels per inch: Height = -Size * 96 / 72
// (the character height in pixels). A positive Height is the cell height
// (ascent + descent) instead.
class TFont : public TPersistent {
public:
  static constexpr int PixelsPerInch = 96;

  const char* ClassName() const override { return "TFont"; }
  void Assign(const TPersistent* source) override;

  QString Name() const { return FName; }
  void SetName(const QString& value);
  int Size() const;
  void SetSize(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  // Kept for callers that copy it around; text is Unicode here.
  int Charset() const { return FCharset; }
  void SetCharset(int value);

  TNotifyEvent OnChange;

private:
  void Changed();
  QString FName = QStringLiteral("DejaVu Sans");
  int FHeight = -11;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  int FCharset = 1;
};

// The Qt font of a TFont: family, styles and the character (negative
// Height) or cell (positive Height) height in pixels.
QFont FontToQt(const TFont& font);
// Takes family, styles and size from a Qt font (the colour stays).
void FontFromQt(TFont& font, const QFont& qtFont);
