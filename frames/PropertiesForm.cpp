/*
 * Builds a read-only dialog about the first selected frame and opens it from the properties
 * command. The command first makes sure something is selected, then the constructor creates the
 * controls and fills them from the main form's per-frame lists, all read at the same index.
 * Nothing is written back, so the modal result is ignored.
 */
#include "frames/PropertiesForm.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "frames/FrameCommandGuard.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

namespace {

// Headings end at 12 + 130 = 142, so values starting at 150 stay clear of them; at 350 wide they
// end at 500, inside the 506 of the group.
constexpr int kValueLeft = 150;
constexpr int kLabelHeight = 17;

// A bold, underlined heading and the plain value label beside it.
TLabel* Row(QWidget* group, const char* name, const char* textKey, int top)
{
  auto* heading = MakeControl<TLabel>(group, name, 12, top, 130, kLabelHeight);
  heading->SetCaption(Txt(textKey));
  heading->Font()->SetStyle({fsBold, fsUnderline});
  return heading;
}

TLabel* Value(QWidget* group, const char* name, int top)
{
  auto* value = MakeControl<TLabel>(group, name, kValueLeft, top, 350, kLabelHeight);
  value->Font()->SetColor(clBlack);
  return value;
}

// File names are shown as they are: an '&' in them is no accelerator.
QString Literal(const QString& text)
{
  // The label draws a doubled '&' as one: "A&B.gif" is stored as "A&&B.gif" and appears unchanged.
  // The copy is needed because replace() edits the string in place.
  QString shown = text;
  return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TFormProperties::TFormProperties(QWidget* owner, const TAVIForm& form) : TForm(owner)
{
  // The controls must exist before anything below sets their captions, and the group's width is
  // read for the folder label.
  CreateControls();
  const int c = form.FSelection.front();

  // Up to three lines of a long folder; the hint holds it whole.
  Label7->SetAutoSize(false);
  Label7->SetWordWrap(true);
  Label7->SetWidth(XPGroupBox1->Width() - Label7->Left() - 6);
  // That is 3 * 17 + 4 = 55, so the label runs from 24 to 79 and ends above the name row at 84.
  Label7->SetHeight(3 * kLabelHeight + 4);

  SetCaption(Txt("PropsCaptionFrame").arg(c + 1));
  // at() raises for a frame the model does not hold, before anything shows.
  const QString path = QString::fromStdString(form.FFileNames.at(c));
  const QString folder = ExtractFilePath(path);
  Label7->SetCaption(Literal(folder));
  Label7->SetHint(folder);
  Label7->SetShowHint(true);
  Label8->SetCaption(Literal(ExtractFileName(path)));
  // Shown as stored, counted from 0, while the title counts frames from 1.
  Label9->SetCaption(QString::number(form.FSubImageIndexes.at(c)));
  if (FileExists(path)) {
    Panel4->SetCaption(Txt("PropsFileOk"));
    Panel4->SetColor(clBtnFace);
  } else {
    Panel4->SetCaption(Txt("PropsFileMissing"));
    Panel4->SetColor(clYellow);
  }
  static const char* const flips[] = {"MainFlipNormal", "MainFlipHorizontal", "MainFlipVertical", "MainFlipBoth"};
  const int flip = form.FFlipModes.at(c);
  // The table's order has to follow the flip mode numbers, so mode 2 reads "MainFlipVertical". A
  // mode outside 0 to 3 leaves the label without text instead of reading past the table.
  if (flip >= 0 && flip < 4)
    Label10->SetCaption(Txt(flips[flip]));
  const MYRECT& rect = form.FFrameRects.at(c);
  Label14->SetCaption(Txt("PropsSize").arg(rect.Width).arg(rect.Height));
  const TFrameSource& loaded = *form.FSourceBitmaps.at(c);
  Label16->SetCaption(Txt("PropsSize").arg(loaded.Width()).arg(loaded.Height()));
  Label18->SetCaption(Txt(form.FStretchFlags.at(c) ? "ButtonYes" : "ButtonNo"));
}

void TFormProperties::CreateControls()
{
  setObjectName(QStringLiteral("FormProperties"));
  SetCaption(Txt("PropsCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(522);
  SetClientHeight(449);

  // Positions inside a group are relative to it, so each group is made before its rows. The groups
  // are stacked with gaps of 8: the first ends at 8 + 180 = 188 and the next starts at 196.
  XPGroupBox1 = MakeGroup(this, "PropsGroupSource", 8, 8, 506, 180);
  Label1 = Row(XPGroupBox1, "Label1", "PropsPath", 24);
  Label7 = Value(XPGroupBox1, "Label7", 24);
  Label2 = Row(XPGroupBox1, "Label2", "PropsName", 84);
  Label8 = Value(XPGroupBox1, "Label8", 84);
  Label3 = Row(XPGroupBox1, "Label3", "PropsSubImage", 110);
  Label9 = Value(XPGroupBox1, "Label9", 110);
  Panel4 = MakeControl<TPanel>(XPGroupBox1, "Panel4", 8, 142, 490, 28);
  Panel4->SetBevelOuter(bvLowered);

  XPGroupBox2 = MakeGroup(this, "PropsGroupSize", 8, 196, 506, 82);
  Label13 = Row(XPGroupBox2, "Label13", "PropsInFrame", 24);
  Label14 = Value(XPGroupBox2, "Label14", 24);
  Label15 = Row(XPGroupBox2, "Label15", "PropsLoaded", 50);
  Label16 = Value(XPGroupBox2, "Label16", 50);

  XPGroupBox3 = MakeGroup(this, "PropsGroupEffects", 8, 286, 506, 82);
  Label17 = Row(XPGroupBox3, "Label17", "PropsFit", 24);
  Label18 = Value(XPGroupBox3, "Label18", 24);
  Label4 = Row(XPGroupBox3, "Label4", "PropsFlip", 50);
  Label10 = Value(XPGroupBox3, "Label10", 50);

  // Centred in the client width: 213 + 96 / 2 = 261, half of 522.
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 213, 406, 96, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  SetActiveControl(XiButton1);
}

void TAVIForm::ActionPropertiesExecute(TObject*)
{
  // The dialog's constructor calls front() on the selection, which is undefined when that is
  // empty.
  if (NothingSelected(*this))
    return;
  // Made without an owner and on the stack, so it is destroyed when this function returns, also
  // when an exception ends it.
  TFormProperties dialog(nullptr, *this);
  dialog.ShowModal();
}
