// The converter's export settings dialog: its groups per export kind, its
// handlers, and what OK writes back into the converter window.
#include "output/FormConvert.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "app/DialogLayout.h"
#include "output/FormAVIEditor.h"
#include "output/SoundPart.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <utility>

namespace {

// The groups span 8 to 422, which leaves the same 8 pixels free on the right of the 430-pixel
// client area. kGap is the vertical space StackGroups puts between two shown groups.
constexpr int kGroupLeft = 8, kGroupWidth = 414, kGap = 6;

// A frame number typed into a range field; fallback when empty or no number.
int FieldNumber(const TXPEdit* edit, int fallback)
{
  bool ok = false;
  // toInt clears ok for empty text as well as for text that is no number, so a blank field and a
  // malformed one both end in the fallback.
  const int value = edit->Text().trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// A digits-only field of at most nine characters.
TXPEdit* NumberField(QWidget* parent, const char* name, int left, int top)
{
  auto* edit = MakeControl<TXPEdit>(parent, name, left, top, 80, 22);
  edit->SetNumbersOnly(true);
  // Nine digits give at most 999999999, which fits a 32-bit int, so FieldNumber cannot overflow on
  // a field filled by hand.
  edit->SetMaxLength(9);
  return edit;
}

} // namespace

// Stops at the first forbidden character, so "a:b" fails on its second one. An empty prefix passes
// because the loop has nothing to test. Only characters are checked, not the length.
bool IsValidFramePrefix(const QString& prefix)
{
  for (QChar c : prefix)
    if (QStringLiteral("/\\:;*?\"<>|").contains(c))
      return false;
  return true;
}

// The order of the calls matters. CreateGroups must come first, as the later steps dereference the
// control pointers it sets. ConnectHandlers comes last, so filling in the start values cannot run
// a handler such as RangeChoice, which would overwrite the range and the order just shown. FSound
// exists before the body runs because CreateGroups builds the sound controls through it.
TFormConvert::TFormConvert(QWidget* owner) : TForm(owner), FSound(std::make_unique<SoundPart>(this))
{
  setObjectName(QStringLiteral("FormConvert"));
  SetCaption(Txt("ConvCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(430);
  // This height is provisional: StackGroups replaces it once it knows which groups are shown.
  SetClientHeight(602);
  CreateGroups();
  // The export mode is 1 for GIF, 2 for AVI and 3 for separate picture files. Without a converter
  // window the dialog is laid out for GIF, and ShowSettings then leaves the controls unfilled.
  const int mode = FormAVIEditor ? FormAVIEditor->FExportMode : 1;
  StackGroups(mode);
  ShowSettings(mode);
  ConnectHandlers();
}

// Defined here and not in the header, where SoundPart is only declared: the unique_ptr needs the
// complete type to delete it.
TFormConvert::~TFormConvert() = default;

// Builds the groups for all export kinds at once, so each control pointer is valid in every mode
// and the handlers need no null checks. The groups are created at top 0, and StackGroups gives the
// shown ones their real place.
void TFormConvert::CreateGroups()
{
  XPGroupBox9 = MakeGroup(this, "ConvGroupWhich", kGroupLeft, 0, kGroupWidth, 76);
  XPRadioButton5 = MakeChoice<TXPRadioButton>(XPGroupBox9, "XPRadioButton5", Txt("ConvAll"), 12, 20, 120);
  XPRadioButton6 = MakeChoice<TXPRadioButton>(XPGroupBox9, "XPRadioButton6", Txt("ConvSelected"), 140, 20, 260);
  XPRadioButton7 = MakeChoice<TXPRadioButton>(XPGroupBox9, "XPRadioButton7", Txt("ConvFrom"), 12, 46, 60);
  XPEdit1 = NumberField(XPGroupBox9, "XPEdit1", 76, 46);
  Label1 = MakeControl<TLabel>(XPGroupBox9, "Label1", 166, 48, 36, 18);
  Label1->SetCaption(Txt("ConvTo"));
  XPEdit2 = NumberField(XPGroupBox9, "XPEdit2", 204, 46);

  XPGroupBox8 = MakeGroup(this, "ConvGroupOrder", kGroupLeft, 0, kGroupWidth, 50);
  XPRButton1 = MakeChoice<TXPRadioButton>(XPGroupBox8, "XPRButton1", Txt("ConvInOrder"), 12, 20, 120);
  XPRButton2 = MakeChoice<TXPRadioButton>(XPGroupBox8, "XPRButton2", Txt("ConvReverse"), 140, 20, 120);
  XPRButton3 = MakeChoice<TXPRadioButton>(XPGroupBox8, "XPRButton3", Txt("ConvAsPicked"), 268, 20, 140);

  XPGroupBox1 = MakeGroup(this, "ConvGroupTime", kGroupLeft, 0, kGroupWidth, 52);
  CSpinEdit1 = MakeNumberBox(XPGroupBox1, "CSpinEdit1", 12, 20, 10, 100000, 10);

  XPGroupBox4 = MakeGroup(this, "ConvGroupSize", kGroupLeft, 0, kGroupWidth, 52);
  XPCheckBox5 = MakeChoice<TXPCheckBox>(XPGroupBox4, "XPCheckBox5", Txt("ConvApply"), 12, 20, 100);
  auto* widthLabel = MakeControl<TLabel>(XPGroupBox4, "LabelWidth", 120, 22, 56, 18);
  widthLabel->SetCaption(Txt("ConvWidth"));
  // The 32 here and the 4 for the height below are the same least values that ShowSettings puts in
  // for smaller stored sizes. Keep both places in step.
  CSpinEdit2 = MakeNumberBox(XPGroupBox4, "CSpinEdit2", 176, 20, 32, 100000, 1);
  auto* heightLabel = MakeControl<TLabel>(XPGroupBox4, "LabelHeight", 264, 22, 56, 18);
  heightLabel->SetCaption(Txt("ConvHeight"));
  CSpinEdit3 = MakeNumberBox(XPGroupBox4, "CSpinEdit3", 322, 20, 4, 100000, 1);

  XPGroupBox2 = MakeGroup(this, "ConvGroupGif", kGroupLeft, 0, kGroupWidth, 92);
  XPCheckBox1 = MakeChoice<TXPCheckBox>(XPGroupBox2, "XPCheckBox1", Txt("ConvGlobalMap"), 12, 20, 380);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(XPGroupBox2, "XPCheckBox2", Txt("ConvMerge"), 12, 42, 380);
  XPCheckBox3 = MakeChoice<TXPCheckBox>(XPGroupBox2, "XPCheckBox3", Txt("ConvCrop"), 12, 64, 380);

  XPGroupBox3 = MakeGroup(this, "ConvGroupSound", kGroupLeft, 0, kGroupWidth, 104);
  // The sound part creates these controls inside the group, so Build has to run before its
  // pointers are copied. The form's own fields then point to the same controls, which both the
  // form and FSound use.
  FSound->Build(XPGroupBox3, nullptr, 0, 0, "XPCheckBox4", "XPEdit3", "Panel3", nullptr);
  XPCheckBox4 = FSound->AddCheck;
  XPCheckBox4->SetCaption(Txt("ConvAddToAvi"));
  XPEdit3 = FSound->PathEdit;
  SpeedButton1 = FSound->ChooseButton;
  SpeedButton1->SetHint(Txt("ConvChoose"));
  SpeedButton2 = FSound->PlayButton;
  SpeedButton2->SetHint(Txt("ConvPlay"));
  Panel3 = FSound->DurationPanel;

  XPGroupBox7 = MakeGroup(this, "ConvGroupFormat", kGroupLeft, 0, kGroupWidth, 50);
  XPRadioButton1 = MakeChoice<TXPRadioButton>(XPGroupBox7, "XPRadioButton1", QStringLiteral("BMP"), 12, 20, 80);
  XPRadioButton2 = MakeChoice<TXPRadioButton>(XPGroupBox7, "XPRadioButton2", QStringLiteral("JPG"), 112, 20, 80);
  XPRadioButton3 = MakeChoice<TXPRadioButton>(XPGroupBox7, "XPRadioButton3", QStringLiteral("GIF"), 212, 20, 80);
  XPRadioButton4 = MakeChoice<TXPRadioButton>(XPGroupBox7, "XPRadioButton4", QStringLiteral("PNG"), 312, 20, 80);

  XPGroupBox5 = MakeGroup(this, "ConvGroupPrefix", kGroupLeft, 0, kGroupWidth, 52);
  XPEdit4 = MakeControl<TXPEdit>(XPGroupBox5, "XPEdit4", 12, 20, 200, 22);
  Label3 = MakeControl<TLabel>(XPGroupBox5, "Label3", 218, 22, 190, 18);

  XPGroupBox6 = MakeGroup(this, "ConvGroupFolder", kGroupLeft, 0, kGroupWidth, 52);
  XPEdit5 = MakeControl<TXPEdit>(XPGroupBox6, "XPEdit5", 12, 20, 360, 22);
  ButSetPathImages = MakeControl<TSpeedButton>(XPGroupBox6, "ButSetPathImages", 378, 20, 24, 22);
  ButSetPathImages->SetCaption(QStringLiteral("..."));
  ButSetPathImages->SetHint(Txt("ConvChoosePath"));

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 238, 566, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 334, 566, 88, 28);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
}

// Places the shown groups one below the other and fits the dialog to them. For GIF the heights 76,
// 50, 52, 52 and 92 give the tops 8, 90, 146, 204 and 262. The running top ends at 360, so the
// buttons stand at 364 and, being 28 high, make the client height 400.
void TFormConvert::StackGroups(int mode)
{
  const bool gif = mode == 1, avi = mode == 2, files = mode == 3;
  // The order of this table is the order on screen from top to bottom. A mode outside 1 to 3 would
  // show just the two groups marked true.
  const std::pair<TXPGroupBox*, bool> groups[] = {
      {XPGroupBox9, true},  {XPGroupBox8, gif || avi}, {XPGroupBox1, gif || avi},
      {XPGroupBox4, true},  {XPGroupBox2, gif},        {XPGroupBox3, avi},
      {XPGroupBox7, files}, {XPGroupBox5, files},      {XPGroupBox6, files},
  };
  int top = 8;
  for (const auto& [group, shown] : groups) {
    group->SetVisible(shown);
    // A hidden group must not advance top, or it would leave a hole in the stack.
    if (!shown)
      continue;
    group->SetTop(top);
    top += group->Height() + kGap;
  }
  // The buttons follow the last group shown, and the dialog ends below them
  // rather than keeping room for groups this export does not show.
  XiButton1->SetTop(top + 4);
  XiButton2->SetTop(top + 4);
  SetClientHeight(XiButton1->Top() + XiButton1->Height() + 8);
}

// Copies the converter window's settings into the controls; XiButton1Click is its counterpart and
// must use the same numbering. Stored values outside a control's range are replaced for display
// only, and the window's own fields change on OK.
void TFormConvert::ShowSettings(int mode)
{
  const TFormAVIEditor* e = FormAVIEditor;
  if (!e)
    return;
  TXPRadioButton* which[] = {XPRadioButton5, XPRadioButton6, XPRadioButton7};
  // The position in the array is the stored value: 0 all, 1 selected, 2 range. Anything else, such
  // as -1 or 3, falls back to 0 so that the index stays inside the array.
  which[e->FWhichFrames >= 0 && e->FWhichFrames <= 2 ? e->FWhichFrames : 0]->SetCheckedSilently(true);
  CSpinEdit1->SetValue(e->FExportFrameTime);
  // The stored range is shown only when it is the active choice. Otherwise the fields keep their
  // empty text, and choosing the range later fills them through RangeChoice.
  if (XPRadioButton7->Checked()) {
    XPEdit1->SetText(QString::number(e->FRangeFrom));
    XPEdit2->SetText(QString::number(e->FRangeTo));
  }
  // The count goes into the caption only when there is a selection. With none, the plain caption
  // from CreateGroups stays and the choice is disabled.
  if (e->FSelectedCount > 0)
    XPRadioButton6->SetCaption(Txt("ConvSelectedCount").arg(e->FSelectedCount));
  XPRadioButton6->SetEnabled(e->FSelectedCount > 0);

  // A stored width of 20 is shown as 32 and a stored height of 3 as 4, so a size that was never
  // set still gives usable start values.
  CSpinEdit2->SetValue(e->FNewWidth >= 32 ? e->FNewWidth : 32);
  CSpinEdit3->SetValue(e->FNewHeight > 3 ? e->FNewHeight : 4);
  XPCheckBox5->SetCheckedSilently(e->FResize);
  TXPRadioButton* order[] = {XPRButton1, XPRButton2, XPRButton3};
  // Same scheme as for the frames: 0 in order, 1 reversed, 2 as picked, and 0 for any other value.
  order[e->FFrameOrder >= 0 && e->FFrameOrder <= 2 ? e->FFrameOrder : 0]->SetCheckedSilently(true);

  if (mode == 1) {
    XPCheckBox1->SetCheckedSilently(e->FGifOptimize);
    // Merging and cropping count only together with the optimisation, so a stored flag is not
    // shown as checked while FGifOptimize is off. XiButton1Click applies the same rule when it
    // stores them.
    XPCheckBox2->SetCheckedSilently(e->FGifOptimize && e->FGifMerge);
    XPCheckBox3->SetCheckedSilently(e->FGifOptimize && e->FGifCrop);
  } else if (mode == 3) {
    XPEdit4->SetText(e->FFilePrefix);
    // Lower case is used for the comparison alone, so ".JPG" selects JPG too. An extension that
    // matches none of the tests below leaves PNG selected.
    const QString ext = e->FFileExt.toLower();
    TXPRadioButton* kind = XPRadioButton4;
    if (ext == QLatin1String(".bmp"))
      kind = XPRadioButton1;
    else if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
      kind = XPRadioButton2;
    else if (ext == QLatin1String(".gif"))
      kind = XPRadioButton3;
    kind->SetCheckedSilently(true);
    // The label shows the extension as stored, so ".jpeg" appears unchanged at first. Clicking a
    // kind or pressing OK uses ".jpg" instead.
    Label3->SetCaption(Txt("ConvFrameNumber") + e->FFileExt);
    // The folder belongs to the main form and not to the converter window, hence the separate null
    // check.
    XPEdit5->SetText(AVIForm ? AVIForm->FConverterFolder : QString());
  }
}

void TFormConvert::ConnectHandlers()
{
  XPRadioButton5->OnClick = [this](TObject* Sender) { XPRadioButton5Click(Sender); };
  XPRadioButton6->OnClick = [this](TObject* Sender) { XPRadioButton6Click(Sender); };
  XPRadioButton7->OnClick = [this](TObject* Sender) { XPRadioButton7Click(Sender); };
  XPRadioButton1->OnClick = [this](TObject* Sender) { XPRadioButton1Click(Sender); };
  XPRadioButton2->OnClick = [this](TObject* Sender) { XPRadioButton2Click(Sender); };
  XPRadioButton3->OnClick = [this](TObject* Sender) { XPRadioButton3Click(Sender); };
  XPRadioButton4->OnClick = [this](TObject* Sender) { XPRadioButton4Click(Sender); };
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  XPCheckBox2->OnClick = [this](TObject* Sender) { XPCheckBox2Click(Sender); };
  // The crop box shares the merge box's handler, as both do nothing but pass the focus on.
  XPCheckBox3->OnClick = [this](TObject* Sender) { XPCheckBox2Click(Sender); };
  XPCheckBox4->OnClick = [this](TObject* Sender) { XPCheckBox4Click(Sender); };
  SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
  SpeedButton2->OnClick = [this](TObject* Sender) { SpeedButton2Click(Sender); };
  ButSetPathImages->OnClick = [this](TObject* Sender) { ButSetPathImagesClick(Sender); };
  for (TCSpinEdit* box : {CSpinEdit1, CSpinEdit2, CSpinEdit3})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit2KeyPress(Sender, Key); };
  // The range fields take digits only too, and Enter and Escape alike.
  for (TXPEdit* edit : {XPEdit1, XPEdit2})
    edit->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit2KeyPress(Sender, Key); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// Common part of the three frame choices. Turning the range on starts it at the whole film, for 40
// frames 1 to 40; turning it off empties both fields. Numbers typed earlier are lost either way.
void TFormConvert::RangeChoice(bool fieldsOn, bool asPickedOn)
{
  if (!fieldsOn) {
    XPEdit1->SetText(QString());
    XPEdit2->SetText(QString());
  } else if (FormAVIEditor) {
    XPEdit1->SetText(QStringLiteral("1"));
    XPEdit2->SetText(QString::number(FormAVIEditor->FAviFrameCount));
  }
  XPEdit1->SetEnabled(fieldsOn);
  XPEdit2->SetEnabled(fieldsOn);
  // The order goes back to the first choice before "as picked" may be disabled, so that a disabled
  // button does not stay the checked one. A chosen reverse order is reset as well.
  XPRButton1->SetChecked(true);
  XPRButton3->SetEnabled(asPickedOn);
  XiButton1->SetFocus();
}

void TFormConvert::XPRadioButton5Click(TObject*) { RangeChoice(false, false); }
void TFormConvert::XPRadioButton6Click(TObject*) { RangeChoice(false, true); }
void TFormConvert::XPRadioButton7Click(TObject*) { RangeChoice(true, false); }

// Changes only the label. The extension itself is stored on OK, from whichever radio button is
// checked then.
void TFormConvert::ShowPictureKind(const char* ext) { Label3->SetCaption(Txt("ConvFrameNumber") + QLatin1String(ext)); }
void TFormConvert::XPRadioButton1Click(TObject*) { ShowPictureKind(".bmp"); }
void TFormConvert::XPRadioButton2Click(TObject*) { ShowPictureKind(".jpg"); }
void TFormConvert::XPRadioButton3Click(TObject*) { ShowPictureKind(".gif"); }
void TFormConvert::XPRadioButton4Click(TObject*) { ShowPictureKind(".png"); }

void TFormConvert::XPCheckBox1Click(TObject*)
{
  const bool on = XPCheckBox1->Checked();
  if (!on) {
    // The silent setter is meant to keep the dependent boxes' own click handler out of this.
    // Checking the first box again enables both but does not bring back their earlier checks.
    XPCheckBox2->SetCheckedSilently(false);
    XPCheckBox3->SetCheckedSilently(false);
  }
  XPCheckBox2->SetEnabled(on);
  XPCheckBox3->SetEnabled(on);
  XiButton1->SetFocus();
}

void TFormConvert::XPCheckBox2Click(TObject*) { XiButton1->SetFocus(); }

void TFormConvert::XPCheckBox4Click(TObject*)
{
  if (!XPCheckBox4->Checked())
    FSound->StopIfFile();
  XiButton1->SetFocus();
}

void TFormConvert::SpeedButton1Click(TObject*) { FSound->ChooseFile("SoundNotStandardWav", true); }

void TFormConvert::SpeedButton2Click(TObject*) { FSound->Play(); }

void TFormConvert::ButSetPathImagesClick(TObject*)
{
  // The current text goes in as the starting value, and the same variable receives the result.
  // When the choice is cancelled the function returns before the field is touched.
  QString folder = XPEdit5->Text();
  if (!ChooseDirectory(folder, this))
    return;
  XPEdit5->SetText(folder);
  XiButton1->SetFocus();
}

void TFormConvert::CSpinEdit2KeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

void TFormConvert::FormCloseQuery(TObject*, bool& CanClose)
{
  // Clearing the box already makes this call in XPCheckBox4Click, so closing repeats it only while
  // the box is still checked. Closing is never refused.
  if (XPCheckBox4->Checked())
    FSound->StopIfFile();
  CanClose = true;
}

// Writes the controls back into the converter window, and the picture folder into the main form.
// Without a converter window nothing is stored. The size is stored even when resizing is off, so
// the numbers are there the next time the dialog opens.
void TFormConvert::XiButton1Click(TObject*)
{
  TFormAVIEditor* e = FormAVIEditor;
  if (!e)
    return;
  // The mode also decides how the width is stored. For AVI the integer division turns 100 into 96,
  // while the other kinds keep 100.
  const int mode = e->FExportMode;
  e->FWhichFrames = XPRadioButton5->Checked() ? 0 : XPRadioButton6->Checked() ? 1 : 2;
  e->FExportFrameTime = CSpinEdit1->Value();
  e->FFrameOrder = XPRButton1->Checked() ? 0 : XPRButton2->Checked() ? 1 : 2;
  e->FResize = XPCheckBox5->Checked();
  // AVI frames are a whole number of 32-pixel blocks wide.
  e->FNewWidth = mode == 2 ? CSpinEdit2->Value() / 32 * 32 : CSpinEdit2->Value();
  e->FNewHeight = CSpinEdit3->Value();
  // With another frame choice the earlier FRangeFrom and FRangeTo stay as they were.
  if (XPRadioButton7->Checked()) {
    const int count = e->FAviFrameCount;
    // A blank start means the first frame and a blank end the last one.
    int from = FieldNumber(XPEdit1, 1);
    int to = FieldNumber(XPEdit2, count);
    // Swapping has to come before the limits. With 40 frames, 50 and 10 become 10 and 50 and then
    // 10 to 40; limiting first would turn the 50 into 1 and give 1 to 10.
    if (to < from)
      std::swap(from, to);
    // A start outside the film goes to frame 1, not to the nearest end: with 40 frames, 50 to 60
    // becomes 1 to 40.
    if (from < 1 || from > count)
      from = 1;
    if (to > count || to < 1)
      to = count;
    e->FRangeFrom = from;
    e->FRangeTo = to;
  }
  // Only the current kind's settings are written, so those of the other kinds survive. In the
  // picture branch an empty folder field keeps the earlier folder.
  if (mode == 1) {
    e->FGifOptimize = XPCheckBox1->Checked();
    e->FGifMerge = e->FGifOptimize && XPCheckBox2->Checked();
    e->FGifCrop = e->FGifOptimize && XPCheckBox3->Checked();
  } else if (mode == 2) {
    e->FAddWav = XPCheckBox4->Checked() && !XPEdit3->Text().isEmpty();
    // The path is stored even when the sound is not to be added, while FAddWav above needs both
    // the check and a path.
    e->FWavFileName = XPEdit3->Text();
  } else if (mode == 3) {
    // A folder typed without its closing '/' still gets the files inside it.
    if (!XPEdit5->Text().isEmpty() && AVIForm)
      AVIForm->FConverterFolder = IncludeTrailingPathDelimiter(XPEdit5->Text());
    e->FFileExt = XPRadioButton1->Checked()   ? QStringLiteral(".bmp")
                  : XPRadioButton2->Checked() ? QStringLiteral(".jpg")
                  : XPRadioButton3->Checked() ? QStringLiteral(".gif")
                                              : QStringLiteral(".png");
    // A prefix with a forbidden character is reported and the earlier one stays in force. The
    // extension and the folder have already been stored by this point.
    if (IsValidFramePrefix(XPEdit4->Text()))
      e->FFilePrefix = XPEdit4->Text();
    else
      ShowMessage(Txt("ConvBadPrefix"));
  }
}
