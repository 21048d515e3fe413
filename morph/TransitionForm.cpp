// The transition tool window: its controls, menus and handlers' wiring.
// Pictures and placement are in TransitionPictures.cpp, the preview, the
// log and the window's life in TransitionPreview.cpp.
#include "morph/TransitionForm.h"

#include "app/DialogLayout.h"
#include "app/MenuItems.h"
#include "app/ToolGlyphs.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"

namespace {

// Starting sizes in pixels. The aligned panels are created with them, and alignment fits the
// panels to the window afterwards.
constexpr int kClientWidth = 860;
constexpr int kClientHeight = 580;
constexpr int kToolHeight = 32;
constexpr int kColumnWidth = 320;
constexpr int kHeaderHeight = 24;

// Positions in ImageList1. They must follow the order in which CreateMenus adds the glyphs, or
// actions show each other's pictures.
enum { kGlyphStart, kGlyphStop, kGlyphSave, kGlyphInclude };

// Makes an action that starts disabled, with its caption serving as the hint too. A menu item and
// a tool button share each action, so enabling it once covers both.
TAction* MakeAction(TActionList* list, const char* name, const QString& caption, int image)
{
  auto* action = new TAction(list);
  action->SetName(QString::fromLatin1(name));
  action->SetCaption(caption);
  action->SetHint(caption);
  action->SetImageIndex(image);
  action->SetEnabled(false);
  return action;
}

TToolButton* MakeToolButton(TToolBar* bar, const char* name, TAction* action)
{
  auto* button = new TToolButton(bar);
  button->SetName(QString::fromLatin1(name));
  button->SetAction(action);
  button->SetShowHint(true);
  return button;
}

TXiPanel* MakeHeader(TPanel* column, const char* name)
{
  auto* header = MakeControl<TXiPanel>(column, name, 0, 0, kColumnWidth, kHeaderHeight);
  header->SetAlign(alTop);
  header->SetCaption(QString());
  return header;
}

TSpeedButton* MakeLoadButton(TXiPanel* header, const char* name, const char* hintKey)
{
  auto* button = MakeControl<TSpeedButton>(header, name, 2, 1, 22, 22);
  button->SetGlyph(ThemedGlyph({"document-open"}, u"\u2026", 0x806000, 16));
  button->SetFlat(true);
  button->SetHint(Txt(hintKey));
  button->SetShowHint(true);
  return button;
}

} // namespace

