#include "platform/Graphic.h"

#include "platform/Streams.h"

void TGraphic::LoadFromFile(const QString& fileName)
{
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const QString& fileName)
{
  // Written beside the target and renamed on success, so a failed save never
  // leaves a half-written file in place of a good one.
  SaveFileReplacing(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TGraphic::SetTransparent(bool value)
{
  if (value != FTransparent) {
    FTransparent = value;
    Changed();
  }
}

void TGraphic::SetPalette(HPALETTE palette) { DeleteObject(palette); }

void TGraphic::Changed()
{
  Modified = true;
  if (OnChange)
    OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, uint8_t percent, bool redrawNow, const TRect& r,
                        const QString& msg)
{
  if (OnProgress)
    OnProgress(sender, stage, percent, redrawNow, r, msg);
}
