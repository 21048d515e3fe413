/*
 * Runs the dialog that blends a pattern into the image as a watermark, with a level and an invert
 * flag. FPatternBitmap is the state that ties it together: the paint box shows it, RunFilter draws
 * with it and StoreSlots copies it back to the main form. The constructor fills it from the form's
 * bitmap, and later a chosen colour or picture file replaces it through ShowPattern. RunFilter and
 * StoreSlots use it without a null test, so it has to be set before the first preview and must not
 * be replaced by null.
 */
#include "filters/FormPattern.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "filters/Bitmap24.h"
#include "filters/SliderRange.h"
#include "filters/pixels/MarbleFilters.h"
#include "frames/AnimationPause.h"
#include "frames/FrameFileKind.h"
#include "frames/PictureLoader.h"
#include "gif/GIFImage.h"
#include "gif/GIFRefusalText.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <cstdint>
#include <exception>

namespace {

// Side of the square, in pixels, that stands for a plain colour.
constexpr int kColorPatternSize = 60;

// Makes a pattern of one colour. ColorToRGB first turns a system colour into a real one, whose
// value holds blue in the high byte and red in the low one, while a 24-bit row stores blue, green,
// red. So 0xFF8000 is written as the bytes FF, 80, 00.
std::unique_ptr<TBitmap> ColorSquare(TColor color)
{
  const TColor rgb = ColorToRGB(color);
  auto square = std::make_unique<TBitmap>();
  square->SetPixelFormat(pf24bit);
  square->SetSize(kColorPatternSize, kColorPatternSize);
  const uint8_t bgr[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
  for (int y = 0; y < kColorPatternSize; ++y) {
    // Each pixel takes three bytes, so pixel x = 2 starts at byte 6 of its row.
    uint8_t* row = square->ScanLine(y);
    for (int x = 0; x < kColorPatternSize; ++x)
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = bgr[c];
  }
  return square;
}

// The first frame of a GIF file, or null after "Bad GIF format" (a file
// that is no GIF) or the reason a GIF is refused.
std::unique_ptr<TBitmap> LoadGifPattern(const QString& path)
{
  auto pattern = std::make_unique<TBitmap>();
  QString refusal;
  try {
    TGIFImage image;
    // Reading the file must not start the library's playback; other
    // animations go on as before on every path out.
    TAnimationPause pause;
    image.LoadFromFile(path);
    pattern->Assign(&image);
    pattern->SetPixelFormat(pf24bit);
  } catch (const std::exception& e) {
    // Drops a bitmap that may be half filled, so that the test below takes the failure path.
    pattern.reset();
    if (!GIFRefusedAsNotGif(e))
      refusal = GIFRefusalText(path, e);
  }
  // A file with no picture in it cannot serve as a pattern either.
  if (!pattern || pattern->Empty()) {
    // The text is empty when the file is no GIF, and also when it loaded without an error but held
    // no picture.
    if (refusal.isEmpty())
      Application->MessageBox(QStringLiteral("Bad GIF format"), QStringLiteral("Error"), MB_OK);
    else
      Application->MessageBox(refusal, Txt("DlgError"), MB_OK);
    return nullptr;
  }
  return pattern;
}

} // namespace

TFormPattern::TFormPattern(QWidget* owner, TAVIForm& form) : TEffectDialog(owner, form)
{
  CreateControls();
  // The dialog works on a bitmap of its own, so choosing patterns leaves the form's bitmap alone
  // until StoreSlots. This line stands before BuildSource and FinishBuild, so that a filter run
  // finds a pattern.
  FPatternBitmap = Copy24(FForm.FBackBitmap.get());
  PaintBoxPattern->SetBounds(0, 0, FPatternBitmap->Width(), FPatternBitmap->Height());
  PaintBoxPattern->Repaint();
  BuildSource(Txt("PatternName"), ssNormal);
  DetachHandlers();
  SetSliderRange(TrackBar1, Label3, 0, Label4, 255);
  TrackBar1->SetPosition(FForm.FWatermarkLevel);
  XPCheckBox2->SetChecked(FForm.FWatermarkInvert != 0);
  AttachHandlers();
  FinishBuild();
}

void TFormPattern::CreateControls()
{
  setObjectName(QStringLiteral("FormPattern"));
  SetClientWidth(390);
  SetClientHeight(457);
  MakePreviewBox(this, 1, 1, 388, 247);
  XiPanel1 = MakeControl<TXiPanel>(this, "XiPanel1", 1, 249, 388, 170);
  XiPanel1->SetCaption(QString());
  Label1 = MakeControl<TLabel>(XiPanel1, "Label1", 120, 8, 60, 16);
  Label3 = MakeControl<TLabel>(XiPanel1, "Label3", 4, 32, 28, 16);
  Label3->SetAlignment(taRightJustify);
  TrackBar1 = MakeControl<TXiTrackBar>(XiPanel1, "TrackBar1", 36, 24, 210, 30);
  TrackBar1->SetTickStyle(tsNone);
  Label4 = MakeControl<TLabel>(XiPanel1, "Label4", 250, 32, 30, 16);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(XiPanel1, "XPCheckBox2", Txt("PatternInvert"), 40, 64, 150);
  XiButton3 = MakeControl<TXiButton>(XiPanel1, "XiButton3", 40, 100, 130, 26);
  XiButton3->SetCaption(Txt("PatternSelect"));
  XiButton3->SetColorScheme(csNeoSky);
  ScrollBox2 = MakeControl<TScrollBox>(XiPanel1, "ScrollBox2", 282, 60, 101, 86);
  // Starts with no size; the constructor and ShowPattern fit it to the pattern, and the scroll box
  // around it serves patterns larger than its 101 by 86.
  PaintBoxPattern = MakeControl<TPaintBox>(ScrollBox2, "PaintBoxPattern", 0, 0, 0, 0);
  PaintBoxPattern->SetHint(Txt("PatternHint"));
  PaintBoxPattern->SetShowHint(true);
  // The paint and click handlers are bound once here and are not part of DetachHandlers and
  // AttachHandlers, which cover the controls that change the filter's values.
  PaintBoxPattern->OnPaint = [this](TObject* Sender) { PaintBoxPatternPaint(Sender); };
  PaintBoxPattern->OnClick = [this](TObject* Sender) { PaintBoxPatternClick(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  MakeButtons(424, "XPCheckBox1");
  XPCheckBox1 = CheckBox1;
}

void TFormPattern::DetachHandlers()
{
  XPCheckBox2->OnClick = nullptr;
  TrackBar1->OnChange = nullptr;
}

void TFormPattern::AttachHandlers()
{
  auto change = [this](TObject* Sender) { TrackBar1Change(Sender); };
  XPCheckBox2->OnClick = change;
  TrackBar1->OnChange = change;
}

// Ignores the sender: there is one number to show, and ShowPattern passes null.
void TFormPattern::TrackBar1Change(TObject*)
{
  Label1->SetCaption(IntToStr(TrackBar1->Position()));
  Label1->Repaint();
  UpdatePreview();
}

void TFormPattern::RunFilter(TBitmap& image)
{
  FilterWatermark(image, *FPatternBitmap, TrackBar1->Position(), XPCheckBox2->Checked());
}

void TFormPattern::PaintBoxPatternPaint(TObject*)
{
  // The paint handler is bound before the constructor has set a pattern, so a paint that comes
  // early finds null.
  if (FPatternBitmap)
    PaintBoxPattern->Canvas()->Draw(0, 0, FPatternBitmap.get());
}

// Takes over the bitmap, which must not be null, fits the paint box to it and redraws the preview
// with it.
void TFormPattern::ShowPattern(std::unique_ptr<TBitmap> pattern)
{
  FPatternBitmap = std::move(pattern);
  PaintBoxPattern->SetBounds(0, 0, FPatternBitmap->Width(), FPatternBitmap->Height());
  PaintBoxPattern->Repaint();
  TrackBar1Change(nullptr);
}

void TFormPattern::PaintBoxPatternClick(TObject*)
{
  TColorDialog* dialog = FForm.ColorDialog1.get();
  if (!dialog || !dialog->Execute())
    return;
  // Scrolled back to the corner, so that the new pattern is seen from its top left even if the old
  // one was larger.
  ScrollBox2->HorzScrollBar()->SetPosition(0);
  ScrollBox2->VertScrollBar()->SetPosition(0);
  ShowPattern(ColorSquare(dialog->Color()));
}

// Returns a 24-bit bitmap with a picture in it, or null when the file gives none. The kind of file
// decides the reader.
std::unique_ptr<TBitmap> TFormPattern::LoadPattern(const QString& path)
{
  switch (KindOfFile(path)) {
  case TFileKind::Gif: return LoadGifPattern(path);
  case TFileKind::Picture: {
    // Loaded aside, so that a file that fails leaves the pattern shown.
    auto pattern = std::make_unique<TBitmap>();
    if (!LoadPictureFile(path, *pattern) || pattern->Empty())
      return nullptr;
    pattern->SetPixelFormat(pf24bit);
    return pattern;
  }
  case TFileKind::Other: break;
  }
  // Neither reader knows the file: say so, as adding it as a frame does.
  QString text = Txt("AddUnsupportedFormat");
  // Qt warns when arg() finds no place marker, so a text without %1 is used as it stands.
  if (text.contains(QLatin1String("%1")))
    text = text.arg(path);
  Application->MessageBox(text, Txt("DlgError"), MB_OK);
  return nullptr;
}

void TFormPattern::XiButton3Click(TObject*)
{
  TOpenPictureDialog* dialog = FForm.OpenPictureDialog1.get();
  if (!dialog || !dialog->Execute())
    return;
  ScrollBox2->HorzScrollBar()->SetPosition(0);
  ScrollBox2->VertScrollBar()->SetPosition(0);
  // On null the present pattern stays in use, and the preview is not redrawn.
  if (auto pattern = LoadPattern(dialog->FileName()))
    ShowPattern(std::move(pattern));
}

void TFormPattern::StoreSlots()
{
  if (!FForm.FBackBitmap)
    FForm.FBackBitmap = std::make_unique<TBitmap>();
  // Copies the picture instead of handing the bitmap over, because the dialog may still draw with
  // its own.
  FForm.FBackBitmap->Assign(*FPatternBitmap);
  FForm.FWatermarkLevel = TrackBar1->Position();
  FForm.FWatermarkInvert = XPCheckBox2->Checked() ? 1 : 0;
}
