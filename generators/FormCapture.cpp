// The capture settings dialog: its controls and their wiring. What the
// dialog does when shown, dragged and confirmed is in FormCaptureShow.cpp
// and FormCaptureOk.cpp.
#include "generators/FormCapture.h"

#include "app/DialogLayout.h"
#include "app/ToolGlyphs.h"
#include "platform/CanvasTools.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <QIcon>

#include <algorithm>

namespace {

// Used both for the panels and for the width of the bar that holds them, so the two change
// together.
constexpr int kPanelWidth = 76;

// Puts a label and a number box on one row and returns only the box; the label is left to its
// parent. The label sits 3 pixels lower so that its text lines up with the box's. With the default
// width the row ends at 10 + 110 + 110 = 230, inside a group 250 wide.
TCSpinEdit* LabelledSpin(QWidget* parent, const char* name, const QString& label, int top, int labelWidth = 110)
{
  auto* caption = MakeControl<TLabel>(parent, "", 10, top + 3, labelWidth, 18);
  caption->SetCaption(label);
  return MakeControl<TCSpinEdit>(parent, name, 10 + labelWidth, top, 110, 22);
}

void SetLimits(TCSpinEdit* box, int minimum, int maximum, int step)
{
  box->SetMinValue(minimum);
  box->SetMaxValue(maximum);
  box->SetIncrement(step);
}

} // namespace

// The handlers are attached to existing controls, so these are created first. It also means that
// the limits set while creating the boxes don't run the change handlers.
TFormCapture::TFormCapture(QWidget* owner) : TForm(owner)
{
  CreateControls();
  ConnectHandlers();
}

TFormCapture::~TFormCapture() = default;

