// The AVI converter's construction: its components, actions and menus in
// their start-up state (every frame command disabled until a file is open).
#include "output/FormAVIEditor.h"

#include "app/ToolGlyphs.h"
#include "gif/GIFImage.h"
#include "output/AviEditorThreads.h"
#include "output/AviToBitmap.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Gauges.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"

#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>

// The constructor does not set this pointer; it stays null until other code assigns it.
TFormAVIEditor* FormAVIEditor = nullptr;
TAviEditorThread* GifExportThread = nullptr;
TSaveToAVIThread* AviExportThread = nullptr;
TSaveToBMPJPGGIFPNG* FilesExportThread = nullptr;

namespace {

// Letters are passed in upper case, since a letter's key code is its upper-case character.
constexpr TShortCut Ctrl(char key) { return static_cast<TShortCut>(scCtrl | key); }

// The action starts disabled and without a handler; the caller sets OnExecute. A shortCut of 0
// means no shortcut, and an image of -1 means no picture.
TAction* MakeAction(TActionList* list, const char* name, const QString& caption, const QString& hint,
                    TShortCut shortCut, int image)
{
  auto* action = new TAction(list);
  action->SetName(QString::fromLatin1(name));
  action->SetCaption(caption);
  action->SetHint(hint);
  action->SetShortCut(shortCut);
  action->SetImageIndex(image);
  action->SetEnabled(false);
  return action;
}

// The button gets no click handler here: what it does comes from the action, which has to exist by
// now.
TToolButton* AddButton(TToolBar* bar, TAction* action)
{
  auto* button = new TToolButton(bar);
  button->SetAction(action);
  return button;
}

// For a command that also stands elsewhere: the item shares the action with the tool bar button or
// popup item, so the handler is set in one place.
TMenuItem* AddItem(TMenuItem* parent, QObject* owner, const char* name, TAction* action)
{
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetAction(action);
  parent->Add(item);
  return item;
}

// For items without an action: the menu headings, and commands whose shortcut and click handler
// the caller sets itself.
TMenuItem* AddItem(TMenuItem* parent, QObject* owner, const char* name, const QString& caption)
{
  auto* item = new TMenuItem(owner);
  item->SetName(QString::fromLatin1(name));
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

// A field with its spin button on a captioned panel of the tool bar.
TPanel* FieldPanel(TToolBar* bar, const QString& caption, TEdit*& edit, TCSpinButton*& spin)
{
  auto* panel = new TPanel(bar);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption(caption);
  panel->SetAlignment(taLeftJustify);
  panel->SetBounds(0, 0, 150, 22);
  edit = new TEdit(panel);
  // The caption has the first 54 pixels; the field then runs to 54 + 80 = 134, where the spin
  // button starts, and that ends at 149 inside the panel's 150. Changing one width means moving
  // the rest.
  edit->SetBounds(54, 1, 80, 20);
  // Only digits can be typed (a frame number or a time), at most nine.
  edit->SetNumbersOnly(true);
  // Nine digits reach at most 999999999, which still fits a 32-bit int; ten digits could exceed
  // its 2147483647.
  edit->SetMaxLength(9);
  spin = new TCSpinButton(panel);
  spin->SetBounds(134, 1, 15, 20);
  return panel;
}

} // namespace

TFormAVIEditor::TFormAVIEditor(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("AviEditorCaption"));
  SetPosition(poScreenCenter);
  // The actions and their image list come first because the tool bar, the popup menu in
  // CreateViews and the main menu all take those pointers. Called earlier, they would be tied to
  // null actions.
  CreateActions();
  CreateToolBar();
  CreateViews();
  CreateMenus();
  OpenDialog1 = std::make_unique<TOpenDialog>(this);
  OpenDialog1->SetFilter(QStringLiteral("AVI files (*.avi)|*.avi"));
  SaveDialog1 = std::make_unique<TSaveDialog>(this);
  // Added to the options already set, so the dialog's defaults stay in force.
  SaveDialog1->SetOptions(SaveDialog1->Options() | ofOverwritePrompt);

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
  // Only prepared here, not started. While it runs it calls ShowCheckProgress five times a second.
  FCheckTimer = new QTimer(this);
  FCheckTimer->setInterval(200);
  connect(FCheckTimer, &QTimer::timeout, this, [this] { ShowCheckProgress(); });
  SetBounds(Left(), Top(), 845, 501);
  Constraints()->SetMinWidth(645);
  Constraints()->SetMinHeight(200);
}

