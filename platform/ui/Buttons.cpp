/*
 * Cuts button pictures out of bitmap strips and gives QToolButton the behaviour of a speed button
 * with exclusive groups. Qt's checked state is the record of a button being down: a user's click
 * reaches Clicked after Qt has flipped it, code goes through SetDown, and both call ReleaseOthers
 * to raise the siblings. Changes of text, icon or layout end in UpdateStyle, which picks Qt's
 * button style from what is present.
 */
#include "platform/ui/Buttons.h"

#include "platform/Bitmap.h"
#include "platform/SafeCall.h"

#include <algorithm>

QPixmap GlyphPixmap(const TBitmap& glyph, int numGlyphs)
{
  if (glyph.Empty())
    return {};
  QImage image = glyph.ToImage().convertToFormat(QImage::Format_ARGB32);
  // Each picture gets an equal share of the strip: 32 pixels with numGlyphs 2 give 16. The two
  // lower bounds of 1 prevent a division by zero and an empty cut.
  const int width = std::max(1, image.width() / std::max(1, numGlyphs));
  image = image.copy(0, 0, width, image.height());
  // The key is read before the loop because the loop clears this very pixel. Alpha is masked off,
  // so the colour alone decides.
  const QRgb key = image.pixel(0, image.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key)
        row[x] = 0;
  }
  return QPixmap::fromImage(image);
}

TSpeedButton::TSpeedButton(QWidget* parent) : TWidgetControl<QToolButton>(parent)
{
  setFocusPolicy(Qt::NoFocus);
  QObject::connect(this, &QAbstractButton::clicked, this, [this] { SafeCall([this] { Clicked(); }); });
  UpdateStyle();
}

void TSpeedButton::SetCaption(const QString& value)
{
  setText(value);
  UpdateStyle();
}

void TSpeedButton::SetGroupIndex(int value)
{
  FGroupIndex = value;
  setCheckable(value != 0);
  if (value == 0)
    setChecked(false);
}

void TSpeedButton::SetDown(bool value)
{
  if (FGroupIndex == 0)
    value = false;
  if (value == isChecked())
    return;
  // ReleaseOthers calls setChecked directly, since this check would keep the old button down
  // beside the new one.
  if (!value && !FAllowAllUp)
    return;
  setChecked(value);
  if (value)
    ReleaseOthers();
}

void TSpeedButton::ReleaseOthers()
{
  if (!ParentWidget())
    return;
  for (QObject* o : ParentWidget()->children()) {
    auto* b = dynamic_cast<TSpeedButton*>(o);
    if (b && b != this && b->FGroupIndex == FGroupIndex)
      b->setChecked(false);
  }
}

void TSpeedButton::Clicked()
{
  if (FGroupIndex != 0) {
    // Qt flipped the state already; a down button of a group stays down.
    if (!isChecked() && !FAllowAllUp)
      setChecked(true);
    if (isChecked())
      ReleaseOthers();
  }
  if (OnClick)
    OnClick(this);
  else if (TAction* a = LinkedAction())
    a->Execute();
}

void TSpeedButton::SetGlyph(const TBitmap* glyph)
{
  SetGlyph(glyph ? GlyphPixmap(*glyph, FNumGlyphs) : QPixmap());
}

void TSpeedButton::SetGlyph(const QPixmap& glyph)
{
  setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
  if (!glyph.isNull())
    setIconSize(glyph.size());
  UpdateStyle();
}

void TSpeedButton::SetLayout(TButtonLayout value)
{
  FLayout = value;
  UpdateStyle();
}

void TSpeedButton::UpdateStyle()
{
  const bool hasIcon = !icon().isNull();
  const bool hasText = !text().isEmpty();
  if (hasIcon && hasText)
    setToolButtonStyle(FLayout == blGlyphTop || FLayout == blGlyphBottom ? Qt::ToolButtonTextUnderIcon
                                                                          : Qt::ToolButtonTextBesideIcon);
  else
    setToolButtonStyle(hasIcon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
  setLayoutDirection(FLayout == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TSpeedButton::ActionChanged(TAction* action)
{
  setText(action->Caption());
  SetHint(action->Hint());
  SetEnabled(action->Enabled());
  SetVisible(action->Visible());
  // setChecked emits no clicked signal, so following the action does not execute it again.
  if (FGroupIndex != 0)
    setChecked(action->Checked());
  UpdateStyle();
}