// Lays out a left column of groups, the preview to its right and a bottom row with the hot keys
// and buttons. The positions are fixed, and each group starts 4 pixels below the one before: the
// first ends at 4 + 150 = 154, the next starts at 158. The last ends at 458, level with the
// preview, so changing one height means moving everything under it.
void TFormCapture::CreateControls()
{
  const bool english = IsEnglishEdition();
  setObjectName(QStringLiteral("FormCapture"));
  SetCaption(Txt("CaptureCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(820);
  SetClientHeight(520);

  GroupArea = MakeGroup(this, "CaptureGroupArea", 8, 4, 250, 150);
  CSpinEditLeft = LabelledSpin(GroupArea, "CSpinEditLeft", QStringLiteral("X"), 20);
  CSpinEditTop = LabelledSpin(GroupArea, "CSpinEditTop", QStringLiteral("Y"), 46);
  CSpinEditWidth = LabelledSpin(GroupArea, "CSpinEditWidth", Txt("CaptureWidth"), 72);
  CSpinEditHeight = LabelledSpin(GroupArea, "CSpinEditHeight", Txt("CaptureHeight"), 98);
  // The form's maxima; the screen's size replaces them when shown.
  SetLimits(CSpinEditLeft, 0, 10000, 1);
  SetLimits(CSpinEditTop, 0, 10000, 1);
  // Width and height start at 1, not 0, so the area can't be empty.
  SetLimits(CSpinEditWidth, 1, 10000, 1);
  SetLimits(CSpinEditHeight, 1, 10000, 1);
  SpeedButton1 = MakeControl<TSpeedButton>(GroupArea, "SpeedButton1", 10, 122, 24, 22);
  // Through SetGlyph, so that the button shows the picture, not its empty text.
  SpeedButton1->SetGlyph(ThemedGlyph({"view-fullscreen"}, u"\u25A1", qRgb(0, 0, 0), 16));
  SpeedButton1->SetHint(Txt("CaptureWholeScreen"));
  SpeedButton1->SetShowHint(true);

  GroupCapture = MakeGroup(this, "CaptureGroupCapture", 8, 158, 250, 108);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(GroupCapture, "XPCheckBox1", Txt("CaptureAuto"), 10, 20, 100);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(GroupCapture, "XPCheckBox2", Txt("CaptureCursor"), 120, 20, 120);
  CSpinEditMaxFrames = LabelledSpin(GroupCapture, "CSpinEditMaxFrames", Txt("CaptureMaxFrames"), 46);
  CSpinEditTime = LabelledSpin(GroupCapture, "CSpinEditTime", Txt("CapturePeriod"), 74);
  // The editions have different ranges: the English one allows ten times as many frames.
  SetLimits(CSpinEditMaxFrames, 1, english ? 1000 : 100, 1);
  // Here the English edition has the lower maximum, 100000 against 500000, but the larger step.
  SetLimits(CSpinEditTime, 500, english ? 100000 : 500000, english ? 500 : 100);

  GroupDuration = MakeGroup(this, "CaptureGroupDuration", 8, 270, 250, 52);
  CSpinEditDuration = MakeControl<TCSpinEdit>(GroupDuration, "CSpinEditDuration", 10, 20, 110, 22);
  SetLimits(CSpinEditDuration, english ? 20 : 10, 10000, 50);

  GroupFile = MakeGroup(this, "CaptureGroupFile", 8, 326, 250, 80);
  XPEdit2 = MakeControl<TXPEdit>(GroupFile, "XPEdit2", 10, 20, 198, 22);
  XPEdit2->SetShowHint(true);
  SpeedButton2 = MakeControl<TSpeedButton>(GroupFile, "SpeedButton2", 214, 20, 26, 22);
  SpeedButton2->SetCaption(QStringLiteral("..."));
  if (english) {
    // In this edition the object name differs from the field's name, so a search by name has to
    // use this one.
    SpeedButton2->setObjectName(QStringLiteral("btnSelectFolder"));
    SpeedButton2->SetHint(Txt("CaptureFolderHint"));
    SpeedButton2->SetShowHint(true);
  }
  XPEdit1 = MakeControl<TXPEdit>(GroupFile, "XPEdit1", 10, 48, 230, 22);

  GroupKind = MakeGroup(this, "CaptureGroupKind", 8, 410, 250, 48);
  // Both buttons have the same parent, which is what makes them exclude each other.
  XPRButton1 = MakeChoice<TXPRadioButton>(GroupKind, "XPRButton1", QStringLiteral("AVI"), 10, 20, 80);
  XPRButton2 = MakeChoice<TXPRadioButton>(GroupKind, "XPRButton2", QStringLiteral("GIF"), 120, 20, 80);

  ScrollBox1 = MakeControl<TScrollBox>(this, "ScrollBox1", 268, 8, 544, 450);
  // Has no size yet, so nothing of it is visible until it is given one.
  PaintBox1 = MakeControl<TPaintBox>(ScrollBox1, "PaintBox1", 0, 0, 0, 0);
  Shape1 = MakeControl<TShape>(ScrollBox1, "Shape1", 0, 0, 100, 100);
  // An unfilled shape leaves the picture beneath visible, so only the red outline marks the area.
  Shape1->Brush()->SetStyle(bsClear);
  Shape1->Pen()->SetColor(clRed);
  Shape1->SetCursor(crSizeAll);
  // The shape has to lie above PaintBox1, both to be seen and to receive the mouse for dragging.
  Shape1->BringToFront();

  CreateHotKeyBar();

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 600, 476, 100, 30);
  XiButton1->SetCaption(QStringLiteral("OK"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 712, 476, 100, 30);
  XiButton2->SetCaption(Txt("CaptureCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  // Cancel gets no click handler in ConnectHandlers: this modal result alone ends the dialog.
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
}

// The hot-key bar: for each of start, pause and stop a button that opens
// the hot-key dialog, followed by a panel showing the combination. The
// panels stand in the bar's row beside their buttons.
void TFormCapture::CreateHotKeyBar()
{
  // The row says what its buttons set, in both editions.
  int left = 4;
  LabelHotKeys = MakeControl<TLabel>(this, "LabelHotKeys", left, 483, 60, 18);
  LabelHotKeys->SetCaption(Txt("CaptureHotKeysLabel"));
  // The caption's length depends on the language, so it is measured in the label's own font. A
  // text 85 pixels wide gives a label of 89 and puts the bar at 4 + 89 + 4 = 97; a short one keeps
  // the label at 60.
  LabelHotKeys->SetWidth(std::max(60, LabelHotKeys->fontMetrics().horizontalAdvance(LabelHotKeys->Caption()) + 4));
  left += LabelHotKeys->Width() + 4;
  // Room for three sets of button, panel and gap: 3 * (26 + 76 + 8) = 330 pixels. The 26 and the 8
  // are repeated below as the button width and the separator width, and have to agree with them.
  ToolBar1 = MakeControl<TToolBar>(this, "ToolBar1", left, 476, 3 * (26 + kPanelWidth + 8), 30);
  ToolBar1->SetButtonHeight(28);
  ToolBar1->SetButtonWidth(26);
  ToolBar1->SetHint(Txt("CaptureHotKeysHint"));
  ToolBar1->SetShowHint(true);
  static const char* const hints[3] = {"CaptureSetStart", "CaptureSetPause", "CaptureSetStop"};
  // The arrays hold the addresses of the members, so the loop can fill in the fields themselves.
  // Index 0 is start, 1 pause and 2 stop, the same slots HotKeyPanel uses.
  TToolButton** buttons[3] = {&ToolButton1, &ToolButton2, &ToolButton3};
  TPanel** panels[3] = {&Panel4, &Panel5, &Panel6};
  // Each key's button, its panel, and a gap before the next: the bar lays
  // them out in this order.
  for (int slot = 0; slot < 3; ++slot) {
    auto* button = new TToolButton(ToolBar1);
    // Names count from 1 for the buttons but from 4 for the panels, to match the fields: slot 0 is
    // ToolButton1 with Panel4.
    button->SetName(QStringLiteral("ToolButton%1").arg(slot + 1));
    button->setIcon(QIcon::fromTheme(QStringLiteral("input-keyboard")));
    button->SetHint(Txt(hints[slot]));
    button->SetShowHint(true);
    *buttons[slot] = button;
    auto* panel = MakeControl<TPanel>(ToolBar1, "", 0, 0, kPanelWidth, 24);
    panel->SetName(QStringLiteral("Panel%1").arg(slot + 4));
    panel->SetBevelOuter(bvLowered);
    panel->SetColor(clWhite);
    *panels[slot] = panel;
    // No field keeps the separator; it belongs to the bar.
    auto* gap = new TToolButton(ToolBar1);
    gap->SetStyle(tbsSeparator);
    gap->SetWidth(8);
  }
  // Called once everything is in the bar and has its width, since the positions follow from both.
  ToolBar1->ArrangeButtons();
}

// The one place where controls are tied to methods. Each lambda holds this form's pointer, so the
// handlers are valid only as long as the form lives.
void TFormCapture::ConnectHandlers()
{
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  // These four also run when code changes a value, not just when the user does, if the box reports
  // such changes; a handler that sets another box has to allow for that.
  CSpinEditWidth->OnChange = [this](TObject* Sender) { CSpinEditWidthChange(Sender); };
  CSpinEditHeight->OnChange = [this](TObject* Sender) { CSpinEditHeightChange(Sender); };
  CSpinEditLeft->OnChange = [this](TObject* Sender) { CSpinEditLeftChange(Sender); };
  CSpinEditTop->OnChange = [this](TObject* Sender) { CSpinEditTopChange(Sender); };
  for (TCSpinEdit* box : {CSpinEditLeft, CSpinEditTop, CSpinEditWidth, CSpinEditHeight, CSpinEditMaxFrames,
                          CSpinEditTime, CSpinEditDuration})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEditKeyPress(Sender, Key); };
  // Press, move and release together make up dragging the outline over the preview.
  Shape1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Shape1MouseDown(Sender, Button, Shift, X, Y);
  };
  Shape1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    Shape1MouseMove(Sender, Shift, X, Y);
  };
  Shape1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Shape1MouseUp(Sender, Button, Shift, X, Y);
  };
  SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
  SpeedButton2->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };
  XPEdit2->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    XPEdit2MouseMove(Sender, Shift, X, Y);
  };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  XPRButton1->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
  // Both buttons run the same handler, so it can't take for granted which of them was clicked.
  XPRButton2->OnClick = [this](TObject* Sender) { XPRButton1Click(Sender); };
  ToolButton1->OnClick = [this](TObject* Sender) { ToolButton1Click(Sender); };
  ToolButton2->OnClick = [this](TObject* Sender) { ToolButton2Click(Sender); };
  ToolButton3->OnClick = [this](TObject* Sender) { ToolButton3Click(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
}

// The slot must be 0, 1 or 2, as it isn't checked before the array is read. The panels exist only
// once CreateHotKeyBar has run; before that the result isn't usable.
TPanel* TFormCapture::HotKeyPanel(int slot) const
{
  TPanel* const panels[3] = {Panel4, Panel5, Panel6};
  return panels[slot];
}
