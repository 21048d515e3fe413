/*
 * Lets the user choose the modifiers and the letter of one capture hot key. The constructor builds
 * the controls and loads the slot from the main form, which must exist by then. OK tries the
 * combination by registering it and releasing it at once, and writes the slot only when that
 * worked. The lasting registration is made by the capture window, which reads the slots each time
 * it is shown.
 */
#include "generators/FormHotKey.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "generators/CaptureHotKeys.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

TFormHotKey::TFormHotKey(QWidget* owner) : TForm(owner)
{
  setObjectName(QStringLiteral("FormHotKey"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(120);

  XPCheckBox1 = MakeChoice<TXPCheckBox>(this, "XPCheckBox1", QStringLiteral("Alt"), 12, 12, 70);
  XPCheckBox2 = MakeChoice<TXPCheckBox>(this, "XPCheckBox2", QStringLiteral("Ctrl"), 12, 36, 70);
  XPCheckBox3 = MakeChoice<TXPCheckBox>(this, "XPCheckBox3", QStringLiteral("Shift"), 12, 60, 70);
  ComboBox1 = MakeControl<TComboBox>(this, "ComboBox1", 100, 34, 70, 24);
  ComboBox1->SetStyle(csDropDownList);
  // Every letter but X.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (letter != 'X')
      ComboBox1->Items()->Add(QString(QChar::fromLatin1(letter)));

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 190, 12, 96, 28);
  XiButton1->SetCaption(QStringLiteral("OK"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 190, 50, 96, 28);
  XiButton2->SetCaption(Txt("HotKeyCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);

  const TAVIForm& main = *AVIForm;
  // Keeps the index within the three slots, since it goes into arrays of three: -1 becomes 0 and 5
  // becomes 2.
  FKeyIndex = std::clamp(main.FHotKeyIndex, 0, 2);
  static const char* const captions[3] = {"HotKeyCaptionStart", "HotKeyCaptionPause", "HotKeyCaptionStop"};
  SetCaption(Txt(captions[FKeyIndex]));
  const int mask = main.FHotKeyModifiers[FKeyIndex];
  // The mask holds the system's modifier bits: a value of 3 is MOD_ALT (1) plus MOD_CONTROL (2),
  // so Alt and Ctrl are ticked and Shift (4) is not.
  XPCheckBox1->SetCheckedSilently(mask & MOD_ALT);
  XPCheckBox2->SetCheckedSilently(mask & MOD_CONTROL);
  XPCheckBox3->SetCheckedSilently(mask & MOD_SHIFT);
  // A letter not offered leaves the list without a selection.
  ComboBox1->SetItemIndex(ComboBox1->Items()->IndexOf(QString(QChar::fromLatin1(main.FHotKeyKeys[FKeyIndex]))));

  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  if (IsEnglishEdition()) {
    ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };
    for (TXPCheckBox* box : {XPCheckBox1, XPCheckBox2, XPCheckBox3})
      box->OnClick = [this](TObject* Sender) { XPCheckBoxClick(Sender); };
  }
}

// After a choice the focus goes to OK. This is wired in the English edition only, and after the
// boxes are filled.
void TFormHotKey::ComboBox1Change(TObject*) { XiButton1->SetFocus(); }

void TFormHotKey::XPCheckBoxClick(TObject*) { XiButton1->SetFocus(); }

void TFormHotKey::XiButton1Click(TObject*)
{
  // Without a letter there is nothing to hold: the dialog waits for one.
  const QString letter = ComboBox1->Text();
  if (ComboBox1->ItemIndex() < 0 || letter.isEmpty()) {
    // The button has already set mrOk; mrNone takes that back and keeps the dialog open.
    SetModalResult(mrNone);
    return;
  }
  const int mask = (XPCheckBox1->Checked() ? MOD_ALT : 0) | (XPCheckBox2->Checked() ? MOD_CONTROL : 0) |
                   (XPCheckBox3->Checked() ? MOD_SHIFT : 0);
  // For A to Z the character code is also the virtual key code, 65 for A, so the letter can be
  // registered as it is.
  const char key = letter.at(0).toLatin1();
  const int id = HotKeyIds[FKeyIndex];
  UnregisterHotKey(Handle(), id);
  if (RegisterHotKey(Handle(), id, static_cast<UINT>(mask), static_cast<UINT>(key))) {
    // The registration was only a trial, so the key is given back before the slot is written.
    UnregisterHotKey(Handle(), id);
    AVIForm->FHotKeyModifiers[FKeyIndex] = mask;
    AVIForm->FHotKeyKeys[FKeyIndex] = key;
    return;
  }
  MessageDlg(Txt("HotKeyTaken"), mtError, mbOK);
  SetModalResult(mrIgnore);
}
