/*
 * Supplies the geometry, bitmap copies and shared controls of the option dialogs.
 * TPreviewPair::Make builds empty paint boxes, and Layout must then run for a picture to give them
 * a size and produce the matching "before" bitmap. CopyInto and DrawAfter paint bitmaps into those
 * boxes afterwards. TOptionButtons::Make stands apart and builds the bottom button row.
 */
#include "output/PreviewLayout.h"

#include "app/DialogLayout.h"
#include "platform/Bitmap.h"
#include "platform/Blt.h"
#include "platform/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

namespace {

// With client 200, a picture of 150 gives start 25 and size 150, and one of 198 gives start 1 and
// size 198. A picture of 199 or more gives start 2 and size 196. A client below 4 makes the size
// negative, which CopyTopLeft later clamps.
void PlaceOnAxis(int client, int picture, int& start, int& size)
{
  if (client - picture < 2) {
    start = 2;
    size = client - 4;
  } else {
    start = (client - picture) / 2;
    size = picture;
  }
}

} // namespace

// The axes are settled separately, so a picture may be cut on one and centred on the other: 300 x
// 100 in a 200 x 200 client gives left 2, top 50, right 198, bottom 150.
TRect PreviewBoxRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight)
{
  int left = 0, width = 0, top = 0, height = 0;
  PlaceOnAxis(clientWidth, pictureWidth, left, width);
  PlaceOnAxis(clientHeight, pictureHeight, top, height);
  return Rect(left, top, left + width, top + height);
}

std::unique_ptr<TBitmap> CopyTopLeft(const TBitmap& picture, int width, int height)
{
  auto copy = std::make_unique<TBitmap>();
  // The conversion to 24 bits is done on a copy, which leaves the caller's picture in its own
  // pixel format.
  copy->Assign(picture);
  copy->SetPixelFormat(pf24bit);
  auto part = std::make_unique<TBitmap>();
  part->SetPixelFormat(pf24bit);
  // Negative sizes become 0; the copy is then skipped and the caller gets an empty bitmap, not a
  // null pointer.
  part->SetSize(std::max(0, width), std::max(0, height));
  if (!part->Empty())
    BitBlt(part->Canvas(), 0, 0, part->Width(), part->Height(), copy->Canvas(), 0, 0, SRCCOPY);
  return part;
}

TPreviewPair TPreviewPair::Make(QWidget* parent, int left, int top, int size, int gap)
{
  TPreviewPair pair;
  pair.LabelBefore = MakeControl<TLabel>(parent, "LabelBefore", left, top, size, 16);
  pair.LabelBefore->SetCaption(Txt("SaveOptBefore"));
  pair.LabelAfter = MakeControl<TLabel>(parent, "LabelAfter", left + size + gap, top, size, 16);
  pair.LabelAfter->SetCaption(Txt("SaveOptAfter"));
  auto panel = [parent](const char* name, int x, int y, int side) {
    auto* p = MakeControl<TPanel>(parent, name, x, y, side, side);
    p->SetCaption(QString());
    p->SetBevelOuter(bvLowered);
    p->SetColor(clSilver);
    return p;
  };
  pair.PanelBefore = panel("PanelBefore", left, top + 18, size);
  pair.PanelAfter = panel("PanelAfter", left + size + gap, top + 18, size);
  pair.PanelAfter->SetDoubleBuffered(true);
  // The boxes have no size until Layout places them for a picture.
  pair.BoxBefore = MakeControl<TPaintBox>(pair.PanelBefore, "ImageSrc", 0, 0, 0, 0);
  pair.BoxAfter = MakeControl<TPaintBox>(pair.PanelAfter, "ImageAfter", 0, 0, 0, 0);
  pair.BoxBefore->SetColor(clSilver);
  pair.BoxAfter->SetColor(clSilver);
  return pair;
}

std::unique_ptr<TBitmap> TPreviewPair::Layout(const TBitmap& picture) const
{
  // Only the before panel is measured; Make gives both panels the same size and bevel, so one
  // rectangle serves both and the two views line up.
  const TRect r =
      PreviewBoxRect(PanelBefore->ClientWidth(), PanelBefore->ClientHeight(), picture.Width(), picture.Height());
  BoxBefore->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  BoxAfter->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  return CopyTopLeft(picture, BoxBefore->Width(), BoxBefore->Height());
}

void TPreviewPair::CopyInto(TPaintBox* box, TBitmap* bitmap)
{
  // A null or empty bitmap paints nothing, so a paint handler may call this before a picture is
  // ready.
  if (bitmap && !bitmap->Empty())
    BitBlt(box->Canvas(), 0, 0, box->Width(), box->Height(), bitmap->Canvas(), 0, 0, SRCCOPY);
}

void TPreviewPair::DrawAfter(TBitmap* bitmap) const
{
  if (bitmap && !bitmap->Empty())
    BoxAfter->Canvas()->Draw(0, 0, bitmap);
}

TOptionButtons TOptionButtons::Make(TForm* form, int top, const char* defaultsName, const char* confirmName,
                                    const char* cancelName, const QString& confirmCaption, const QString& showCaption)
{
  TOptionButtons row;
  const int right = form->ClientWidth();
  row.Defaults = MakeControl<TXiButton>(form, defaultsName, 8, top + 2, 24, 24);
  ShowDefaultsGlyph(row.Defaults);
  row.Defaults->SetHint(Txt("SaveOptDefaultsHint"));
  row.Defaults->SetShowHint(true);
  row.Defaults->SetColorScheme(csNeoSun);
  // The test is for null, not empty: QString() leaves ShowAlways null, which callers must allow
  // for, while "" still makes a box without text.
  if (!showCaption.isNull())
    row.ShowAlways = MakeChoice<TXPCheckBox>(form, "XPCheckBoxShow", showCaption, 40, top + 4, 150);
  // In a 480-pixel form the confirm button spans 288 to 376 and cancel 384 to 472, leaving 8
  // pixels between them and 8 at the right edge.
  row.Confirm = MakeControl<TXiButton>(form, confirmName, right - 192, top, 88, 28);
  row.Confirm->SetCaption(confirmCaption);
  row.Confirm->SetColorScheme(csNeoDesert);
  row.Confirm->SetModalResult(mrOk);
  row.Confirm->SetDefault(true);
  row.Cancel = MakeControl<TXiButton>(form, cancelName, right - 96, top, 88, 28);
  row.Cancel->SetCaption(Txt("SaveOptCancel"));
  row.Cancel->SetColorScheme(csNeoSky);
  row.Cancel->SetModalResult(mrCancel);
  row.Cancel->SetCancel(true);
  return row;
}