// Defined here and not in the header, where the types behind several unique_ptr members are only
// declared; deleting them needs the full types that this file includes.
TFormAVIEditor::~TFormAVIEditor() = default;

// Connects the commands that save, copy, add or export frames. The select and stop actions get
// their handlers in CreateActions, which calls this last because each action must exist before its
// OnExecute is set.
void TFormAVIEditor::ConnectCommands()
{
  ActionSave->OnExecute = [this](TObject* Sender) { ActionSaveExecute(Sender); };
  ActionCopy->OnExecute = [this](TObject* Sender) { ActionCopyExecute(Sender); };
  ActionAddToProject->OnExecute = [this](TObject* Sender) { ActionAddToProjectExecute(Sender); };
  ActionSaveToGif->OnExecute = [this](TObject* Sender) { ActionSaveToGifExecute(Sender); };
  ActionSaveToAVI->OnExecute = [this](TObject* Sender) { ActionSaveToAVIExecute(Sender); };
  ActionSaveFiles->OnExecute = [this](TObject* Sender) { ActionSaveFilesExecute(Sender); };
}

void TFormAVIEditor::CreateActions()
{
  ImageList1 = new TImageList(this);
  // Fills the list that the tg... image indices of the actions, buttons and menu items refer to.
  MakeToolGlyphs(*ImageList1);
  ActionList1 = new TActionList(this);
  ActionList1->SetImages(ImageList1);
  // A shortcut letter may serve one command of this window only: S, C, G, A, H, I, F and W are
  // taken here, O and X in CreateMenus.
  ActionSave = MakeAction(ActionList1, "ActionSave", Txt("AviEdSave"), Txt("AviEdSaveHint"), Ctrl('S'), tgSaveFrame);
  ActionCopy = MakeAction(ActionList1, "ActionCopy", Txt("AviEdCopy"), Txt("AviEdCopyHint"), Ctrl('C'), tgCopy);
  ActionSaveToGif =
      MakeAction(ActionList1, "ActionSaveToGif", Txt("AviEdSaveToGif"), Txt("AviEdSaveToGif"), Ctrl('G'), tgCreate);
  ActionSaveToAVI = MakeAction(ActionList1, "ActionSaveToAVI", Txt("AviEdSaveToAvi"), Txt("AviEdSaveToAvi"), Ctrl('A'),
                               tgAviConverter);
  // Has neither hint nor shortcut here; NameSaveFilesAction is there to rename it for the chosen
  // file type.
  ActionSaveFiles = MakeAction(ActionList1, "ActionSaveFiles", Txt("AviEdSaveFiles"), QString(), 0, tgSaveAs);
  ActionBreak = MakeAction(ActionList1, "ActionBreak", Txt("AviEdBreak"), Txt("AviEdBreak"), Ctrl('H'), tgStop);
  ActionAddToProject =
      MakeAction(ActionList1, "ActionAddToProject", Txt("AviEdAddToProject"), QString(), Ctrl('I'), tgAdd);
  ActionSelect = MakeAction(ActionList1, "ActionSelect", Txt("AviEdSelect"), QString(), Ctrl('F'), tgSelectAll);
  ActionSelectAll = MakeAction(ActionList1, "ActionSelectAll", Txt("AviEdSelectAll"), QString(), Ctrl('W'), -1);
  ActionSelect->OnExecute = [this](TObject* Sender) { ActionSelectExecute(Sender); };
  ActionSelectAll->OnExecute = [this](TObject* Sender) { ActionSelectAllExecute(Sender); };
  ActionBreak->OnExecute = [this](TObject* Sender) { ActionBreakExecute(Sender); };
  ConnectCommands();
}

