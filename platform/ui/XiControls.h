#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

class TBitmap;

// Colour schemes of the Xi controls (a tint of the button face).
enum TColorScheme { csNeoDesert, csNeoSky, csNeoSun, csCustom };

QColor ColorSchemeFace(TColorScheme scheme);

// A push button with a colour scheme and a glyph.
class TXiButton : public TButton {
public:
  explicit TXiButton(QWidget* parent);
  const char* ClassName() const override { return "TXiButton"; }
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme value);
  // The glyph's bottom-left colour is transparent.
  void SetGlyph(const TBitmap* glyph);
  void SetGlyph(const QPixmap& glyph);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);

private:
  TColorScheme FColorScheme = csCustom;
  TButtonLayout FLayout = blGlyphLeft;
};

// A slider; OnChange runs when the position moves, by the user or from code.
class TXiTrackBar : public TTrackBar {
public:
  using TTrackBar::TTrackBar;
  const char* ClassName() const override { return "TXiTrackBar"; }
};

class TXiPanel : public TPanel {
public:
  using TPanel::TPanel;
  const char* ClassName() const override { return "TXiPanel"; }
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme value);

private:
  TColorScheme FColorScheme = csCustom;
};
