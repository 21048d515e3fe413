/*
 * Leads the user through four pages in one window. FPage holds the current page; the "next" and
 * "back" handlers change it, swap the visible page and move the focus. The choices stay in the
 * pages' controls, so going back loses nothing, until finishing gathers them into FChoices for the
 * caller to read. The settings pointer may be null and is checked before each use; it serves the
 * show-at-start flag and the sort order of added files.
 */
#include "app/FormWizard.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "app/WizardPages.h"
#include "frames/AddFileOrder.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

#include <vector>

// The constructor does not set this pointer; whoever creates the shared instance has to assign it.
TFormWizard* FormWizard = nullptr;

namespace {

TXiButton* WizardButton(TFormWizard* wizard, const char* name, const char* textKey, int left)
{
  auto* button = new TXiButton(wizard);
  button->setObjectName(QLatin1String(name));
  button->SetBounds(left, 300, 116, 28);
  button->SetCaption(Txt(textKey));
  return button;
}

} // namespace

TFormWizard::TFormWizard(QWidget* owner, TMainFormState* settings) : TForm(owner), FSettings(settings)
{
  setObjectName(QStringLiteral("FormWizard"));
  SetCaption(Txt("WizardCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(530);
  SetClientHeight(340);

  // All pages are made at once and live as long as the form, so any handler may read any page,
  // shown or not.
  FrameTypeFile1 = new TFrameTypeFile(this);
  FrameSizeOfFrame1 = new TFrameSizeOfFrame(this);
  FrameTime1 = new TFrameTimeOfFrame(this);
  FrameAdd1 = new TFrameAdd(this);
  // The file list fills the page area; the other pages sit at the top.
  FrameAdd1->SetBounds(0, 0, 530, 268);
  for (TFrame* page : std::initializer_list<TFrame*>{FrameTypeFile1, FrameSizeOfFrame1, FrameTime1}) {
    page->SetBounds(0, 0, 530, 150);
    page->Hide();
  }
  FrameAdd1->Hide();

  XPCheckBox1 = new TXPCheckBox(this);
  XPCheckBox1->setObjectName(QStringLiteral("XPCheckBox1"));
  XPCheckBox1->SetBounds(8, 272, 300, 20);
  XPCheckBox1->SetCaption(Txt("WizardShowAtStart"));
  XiButton3 = WizardButton(this, "XiButton3", "WizardBack", 34);
  XiButton4 = WizardButton(this, "XiButton4", "WizardCreateProject", 156);
  XiButton4->SetModalResult(mrOk);
  XiButton1 = WizardButton(this, "XiButton1", "WizardNext", 278);
  XiButton1->SetDefault(true);
  XiButton2 = WizardButton(this, "XiButton2", "WizardCancel", 404);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
  XiButton3->Hide();
  XiButton4->Hide();

  OpenPictureDialog1 = std::make_unique<TOpenPictureDialog>(this);
  SetUpPictureOpenDialog(*OpenPictureDialog1);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  XiButton4->OnClick = [this](TObject* Sender) { XiButton4Click(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  FrameAdd1->XiButton1->OnClick = [this](TObject* Sender) { FrameAdd1XiButton1Click(Sender); };
  FrameAdd1->XiButton2->OnClick = [this](TObject* Sender) { FrameAdd1XiButton2Click(Sender); };
  FrameAdd1->ListView1->OnSelectItem = [this](TObject*, TListItem*, bool) { ListView1SelectItem(); };
  for (TCSpinEdit* box : {FrameSizeOfFrame1->CSpinEdit1, FrameSizeOfFrame1->CSpinEdit2, FrameTime1->CSpinEdit1})
    box->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEditKeyPress(Sender, Key); };
}

// Defined here and not in the header because the unique_ptr member needs the complete
// TOpenPictureDialog type to delete it, and the header only declares that class.
TFormWizard::~TFormWizard() = default;

// Relies on the state the constructor left, with the other pages, "back" and "create project"
// hidden; it shows only the first page.
void TFormWizard::FormShow(TObject*)
{
  FPage = 0;
  FrameTypeFile1->Show();
  XiButton1->SetEnabled(true);
  if (FSettings)
    XPCheckBox1->SetCheckedSilently(FSettings->FStartWizard);
  FocusFirstField();
}

// Applies to the last page, where "next" becomes the finish button and needs at least one file.
// "Create project" is not touched, so a project can be made with an empty list.
void TFormWizard::EnableFinish() { XiButton1->SetEnabled(FrameAdd1->ListView1->Items()->Count() > 0); }

QWidget* TFormWizard::FirstField() const
{
  switch (FPage) {
  case 0:
    return FrameTypeFile1->XPRadioButton2->Checked() ? static_cast<QWidget*>(FrameTypeFile1->XPRadioButton2)
                                                     : FrameTypeFile1->XPRadioButton1;
  case 1: return FrameSizeOfFrame1->CSpinEdit1;
  case 2: return FrameTime1->CSpinEdit1;
  default:
    // An empty list has nothing to finish with: the user's next step is
    // "add", and Enter there opens the picture dialog.
    if (FrameAdd1->ListView1->Items()->Count() > 0)
      return FrameAdd1->ListView1;
    return FrameAdd1->XiButton1;
  }
}

// As a Tab would put it there: a number field's text is selected, so what
// the user types replaces it, and a button draws its focus.
void TFormWizard::FocusFirstField() { FirstField()->setFocus(Qt::TabFocusReason); }

// A control that is disabled or hidden while it has the focus hands it to
// the next one in the tab order, which may be "cancel", where the next
// Enter would close the wizard and throw away every choice made. The focus
// goes to the page's first field instead.
void TFormWizard::KeepFocusUsable(QWidget* focusBefore)
{
  // The caller must note the focused control before it disables anything, because Qt may already
  // have moved the focus by now. isVisibleTo asks about visibility within the form, so the answer
  // does not depend on the form itself being on screen.
  if (focusBefore && (!focusBefore->isEnabled() || !focusBefore->isVisibleTo(this)))
    FocusFirstField();
}

void TFormWizard::XiButton1Click(TObject*)
{
  // On the last page the button finishes instead of advancing. The choices are collected before
  // the modal result is set, so they are ready when the dialog closes.
  if (FPage >= 3) {
    FPage = 3;
    Collect(1);
    SetModalResult(mrOk);
    return;
  }
  ++FPage;
  switch (FPage) {
  case 1:
    FrameTypeFile1->Hide();
    FrameSizeOfFrame1->Show();
    XiButton1->SetEnabled(true);
    XiButton3->Show();
    break;
  case 2:
    FrameSizeOfFrame1->Hide();
    FrameTime1->Show();
    XiButton1->SetCaption(Txt("WizardNext"));
    break;
  case 3:
    FrameTime1->Hide();
    FrameAdd1->Show();
    XiButton4->Show();
    FrameAdd1->XiButton2->SetEnabled(false);
    EnableFinish();
    // The caption is set on each arrival, since the user may have gone back and picked the other
    // file type.
    XiButton1->SetCaption(Txt(FrameTypeFile1->XPRadioButton1->Checked() ? "WizardCreateAvi" : "WizardCreateGif"));
    break;
  }
  // Every page shows with the focus in its own first field, never on a
  // button the change disabled or hid.
  FocusFirstField();
}

void TFormWizard::XiButton3Click(TObject*)
{
  FPage = std::max(0, FPage - 1);
  switch (FPage) {
  case 0:
    FrameTypeFile1->Show();
    FrameSizeOfFrame1->Hide();
    XiButton3->Hide();
    break;
  case 1:
    FrameSizeOfFrame1->Show();
    FrameTime1->Hide();
    break;
  default:
    FrameTime1->Show();
    FrameAdd1->Hide();
    XiButton4->Hide();
    XiButton1->SetCaption(Txt("WizardNext"));
    break;
  }
  // An empty file list may have disabled "next" on the last page; the earlier pages have no such
  // condition.
  XiButton1->SetEnabled(true);
  FocusFirstField();
}

// Closing is left to the button's own mrOk; the 0 records that only the project is wanted, where
// finishing through "next" passes 1.
void TFormWizard::XiButton4Click(TObject*) { Collect(0); }

void TFormWizard::CSpinEditKeyPress(TObject*, char16_t& Key) { FocusButtonsOnEnterEscape(Key, XiButton1, XiButton2); }

// The show-at-start choice is kept even when the wizard is cancelled.
void TFormWizard::XiButton2Click(TObject*) { StoreStartWizard(); }

void TFormWizard::StoreStartWizard()
{
  if (FSettings)
    FSettings->FStartWizard = XPCheckBox1->Checked();
}

void TFormWizard::Collect(int create)
{
  // Starting from a fresh object keeps the file list from growing if this runs more than once. The
  // size is copied even when AutoSize is on, so the reader of the choices has to check that flag
  // first.
  TWizardChoices c;
  c.OutputType = FrameTypeFile1->XPRadioButton1->Checked() ? 0 : 1;
  c.Stretch = FrameSizeOfFrame1->XPCheckBox2->Checked();
  c.AutoSize = FrameSizeOfFrame1->XPCheckBox1->Checked();
  c.Width = FrameSizeOfFrame1->CSpinEdit1->Value();
  c.Height = FrameSizeOfFrame1->CSpinEdit2->Value();
  c.Time = FrameTime1->CSpinEdit1->Value();
  TListItems* rows = FrameAdd1->ListView1->Items();
  for (int i = 0; i < rows->Count(); ++i)
    c.Files << rows->Item(i)->Caption();
  c.Create = create;
  FChoices = c;
  StoreStartWizard();
}

void TFormWizard::FrameAdd1XiButton1Click(TObject*)
{
  if (!OpenPictureDialog1->Execute())
    return;
  QStringList names = OpenPictureDialog1->Files();
  const int order = FSettings ? FSettings->FAddSortOrder : 0;
  // Only the newly chosen names are sorted; they are then added after the rows already in the
  // list. Without settings the order is 0.
  SortAddedFiles(names, order);
  for (const QString& name : names) {
    // Lets the window repaint during a long list, but pending input is handled too, so other
    // handlers can run between two rows.
    Application->ProcessMessages();
    FrameAdd1->ListView1->Items()->Add()->SetCaption(name);
  }
  EnableFinish();
  // With pictures chosen the next Enter finishes the wizard.
  if (XiButton1->isEnabled())
    XiButton1->setFocus(Qt::TabFocusReason);
}

void TFormWizard::FrameAdd1XiButton2Click(TObject*)
{
  // Read first, because disabling the button that was just clicked moves the focus away from it.
  QWidget* focus = window()->focusWidget();
  TListView* list = FrameAdd1->ListView1;
  std::vector<int> selected;
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Item(i)->Selected())
      selected.push_back(i);
  // Deleting from the highest index down keeps the remaining indexes valid. With rows 1 and 3
  // selected, removing 1 first would turn row 3 into row 2, and the second deletion would hit the
  // wrong row.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    list->Items()->Delete(*it);
  FrameAdd1->XiButton2->SetEnabled(list->SelCount() > 0);
  EnableFinish();
  KeepFocusUsable(focus);
}

void TFormWizard::ListView1SelectItem()
{
  QWidget* focus = window()->focusWidget();
  FrameAdd1->XiButton2->SetEnabled(FrameAdd1->ListView1->SelCount() > 0);
  KeepFocusUsable(focus);
}