// Needs ImageList1 and the actions from CreateActions. The export and frame buttons work through
// their actions, while the open button, the check boxes and the two fields are connected to the
// window's methods directly.
void TFormAVIEditor::CreateToolBar()
{
  ToolBar1 = new TToolBar(this);
  ToolBar1->SetAlign(alTop);
  ToolBar1->SetHeight(26);
  ToolBar1->SetImages(ImageList1);
  // Without an action, which MakeAction would have disabled, so a file can be opened while every
  // frame command is still off.
  ToolButOpen = new TToolButton(ToolBar1);
  ToolButOpen->SetImageIndex(tgOpen);
  ToolButOpen->SetHint(Txt("AviEdOpen"));
  ToolButOpen->OnClick = [this](TObject* Sender) { ToolButOpenClick(Sender); };
  ToolButGif = AddButton(ToolBar1, ActionSaveToGif);
  ToolButAvi = AddButton(ToolBar1, ActionSaveToAVI);
  ToolButFiles = AddButton(ToolBar1, ActionSaveFiles);
  ToolButBreak = AddButton(ToolBar1, ActionBreak);
  ToolButSave = AddButton(ToolBar1, ActionSave);
  ToolButCopy = AddButton(ToolBar1, ActionCopy);
  ToolButAdd = AddButton(ToolBar1, ActionAddToProject);

  XPCheckBox1 = new TXPCheckBox(ToolBar1);
  XPCheckBox1->SetCaption(Txt("AviEdOnlyInfo"));
  XPCheckBox1->SetWidth(110);
  XPCheckBox1->OnClick = [this](TObject* Sender) { XPCheckBox1Click(Sender); };
  // Wide enough for the bare box, as it has no caption. Its handler hangs on the mouse release,
  // unlike the OnClick of XPCheckBox1.
  XPCheckBox2 = new TXPCheckBox(ToolBar1);
  XPCheckBox2->SetWidth(20);
  XPCheckBox2->SetEnabled(false);
  XPCheckBox2->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    XPCheckBox2MouseUp(Sender, Button, Shift, X, Y);
  };

  // FieldPanel fills in Edit1 and CSpinButton1 through its reference parameters, as the later call
  // does for Edit2 and CSpinButton2. Both calls must come before the loops below, which use the
  // four pointers.
  Panel1 = FieldPanel(ToolBar1, Txt("AviEdFramesPanel"), Edit1, CSpinButton1);
  // The time field's caption stands apart from the frame field's spin button.
  auto* gap = new TPanel(ToolBar1);
  gap->SetBevelOuter(bvNone);
  gap->SetCaption(QString());
  gap->SetBounds(0, 0, 10, 22);
  Panel2 = FieldPanel(ToolBar1, Txt("AviEdTimePanel"), Edit2, CSpinButton2);
  // Both spin buttons share one pair of handlers, so a change to a step affects the frame field
  // and the time field alike.
  for (TCSpinButton* spin : {CSpinButton1, CSpinButton2}) {
    spin->OnDownClick = [this](TObject* Sender) { CSpinButton1DownClick(Sender); };
    spin->OnUpClick = [this](TObject* Sender) { CSpinButton1UpClick(Sender); };
  }
  // Typed keys are handled apart, because one field takes a frame number and the other a time in
  // milliseconds.
  Edit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { Edit1KeyPress(Sender, Key); };
  Edit2->OnKeyPress = [this](TObject* Sender, char16_t& Key) { Edit2KeyPress(Sender, Key); };
  // Frame numbers in Edit1 count from 1, so the 0 shown at the start names no frame.
  for (TEdit* edit : {Edit1, Edit2}) {
    edit->SetText(QStringLiteral("0"));
    edit->SetEnabled(false);
  }
  CSpinButton1->SetEnabled(false);
  CSpinButton2->SetEnabled(false);
}

