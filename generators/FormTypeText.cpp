// The typewriter dialog: its controls, the memo, the layout of the
// characters and the preview. The GIF and Add are in FormTypeTextAdd.cpp.
#include "generators/FormTypeText.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/StringList.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MemoDisplay.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// Builds the typewriter dialog, keeps its buttons in step with the memo, and plays the text on a
// timer. LayoutGlyphs turns the memo's lines into FGlyphs and starts FPreview again from the bare
// frame; Run then starts the timer, and each tick draws one character onto FPreview, which
// PaintBox1 copies to the screen. EndPreview returns the controls to editing, whether the run
// finished or was stopped. Stored lines live in the main form, so they outlast the dialog.
TToolButton* TextButton(TToolBar* bar, const char* name, const char* hintKey, const QString& glyph)
{
  auto* button = new TToolButton(bar);
  button->SetName(QString::fromLatin1(name));
  button->SetCaption(glyph);
  button->SetHint(Txt(hintKey));
  button->SetShowHint(true);
  return button;
}

} // namespace

// Controls come first, then the frame and its rectangle, then the preview that needs both.
// Handlers are connected after the starting values are set, so filling the controls here runs none
// of them.
TFormTypeText::TFormTypeText(QWidget* owner) : TForm(owner)
{
  TAVIForm& main = *AVIForm;
  CreateControls();
  // Digits only is the spin edit's own rule.
  ScrollBox2->SetDoubleBuffered(true);
  Memo1->Font()->Assign(main.FTypeTextFont.get());

  FCurrentFrame = main.FSelection.front();
  FSourceRect = main.FFrameRects[FCurrentFrame];
  Panel2->SetEnabled(true);
  const int width = FSourceRect.Width;
  const int height = FSourceRect.Height;
  for (TScrollBox* box : {ScrollBox1, ScrollBox2}) {
    // Both scroll boxes get the frame's size as their range, so the memo and the preview cover the
    // same pixel area.
    box->HorzScrollBar()->SetRange(width);
    box->VertScrollBar()->SetRange(height);
    box->HorzScrollBar()->SetPosition(0);
    box->VertScrollBar()->SetPosition(0);
  }

  XPCheckBox1->SetCheckedSilently(main.FTypeTextOptimizeGif);
  // The starting time follows the output type: 0 takes the AVI frame time, any other value the GIF
  // delay.
  CSpinEdit1->SetValue(main.FOutputType != 0 ? main.FGifDelay : main.FAviFrameTime);
  Memo1->SetBounds(0, 0, width, height);
  NewPreview();
  PaintBox1->SetBounds(0, 0, width, height);

  XPCheckBox2->SetCheckedSilently(false);
  // Lines stored in an earlier dialog can be restored at once, before anything is typed.
  ToolButRestore->SetEnabled(main.FTypeTextLines->Count() >= 1);
  ConnectHandlers();
  PaintBox1->Repaint();
  SetActiveControl(Memo1);
}

TFormTypeText::~TFormTypeText()
{
  // Timer1 is null until CreateControls has made it.
  if (Timer1)
    Timer1->SetEnabled(false);
  // The memo shows its own colour again before it goes.
  FBackgroundPainter.reset();
}