// The order of the Create calls matters. CreateMenus comes first because the tool bar needs
// ImageList1 and the actions, and the log needs PopupMenu1. CreatePreviewArea reads the final
// width of Panel1, so it follows the picture column. ConnectHandlers dereferences the controls,
// the timer included, and therefore comes last.
TTransitionForm::TTransitionForm(QWidget* owner) : TForm(owner)
{
  // The four bitmaps exist from the start, though empty, so the paint handlers can ask Empty()
  // without testing for null. FPreview is not made here and does need that test.
  FPicture1 = std::make_unique<TBitmap>();
  FPicture2 = std::make_unique<TBitmap>();
  FSourcePicture1 = std::make_unique<TBitmap>();
  FSourcePicture2 = std::make_unique<TBitmap>();

  SetPosition(poScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  if (IsEnglishEdition()) {
    Constraints()->SetMinWidth(540);
    Constraints()->SetMinHeight(500);
  }
  CreateMenus();
  CreateToolBar();
  CreatePictureColumn();
  CreatePreviewArea();

  Timer1 = new TTimer(this);
  // Busy() takes an enabled timer for a running preview, so it has to start switched off.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(100);

  OpenPictureDialog1 = std::make_unique<TOpenPictureDialog>(this);
  OpenPictureDialog1->SetFilter(Txt("TweenOpenFilter"));
  SaveDialog1 = std::make_unique<TSaveDialog>(this);
  SaveDialog1->SetDefaultExt(QStringLiteral("txt"));
  SaveDialog1->SetTitle(Txt("TweenLogTitle"));
  SaveDialog1->SetFilter(Txt("TweenLogFilter"));

  ConnectHandlers();
}

TTransitionForm::~TTransitionForm()
{
  // Stopped before the frames are freed, so that no further tick finds them gone.
  Timer1->SetEnabled(false);
  // The frames go first, then the preview and the pictures (the members'
  // order of declaration, reversed).
  FFrames.clear();
}

// Creates the actions before the menus that use them. Save, include, start and stop items are
// bound to actions, while the other items get a caption here and a click handler in
// ConnectHandlers.
void TTransitionForm::CreateMenus()
{
  ActionList1 = new TActionList(this);
  ImageList1 = new TImageList(this);
  // Added in the order of the glyph enum: start 0, stop 1, save 2, include 3.
  ImageList1->Add(ThemedGlyph({"media-playback-start"}, u"\u25b6", 0x208020, 16));
  ImageList1->Add(ThemedGlyph({"media-playback-stop"}, u"\u25a0", 0xc00000, 16));
  ImageList1->Add(ThemedGlyph({"document-save"}, u"\u2193", 0x204080, 16));
  ImageList1->Add(ThemedGlyph({"list-add"}, u"+", 0x208020, 16));
  ActionList1->SetImages(ImageList1);
  ActionTweenStart = MakeAction(ActionList1, "ActionTweenStart", Txt("TweenStart"), kGlyphStart);
  ActionTweenStop = MakeAction(ActionList1, "ActionTweenStop", Txt("TweenStop"), kGlyphStop);
  ActionTweenSave = MakeAction(ActionList1, "ActionTweenSave", Txt("TweenSave"), kGlyphSave);
  ActionInclude = MakeAction(ActionList1, "ActionInclude", Txt("TweenInclude"), kGlyphInclude);

  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetImages(ImageList1);
  TMenuItem* bar = MainMenu1->Items();
  File1 = AddItem(bar, this, "File1", Txt("TweenMenuFile"));
  OpenStart1 = AddItem(File1, this, "OpenStart1", Txt("TweenLoadFirst"));
  OpenFinish1 = AddItem(File1, this, "OpenFinish1", Txt("TweenLoadSecond"));
  AddLine(File1, this);
  Save1 = AddItem(File1, this, "Save1", ActionTweenSave);
  Include1 = AddItem(File1, this, "Include1", ActionInclude);
  // Set after the item has been bound to its action, so that the menu shows its own wording
  // instead of the action's caption.
  Include1->SetCaption(Txt("TweenIncludeItem"));
  AddLine(File1, this);
  Exit1 = AddItem(File1, this, "Exit1", Txt("TweenExit"));

  Edit1 = AddItem(bar, this, "Edit1", Txt("TweenMenuEdit"));
  Order1 = AddItem(Edit1, this, "Order1", Txt("TweenOrder"));
  AddLine(Edit1, this);
  ItemFix1 = AddItem(Edit1, this, "ItemFix1", Txt("TweenFix1"));
  ItemFix2 = AddItem(Edit1, this, "ItemFix2", Txt("TweenFix2"));
  ItemSetSize1 = AddItem(Edit1, this, "ItemSetSize1", Txt("TweenSetSize1"));
  ItemSetSize2 = AddItem(Edit1, this, "ItemSetSize2", Txt("TweenSetSize2"));
  Restore1 = AddItem(Edit1, this, "Restore1", Txt("TweenRestore1"));
  Restore2 = AddItem(Edit1, this, "Restore2", Txt("TweenRestore2"));
  // These commands work on loaded pictures, and both pictures are still empty at this point.
  for (TMenuItem* item : {Order1, ItemFix1, ItemFix2, ItemSetSize1, ItemSetSize2, Restore1, Restore2})
    item->SetEnabled(false);

  Test1 = AddItem(bar, this, "Test1", Txt("TweenMenuTest"));
  Start1 = AddItem(Test1, this, "Start1", ActionTweenStart);
  Finish1 = AddItem(Test1, this, "Finish1", ActionTweenStop);

  PopupMenu1 = new TPopupMenu(this);
  TMenuItem* popup = PopupMenu1->Items();
  ItemSaveTxt = AddItem(popup, PopupMenu1, "ItemSaveTxt", Txt("TweenLogSaveText"));
  AddLine(popup, PopupMenu1);
  ItemCopyText = AddItem(popup, PopupMenu1, "ItemCopyText", Txt("TweenLogCopyText"));
  ItemCopyAll = AddItem(popup, PopupMenu1, "ItemCopyAll", Txt("TweenLogCopyAll"));
  AddLine(popup, PopupMenu1);
  ItemClear = AddItem(popup, PopupMenu1, "ItemClear", Txt("TweenLogClear"));
}

// Needs ImageList1 and the four actions from CreateMenus. The buttons have no click handlers of
// their own, since their actions carry the commands.
void TTransitionForm::CreateToolBar()
{
  PanelTool = MakeControl<TPanel>(this, "PanelTool", 0, 0, kClientWidth, kToolHeight);
  PanelTool->SetAlign(alTop);
  PanelTool->SetCaption(QString());
  ToolBar1 = MakeControl<TToolBar>(PanelTool, "ToolBar1", 4, 3, 110, 26);
  ToolBar1->SetImages(ImageList1);
  // In Qt this policy lets the bar take the keyboard focus by Tab as well as by a click.
  ToolBar1->setFocusPolicy(Qt::StrongFocus);
  ToolButton1 = MakeToolButton(ToolBar1, "ToolButton1", ActionTweenStart);
  ToolButton2 = MakeToolButton(ToolBar1, "ToolButton2", ActionTweenStop);
  ToolButton4 = MakeToolButton(ToolBar1, "ToolButton4", ActionTweenSave);
  ToolButton5 = MakeToolButton(ToolBar1, "ToolButton5", ActionInclude);
  LabelRate = MakeControl<TLabel>(PanelTool, "LabelRate", 120, 8, 180, 18);
  LabelRate->SetCaption(Txt("TweenRate"));
  // The box follows its label's text, whichever edition's it is.
  CSpinEdit1 = MakeControl<TCSpinEdit>(PanelTool, "CSpinEdit1", LabelRate->Left() + LabelRate->Width() + 4, 5, 80, 22);
  CSpinEdit1->SetIncrement(50);
  // The frame duration runs from 50 to 100000 in steps of 50. It starts at 100, the same number as
  // Timer1's first interval, and is set before OnChange is connected, so CSpinEdit1Change does not
  // run for it.
  CSpinEdit1->SetMinValue(50);
  CSpinEdit1->SetMaxValue(100000);
  CSpinEdit1->SetValue(100);
}

// Stacks header, box, header, box from the top of the left column. Everything but the last box is
// aligned to the top with a height of its own; the last one is aligned to the client area and
// takes what remains.
void TTransitionForm::CreatePictureColumn()
{
  Panel1 = MakeControl<TPanel>(this, "Panel1", 0, kToolHeight, kColumnWidth, kClientHeight - kToolHeight);
  Panel1->SetAlign(alLeft);
  Panel1->SetBevelOuter(bvNone);
  Panel1->SetCaption(QString());
  const int columnHeight = kClientHeight - kToolHeight;

  XiPanel1 = MakeHeader(Panel1, "XiPanel1");
  SpeedButton1 = MakeLoadButton(XiPanel1, "SpeedButton1", "TweenLoadFirst");
  // With a column of 580 - 32 = 548 and two headers of 24, this gives 500 / 2 - 1 = 249, which
  // leaves 251 for ScrollBox2.
  const int boxHeight = (columnHeight - 2 * kHeaderHeight) / 2 - 1;
  ScrollBox1 = MakeControl<TScrollBox>(Panel1, "ScrollBox1", 0, 0, kColumnWidth, boxHeight);
  ScrollBox1->SetAlign(alTop);
  ScrollBox1->SetDoubleBuffered(true);
  // The paint boxes and the outline start at zero size, as there is no picture to show yet.
  PaintBox1 = MakeControl<TPaintBox>(ScrollBox1, "PaintBox1", 0, 0, 0, 0);
  // Made after picture 1's box, so it lies above it and takes the mouse.
  Shape1 = MakeControl<TShape>(ScrollBox1, "Shape1", 0, 0, 0, 0);
  // A clear brush leaves picture 1 visible through the outline, so only the dotted red border is
  // drawn over it.
  Shape1->Brush()->SetStyle(bsClear);
  Shape1->Pen()->SetColor(clRed);
  Shape1->Pen()->SetStyle(psDot);

  XiPanel2 = MakeHeader(Panel1, "XiPanel2");
  SpeedButton2 = MakeLoadButton(XiPanel2, "SpeedButton2", "TweenLoadSecond");
  ScrollBox2 =
      MakeControl<TScrollBox>(Panel1, "ScrollBox2", 0, 0, kColumnWidth, columnHeight - 2 * kHeaderHeight - boxHeight);
  ScrollBox2->SetAlign(alClient);
  PaintBox2 = MakeControl<TPaintBox>(ScrollBox2, "PaintBox2", 0, 0, 0, 0);

  // A picture as wide as the column shows whole inside the boxes' frames.
  Panel1->SetWidth(kColumnWidth + 2 * ScrollBox1->frameWidth());
  // Connected once XiPanel1 and ScrollBox1 exist, because SplitPictureColumn dereferences both.
  Panel1->OnResize = [this](TObject*) { SplitPictureColumn(); };
}

void TTransitionForm::SplitPictureColumn()
{
  // The same split as in CreatePictureColumn, but from the current heights. Only the upper box is
  // set; ScrollBox2 follows through its client alignment.
  ScrollBox1->SetHeight((Panel1->Height() - 2 * XiPanel1->Height()) / 2 - 1);
}

void TTransitionForm::CreatePreviewArea()
{
  // Panel1 has been widened by its scroll box frames by now, so this is a little less than 860 -
  // 320 = 540.
  const int width = kClientWidth - Panel1->Width();
  auto* area = MakeControl<TPanel>(this, "Panel2", Panel1->Width(), kToolHeight, width, kClientHeight - kToolHeight);
  Panel2 = area;
  area->SetAlign(alClient);
  area->SetBevelOuter(bvNone);
  area->SetCaption(QString());

  // The height leaves room for two rows of choices: TFormTween puts its groups at 2 and 48, each
  // 44 high, so the lower one ends at 92. GroupBox1 starts at 262, just right of those groups,
  // which end at 8 + 250 = 258.
  PanelParams = MakeControl<TPanel>(area, "PanelParams", 0, 0, width, 96);
  PanelParams->SetAlign(alTop);
  PanelParams->SetBevelOuter(bvNone);
  PanelParams->SetCaption(QString());
  GroupBox1 = MakeControl<TGroupBox>(PanelParams, "GroupBox1", 262, 4, 274, 88);
  XiButton1 = MakeControl<TXiButton>(GroupBox1, "XiButton1", 8, 52, 80, 26);
  XiButton1->SetCaption(Txt("TweenBreak"));
  // More than looks: Busy() counts a visible break button as a running save or include, so the
  // button must start hidden.
  XiButton1->SetVisible(false);

  Memo1 = MakeControl<TMemo>(area, "Memo1", 0, 0, width, 120);
  Memo1->SetAlign(alBottom);
  Memo1->SetScrollBars(ssBoth);
  Memo1->SetReadOnly(true);
  Memo1->SetPopupMenu(PopupMenu1);

  // Takes the space left between the parameters above and the log below.
  ScrollBox3 = MakeControl<TScrollBox>(area, "ScrollBox3", 0, 0, width, 200);
  ScrollBox3->SetAlign(alClient);
  ScrollBox3->SetDoubleBuffered(true);
  PaintBox3 = MakeControl<TPaintBox>(ScrollBox3, "PaintBox3", 0, 0, 0, 0);
}

// Routes the events to member functions through lambdas that hold this window. Virtual handlers
// such as Timer1Timer are looked up when the event comes, so a derived tool's override runs even
// though the wiring is done in the base constructor.
void TTransitionForm::ConnectHandlers()
{
  // The menu item and the header's button lead to the same handler, so a load behaves alike from
  // either.
  OpenStart1->OnClick = [this](TObject* Sender) { OpenStart1Click(Sender); };
  SpeedButton1->OnClick = [this](TObject* Sender) { OpenStart1Click(Sender); };
  OpenFinish1->OnClick = [this](TObject* Sender) { OpenFinish1Click(Sender); };
  SpeedButton2->OnClick = [this](TObject* Sender) { OpenFinish1Click(Sender); };
  Exit1->OnClick = [this](TObject* Sender) { Exit1Click(Sender); };
  Order1->OnClick = [this](TObject* Sender) { Order1Click(Sender); };
  ItemFix1->OnClick = [this](TObject* Sender) { ItemFix1Click(Sender); };
  ItemFix2->OnClick = [this](TObject* Sender) { ItemFix2Click(Sender); };
  ItemSetSize1->OnClick = [this](TObject* Sender) { ItemSetSize1Click(Sender); };
  ItemSetSize2->OnClick = [this](TObject* Sender) { ItemSetSize2Click(Sender); };
  Restore1->OnClick = [this](TObject* Sender) { Restore1Click(Sender); };
  Restore2->OnClick = [this](TObject* Sender) { Restore2Click(Sender); };
  // Connected on the actions, which serve the menu items and tool buttons together.
  ActionTweenStart->OnExecute = [this](TObject* Sender) { ActionTweenStartExecute(Sender); };
  ActionTweenStop->OnExecute = [this](TObject* Sender) { ActionTweenStopExecute(Sender); };
  ActionTweenSave->OnExecute = [this](TObject* Sender) { ActionTweenSaveExecute(Sender); };
  ActionInclude->OnExecute = [this](TObject* Sender) { ActionIncludeExecute(Sender); };
  Timer1->OnTimer = [this](TObject* Sender) { Timer1Timer(Sender); };
  CSpinEdit1->OnChange = [this](TObject* Sender) { CSpinEdit1Change(Sender); };
  // The key is passed on by reference, so the handler can change what the box receives.
  CSpinEdit1->OnKeyPress = [this](TObject* Sender, char16_t& Key) { CSpinEdit1KeyPress(Sender, Key); };
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  // Dragging is wired to the outline and not to PaintBox1, because the outline lies on top and
  // gets the mouse.
  Shape1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Shape1MouseDown(Sender, Button, Shift, X, Y);
  };
  Shape1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    Shape1MouseMove(Sender, Shift, X, Y);
  };
  Shape1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Shape1MouseUp(Sender, Button, Shift, X, Y);
  };
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  PaintBox2->OnPaint = [this](TObject* Sender) { PaintBox2Paint(Sender); };
  PaintBox3->OnPaint = [this](TObject* Sender) { PaintBox3Paint(Sender); };
  PopupMenu1->OnPopup = [this](TObject* Sender) { PopupMenu1Popup(Sender); };
  ItemSaveTxt->OnClick = [this](TObject* Sender) { ItemSaveTxtClick(Sender); };
  ItemCopyText->OnClick = [this](TObject* Sender) { ItemCopyTextClick(Sender); };
  ItemCopyAll->OnClick = [this](TObject* Sender) { ItemCopyAllClick(Sender); };
  ItemClear->OnClick = [this](TObject* Sender) { ItemClearClick(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  // CanClose goes through by reference; the handler uses it to answer whether the window may
  // close.
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// Also changes what Busy() answers, since that reads the button's visibility.
void TTransitionForm::ShowBreakButton(bool shown) { XiButton1->SetVisible(shown); }

// Any one sign is enough. FBuilding is tested beside the button because ShowBreakButton is virtual
// and an override need not show XiButton1.
bool TTransitionForm::Busy() const { return FBuilding || XiButton1->Visible() || Timer1->Enabled(); }

// In the English edition choosing a file resets the placement at once, for either picture;
// elsewhere the base window waits until picture 1 has been read.
bool TTransitionForm::ResetsPlacementOnLoad() const { return IsEnglishEdition(); }

// Draws unscaled from the box's own corner. The placement therefore shows through where the box
// stands, not through an offset here.
void TTransitionForm::PaintBox1Paint(TObject*)
{
  if (!FPicture1->Empty())
    PaintBox1->Canvas()->Draw(0, 0, FPicture1.get());
}

void TTransitionForm::PaintBox2Paint(TObject*)
{
  if (!FPicture2->Empty())
    PaintBox2->Canvas()->Draw(0, 0, FPicture2.get());
}

void TTransitionForm::PaintBox3Paint(TObject*)
{
  // FPreview may be null as well as empty, for instance before a first preview, and then nothing
  // is drawn.
  if (FPreview && !FPreview->Empty())
    PaintBox3->Canvas()->Draw(0, 0, FPreview.get());
}