// Builds the status bar, the description on the left and the scrolling frame view that takes the
// rest. It needs the actions for the popup menu, but no open file.
void TFormAVIEditor::CreateViews()
{
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetAlign(alBottom);
  const int widths[] = {320, 90, 130, 140};
  for (int width : widths)
    StatusBar1->Panels()->Add()->SetWidth(width);
  StatusBar1->Panels()->Items(1)->SetAlignment(taCenter);
  // The state panel widens for the edition's longest state where this
  // system's font draws it wider than the panel ("Оптимизация" lost its
  // first letter).
  int stateWidth = widths[1];
  // The checking text is measured with the three-digit 100, so that shorter numbers fit as well.
  for (const QString& state : {Txt("AviEdStart"), Txt("AviEdLaunch"), Txt("AviEdOptimizing"), Txt("AviEdSaving"),
                               Txt("AviEdTesting"), Txt("AviEdWavStep"), Txt("AviEdChecking").arg(100)})
    stateWidth = std::max(stateWidth, StatusBar1->PanelWidthFor(state));
  // The width only grows: if the widest text needs 112 pixels the panel gets 112, and if all fit
  // in 90 it stays at 90.
  StatusBar1->Panels()->Items(1)->SetWidth(stateWidth);

  Memo1 = new TMemo(this);
  Memo1->SetAlign(alLeft);
  Memo1->SetWidth(260);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(ssBoth);
  // The description's values follow a tab after labels of many widths; one
  // tab stop past the widest label lines them up in a column.
  Memo1->setTabStopDistance(26 * QFontMetricsF(Memo1->font()).averageCharWidth());
  // Made after Memo1 with the same left alignment, so that it stands at the memo's right edge and
  // dragging it resizes the memo.
  Splitter1 = new TSplitter(this);
  Splitter1->SetAlign(alLeft);

  ScrollBox1 = new TScrollBox(this);
  ScrollBox1->SetAlign(alClient);
  // The paint box sits in this panel and the panel in the scroll box. Both start at zero size, so
  // no picture area shows until they are given a frame's size.
  Panel3 = new TPanel(ScrollBox1);
  Panel3->SetBevelOuter(bvNone);
  Panel3->SetBounds(0, 0, 0, 0);
  PaintBox1 = new TPaintBox(Panel3);
  PaintBox1->SetBounds(0, 0, 0, 0);
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };

  PopupMenu1 = new TPopupMenu(this);
  AddItem(PopupMenu1->Items(), this, "PopupSave", ActionSave);
  AddItem(PopupMenu1->Items(), this, "PopupCopy", ActionCopy);
  AddItem(PopupMenu1->Items(), this, "PopupSelect", ActionSelect);
  AddItem(PopupMenu1->Items(), this, "PopupSelectAll", ActionSelectAll);
  // Set on the scroll box too, so that the menu also opens beside a picture smaller than the view.
  PaintBox1->SetPopupMenu(PopupMenu1);
  ScrollBox1->SetPopupMenu(PopupMenu1);

  // An empty bitmap from the start, so the pointer is already set before the first frame is
  // decoded.
  FFrameBitmap = std::make_unique<TBitmap>();
}

// Builds the file and frame menus from the actions made in CreateActions. Only the open and exit
// items are set up by hand, and since nothing here disables them, they work without an open file.
void TFormAVIEditor::CreateMenus()
{
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetImages(ImageList1);
  TMenuItem* bar = MainMenu1->Items();
  File1 = AddItem(bar, this, "File1", Txt("AviEdMenuFile"));
  ItemOpen = AddItem(File1, this, "ItemOpen", Txt("AviEdOpen"));
  ItemOpen->SetShortCut(Ctrl('O'));
  ItemOpen->SetImageIndex(tgOpen);
  // The same handler as the tool bar's open button, so both ways of opening a file behave alike.
  ItemOpen->OnClick = [this](TObject* Sender) { ToolButOpenClick(Sender); };
  ItemSaveToGif = AddItem(File1, this, "ItemSaveToGif", ActionSaveToGif);
  ItemSaveToAVI = AddItem(File1, this, "ItemSaveToAVI", ActionSaveToAVI);
  ItemSaveFiles = AddItem(File1, this, "ItemSaveFiles", ActionSaveFiles);
  ItemBreak = AddItem(File1, this, "ItemBreak", ActionBreak);
  File1->Add(NewLine(this));
  ItemClose = AddItem(File1, this, "ItemClose", Txt("AviEdExit"));
  ItemClose->SetShortCut(Ctrl('X'));
  ItemClose->OnClick = [this](TObject* Sender) { ItemCloseClick(Sender); };

  // Every item below this heading uses an action, so it is disabled at the start and changes state
  // together with its tool bar button or popup item.
  Frames1 = AddItem(bar, this, "Frames1", Txt("AviEdMenuFrames"));
  ItemSave = AddItem(Frames1, this, "ItemSave", ActionSave);
  ItemCopy = AddItem(Frames1, this, "ItemCopy", ActionCopy);
  ItemAddToProject = AddItem(Frames1, this, "ItemAddToProject", ActionAddToProject);
  ItemSelect = AddItem(Frames1, this, "ItemSelect", ActionSelect);
  ItemSelectAll = AddItem(Frames1, this, "ItemSelectAll", ActionSelectAll);
}