void TFormTypeText::CreateControls()
{
  setObjectName(QStringLiteral("FormTypeText"));
  SetCaption(Txt("TypeCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(520);
  CreateEditor();
  CreatePreview();

  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 8, 484, 96, 28);
  XiButton2->SetCaption(Txt("TypeAdd"));
  XiButton2->SetColorScheme(csNeoDesert);
  // The click sets this result before XiButton2Click runs, so the handler can still replace it
  // with mrCancel or mrNone.
  XiButton2->SetModalResult(mrOk);
  XiButton2->SetDefault(true);
  // Stays off until Memo1Change finds at least one line.
  XiButton2->SetEnabled(false);
  XiButton3 = MakeControl<TXiButton>(this, "XiButton3", 112, 484, 96, 28);
  XiButton3->SetCaption(Txt("TypeCancel"));
  XiButton3->SetColorScheme(csNeoSky);
  XiButton3->SetModalResult(mrCancel);
  XiButton3->SetCancel(true);

  Timer1 = new TTimer(this);
  // A starting value only: Run replaces it with the time in CSpinEdit1.
  Timer1->SetInterval(200);
  Timer1->SetEnabled(false);
}

void TFormTypeText::CreateEditor()
{
  const bool english = IsEnglishEdition();
  Panel2 = MakeControl<TPanel>(this, "Panel2", 0, 0, 376, 478);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetCaption(QString());

  ToolBarText = MakeControl<TToolBar>(Panel2, "ToolBarText", 8, 4, 120, 26);
  ToolButFont = TextButton(ToolBarText, "ToolButFont", "TypeFont", QStringLiteral("F"));
  ToolButClearTypeText = TextButton(ToolBarText, "ToolButClearTypeText", "TypeClear", QStringLiteral("\u2715"));
  ToolButClearTypeText->SetEnabled(false);
  ToolButStore = TextButton(ToolBarText, "ToolButStore", "TypeStore", QStringLiteral("\u2193"));
  ToolButStore->SetEnabled(false);
  ToolButRestore = TextButton(ToolBarText, "ToolButRestore", "TypeRestore", QStringLiteral("\u2191"));
  ToolButRestore->SetEnabled(false);

  CSpinEdit1 = MakeControl<TCSpinEdit>(Panel2, "CSpinEdit1", 136, 6, 72, 22);
  CSpinEdit1->SetMinValue(20);
  CSpinEdit1->SetMaxValue(10000);
  CSpinEdit1->SetIncrement(50);
  Label1 = MakeControl<TLabel>(Panel2, "Label1", 210, 9, 48, 18);
  Label1->SetCaption(Txt("TypeTimeUnit"));
  // Either kind of box is kept in the same pointer, so later code reads Checked() without asking
  // for the edition.
  if (english)
    XPCheckBox1 = MakeChoice<TCheckBox>(Panel2, "CheckBox1", Txt("TypeOptimize"), 8, 34, 200);
  else
    XPCheckBox1 = MakeChoice<TXPCheckBox>(Panel2, "XPCheckBox1", Txt("TypeOptimize"), 8, 34, 200);

  ScrollBox1 = MakeControl<TScrollBox>(Panel2, "ScrollBox1", 8, 60, 360, 414);
  // The size is provisional; the constructor stretches the memo to the frame.
  Memo1 = MakeControl<TMemo>(ScrollBox1, "Memo1", 0, 0, 100, 100);
}

void TFormTypeText::CreatePreview()
{
  const bool english = IsEnglishEdition();
  ToolBarPreview = MakeControl<TToolBar>(this, "ToolBarPreview", 384, 4, 60, 26);
  ToolButTextRun = TextButton(ToolBarPreview, "ToolButTextRun", "TypeRun", QStringLiteral("\u25B6"));
  ToolButTextStop = TextButton(ToolBarPreview, "ToolButTextStop", "TypeStop", QStringLiteral("\u25A0"));
  ToolButTextStop->SetEnabled(false);
  if (english)
    XPCheckBox2 = MakeChoice<TCheckBox>(this, "CheckBox2", Txt("TypeShowBack"), 456, 8, 200);
  else
    XPCheckBox2 = MakeChoice<TXPCheckBox>(this, "XPCheckBox2", Txt("TypeShowBack"), 456, 8, 200);
  ScrollBox2 = MakeControl<TScrollBox>(this, "ScrollBox2", 384, 60, 368, 414);
  // Empty until the constructor gives it the frame's size.
  PaintBox1 = MakeControl<TPaintBox>(ScrollBox2, "PaintBox1", 0, 0, 0, 0);
}

// Needs every control it touches to exist already. The Cancel button gets no click handler: its
// modal result alone ends the dialog.
void TFormTypeText::ConnectHandlers()
{
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  Memo1->OnChange = [this](TObject* Sender) { Memo1Change(Sender); };
  ToolButFont->OnClick = [this](TObject* Sender) { ToolButFontClick(Sender); };
  XPCheckBox2->OnClick = [this](TObject* Sender) { XPCheckBox2Click(Sender); };
  ToolButTextRun->OnClick = [this](TObject* Sender) { ToolButTextRunClick(Sender); };
  ToolButTextStop->OnClick = [this](TObject* Sender) { ToolButTextStopClick(Sender); };
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  ToolButClearTypeText->OnClick = [this](TObject* Sender) { ToolButClearTypeTextClick(Sender); };
  ToolButStore->OnClick = [this](TObject* Sender) { ToolButStoreClick(Sender); };
  ToolButRestore->OnClick = [this](TObject* Sender) { ToolButRestoreClick(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  CSpinEdit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
}

// Replaces the whole bitmap, which wipes the characters typed so far. Any canvas pointer taken
// from the old FPreview is invalid afterwards, and the font has to be set again on the new canvas.
void TFormTypeText::NewPreview()
{
  auto preview = std::make_unique<TBitmap>();
  preview->SetPixelFormat(pf24bit);
  preview->SetSize(FSourceRect.Width, FSourceRect.Height);
  // With a clear brush TextOut draws the letters alone, without a filled box over the frame.
  preview->Canvas()->Brush()->SetStyle(bsClear);
  preview->Canvas()->Draw(0, 0, AVIForm->FFrameBitmaps[FCurrentFrame].get());
  FPreview = std::move(preview);
}

void TFormTypeText::CSpinEdit1KeyPress(TObject*, char16_t& Key)
{
  FocusButtonsOnEnterEscape(Key, XiButton2, XiButton3);
}

void TFormTypeText::PaintBox1Paint(TObject*) { PaintBox1->Canvas()->Draw(0, 0, FPreview.get()); }

void TFormTypeText::PaintMemoBackground(TCanvas* canvas)
{
  canvas->Draw(0, 0, AVIForm->FFrameBitmaps[FCurrentFrame].get());
}

TColor TFormTypeText::GroundColor() const { return Memo1->Font()->Color() == clWhite ? clBlack : clWhite; }

// Stops the preview however the dialog is closed, and doesn't refuse the close.
void TFormTypeText::FormCloseQuery(TObject*, bool& CanClose)
{
  Timer1->SetEnabled(false);
  CanClose = true;
}

// Store, Clear and Add go together because all three need text in the memo.
void TFormTypeText::EnableTextCommands(bool enabled)
{
  ToolButStore->SetEnabled(enabled);
  ToolButClearTypeText->SetEnabled(enabled);
  XiButton2->SetEnabled(enabled);
}

// Counts lines, not characters, so a line of spaces enables Add too; the build then finds nothing
// to type.
void TFormTypeText::Memo1Change(TObject*) { EnableTextCommands(Memo1->Lines()->Count() >= 1); }

void TFormTypeText::ToolButFontClick(TObject*)
{
  TFontDialog& dialog = *AVIForm->FontDialog1;
  dialog.SetFont(Memo1->Font());
  // Memo1 takes the font only when the choice is accepted. The main form's own copy waits until
  // Add has written the file.
  if (dialog.Execute()) {
    Memo1->Font()->Assign(dialog.Font());
    // The colour shown where the frame is not: one the letters stand out on.
    Memo1->SetColor(dialog.Font()->Color() == clWhite ? clBlack : clWhite);
    Memo1->Refresh();
  }
}

// The painter exists exactly as long as the box is checked. Destroying it gives the memo its own
// colour back, and the refresh makes either change visible.
void TFormTypeText::XPCheckBox2Click(TObject*)
{
  if (XPCheckBox2->Checked())
    FBackgroundPainter =
        std::make_unique<TMemoBackgroundPainter>(*Memo1, [this](TCanvas* canvas) { PaintMemoBackground(canvas); });
  else
    FBackgroundPainter.reset();
  Memo1->Refresh();
  Memo1->SetFocus();
}

// ---- layout and preview -------------------------------------------------------------

bool TFormTypeText::LayoutGlyphs()
{
  const QStringList lines = MemoDisplayedLines(*Memo1);
  if (lines.isEmpty())
    return false;
  // Comes before the canvas is fetched, because it replaces the bitmap that owns the canvas.
  NewPreview();
  TCanvas* canvas = FPreview->Canvas();
  // Must precede the layout: the widths and heights below are measured with this font.
  canvas->SetFont(Memo1->Font());
  PaintBox1->Repaint();
  FGlyphs = LayoutTypeGlyphs(
      lines, [canvas](QChar c) { return canvas->TextWidth(QString(c)); },
      [canvas](QChar c) { return canvas->TextHeight(QString(c)); });
  return true;
}

void TFormTypeText::ToolButTextRunClick(TObject*)
{
  LayoutGlyphs();
  // Index of the last glyph: 5 glyphs give 4, none gives -1, and then no run starts.
  FLastGlyph = static_cast<int>(FGlyphs.size()) - 1;
  if (FLastGlyph < 0)
    return;
  FGlyphIndex = 0;
  Timer1->SetInterval(static_cast<unsigned>(CSpinEdit1->Value()));
  Timer1->SetEnabled(true);
  ToolButTextRun->SetEnabled(false);
  ToolButTextStop->SetEnabled(true);
  // Locks the memo, font and time, so the text can't be edited away from the glyphs being played.
  Panel2->SetEnabled(false);
}

// Serves the Stop button, the normal end and the guard in Timer1Timer. The picture keeps the
// characters typed so far until the next layout.
void TFormTypeText::EndPreview()
{
  Timer1->SetEnabled(false);
  ToolButTextRun->SetEnabled(true);
  ToolButTextStop->SetEnabled(false);
  Panel2->SetEnabled(true);
}

void TFormTypeText::ToolButTextStopClick(TObject*) { EndPreview(); }

// Types one visible character per tick. With the glyphs a, space, b the last index is 2: the first
// tick draws a and moves to 1, the second passes the space, draws b at 2 and ends the run.
void TFormTypeText::Timer1Timer(TObject*)
{
  const int count = static_cast<int>(FGlyphs.size());
  // Keeps the indexing below in range if the glyph list is empty or shorter than when the run
  // began.
  if (count == 0 || FLastGlyph >= count) {
    EndPreview();
    return;
  }
  // Spaces take no tick of their own. The loop stops at the last glyph at the latest, which may
  // itself be a space, hence the second test before drawing.
  while (FGlyphIndex < FLastGlyph && IsTypedSpace(FGlyphs[static_cast<size_t>(FGlyphIndex)]))
    ++FGlyphIndex;
  const LETTERXY& glyph = FGlyphs[static_cast<size_t>(FGlyphIndex)];
  if (!IsTypedSpace(glyph))
    FPreview->Canvas()->TextOut(glyph.X, glyph.Y, QString(glyph.Char));
  PaintBox1->Repaint();
  if (FGlyphIndex < FLastGlyph)
    ++FGlyphIndex;
  else
    EndPreview();
}

// ---- clear, store, restore ----------------------------------------------------------

void TFormTypeText::ToolButClearTypeTextClick(TObject*)
{
  // Only the memo is emptied; lines stored earlier can still be restored.
  Memo1->Clear();
  EnableTextCommands(false);
}

void TFormTypeText::ToolButStoreClick(TObject*)
{
  TAVIForm& main = *AVIForm;
  if (Memo1->Lines()->Count() < 1) {
    ToolButStore->SetEnabled(false);
    ToolButClearTypeText->SetEnabled(false);
    // The English edition also takes back Add.
    if (IsEnglishEdition())
      XiButton2->SetEnabled(false);
    return;
  }
  // The new list is filled completely before it replaces the old one, so there is one stored text
  // and each Store overwrites it.
  auto lines = std::make_unique<TStringList>();
  for (const QString& line : MemoDisplayedLines(*Memo1))
    lines->Add(line);
  main.FTypeTextLines = std::move(lines);
  ToolButRestore->SetEnabled(true);
}

void TFormTypeText::ToolButRestoreClick(TObject*)
{
  const TStringList& stored = *AVIForm->FTypeTextLines;
  // The stored text replaces what is in the memo rather than being appended to it.
  Memo1->Clear();
  for (int i = 0; i < stored.Count(); ++i)
    Memo1->Lines()->Add(stored[i]);
}
