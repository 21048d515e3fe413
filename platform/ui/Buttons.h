#pragma once

#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"

#include <QPixmap>
#include <QToolButton>

class TBitmap;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A button glyph: the first of numGlyphs pictures side by side, with the
// bottom-left pixel's colour transparent.
QPixmap GlyphPixmap(const TBitmap& glyph, int numGlyphs = 1);

// A flat button that can stay down. Buttons with the same non-zero
// GroupIndex and parent are exclusive; a down button of a group comes up
// only when another goes down, unless AllowAllUp is set. A button without a
// group never stays down. Setting Down runs no handler.
class TSpeedButton : public TWidgetControl<QToolButton>, public TActionClient {
public:
  explicit TSpeedButton(QWidget* parent);
  const char* ClassName() const override { return "TSpeedButton"; }
  QString Caption() const { return text(); }
  void SetCaption(const QString& value);
  bool Down() const { return isChecked(); }
  void SetDown(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool value) { setAutoRaise(value); }
  void SetGlyph(const TBitmap* glyph);
  void SetGlyph(const QPixmap& glyph);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int value) { FNumGlyphs = std::max(1, value); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout value);
  TAction* Action() const { return LinkedAction(); }
  void SetAction(TAction* action) { LinkAction(action); }
  void Click() override { click(); }

protected:
  bool ClicksOnMouseUp() const override { return false; }
  void ActionChanged(TAction* action) override;

private:
  void Clicked();
  void ReleaseOthers();
  void UpdateStyle();
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  int FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
};
