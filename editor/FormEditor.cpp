// The paint editor's construction: its components, the places of its tool
// windows and the start values that hold until the first opening.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "app/ToolGlyphs.h"
#include "editor/EditorZoom.h"
#include "platform/CanvasTools.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/Timer.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"

#include <QApplication>
#include <QScrollArea>

#include <cstdlib>

// Builds the editor window once and leaves it idle, without a picture and ready to be shown. The
// constructor first creates the components, then centres the window, derives the tool windows'
// places from where it and its buttons stand, and sets the start values, which write to those
// components. Two static tables describe the tool buttons, and one template turns a table into
// buttons and fills the form's button fields through member pointers. Handlers are connected only
// after the buttons they belong to exist. So the order of the calls matters: a component field is
// null until its creation step has run.
TFormEditor* FormEditor = nullptr;
// Shared by the whole program and 0 until the constructor derives it from the system's lines per
// wheel notch.
int EditorWheelStep = 0;

namespace {

// Also the width of both side panels and the side of the square colour swatch, so a change here
// moves more than the buttons.
constexpr int kButtonWidth = 33;
constexpr int kButtonHeight = 31;

struct ButtonSpec {
  // Names the form field that receives the button, so a new tool needs a field in the class and a
  // row in a table, but no creation code.
  TToolButton* TFormEditor::*Member;
  const char* Name;
  const char* Hint;
  TToolButtonStyle Style;
  std::initializer_list<const char*> Icons;
  const char16_t* Symbol;
  // Written as 0xRRGGBB, the reverse byte order of TColor (0x00BBGGRR) used elsewhere in the form.
  QRgb Ink;
};

// The rows stand in the order of the column, top to bottom. The number of rows also sets the
// height of the bar.
const ButtonSpec kLeftButtons[] = {
    {&TFormEditor::ButPlus, "ButPlus", "EdHintPlus", tbsButton, {"zoom-in"}, u"\u2295", 0x2f5597},
    {&TFormEditor::ButMinus, "ButMinus", "EdHintMinus", tbsButton, {"zoom-out"}, u"\u2296", 0x2f5597},
    {&TFormEditor::ButLoad, "ButLoad", "EdHintLoad", tbsButton, {"document-open"}, u"\u25b1", 0x2f5597},
    {&TFormEditor::ButSelect,
     "ButSelect",
     "EdHintSelect",
     tbsCheck,
     {"edit-select", "select-rectangular"},
     u"\u2b1a",
     0x505050},
    {&TFormEditor::ButPen, "ButPen", "EdHintPen", tbsCheck, {"draw-freehand", "draw-pencil"}, u"\u270e", 0x505050},
    {&TFormEditor::ButShape, "ButShape", "EdHintShape", tbsCheck, {"draw-rectangle"}, u"\u25ad", 0x505050},
    {&TFormEditor::ButErase, "ButErase", "EdHintErase", tbsCheck, {"draw-eraser"}, u"\u232b", 0xc03080},
    {&TFormEditor::ButBrush, "ButBrush", "EdHintBrush", tbsCheck, {"color-fill", "fill-color"}, u"\u25a7", 0xd06000},
    {&TFormEditor::ButText, "ButText", "EdHintText", tbsCheck, {"draw-text", "insert-text"}, u"\u00b6", 0xd06000},
    {&TFormEditor::ButInsert, "ButInsert", "EdHintInsert", tbsCheck, {"insert-image"}, u"\u21b3", 0x208020},
    {&TFormEditor::ButFilter,
     "ButFilter",
     "EdHintFilter",
     tbsButton,
     {"view-filter", "draw-star"},
     u"\u2727",
     0xd06000},
    {&TFormEditor::ButPipi, "ButPipi", "EdHintPipi", tbsCheck, {"color-picker"}, u"\u25d2", 0x208020},
};

const ButtonSpec kRightButtons[] = {
    {&TFormEditor::ButGrid, "ButGrid", "EdHintGrid", tbsCheck, {"view-grid", "show-grid"}, u"\u25a6", 0x505050},
    {&TFormEditor::ButUndo, "ButUndo", "EdHintUndo", tbsButton, {"edit-undo"}, u"\u21b6", 0x2f5597},
    {&TFormEditor::ButRedo, "ButRedo", "EdHintRedo", tbsButton, {"edit-redo"}, u"\u21b7", 0x2f5597},
    {&TFormEditor::ButClear,
     "ButClear",
     "EdHintClear",
     tbsButton,
     {"edit-clear-history", "edit-clear"},
     u"\u2715",
     0xc00000},
    {&TFormEditor::ButCopy, "ButCopy", "EdHintCopy", tbsButton, {"edit-copy"}, u"\u2750", 0x505050},
    {&TFormEditor::ButCut, "ButCut", "EdHintCut", tbsButton, {"edit-cut"}, u"\u2702", 0x505050},
    {&TFormEditor::ButPaste, "ButPaste", "EdHintPaste", tbsButton, {"edit-paste"}, u"\u2398", 0x505050},
    {&TFormEditor::ButSave, "ButSave", "EdHintSave", tbsButton, {"document-save"}, u"\u2193", 0x2f5597},
    {&TFormEditor::ButExit, "ButExit", "EdHintExit", tbsButton, {"dialog-ok-apply", "dialog-ok"}, u"\u2714", 0x208020},
    {&TFormEditor::ButAdd, "ButAdd", "EdHintAdd", tbsButton, {"list-add"}, u"+", 0x208020},
};

// A panel of the window, showing its hints.
TPanel* AddPanel(QWidget* parent, const char* name, TAlign align, TPanelBevel bevel)
{
  auto* panel = new TPanel(parent);
  panel->SetName(QString::fromLatin1(name));
  panel->SetAlign(align);
  panel->SetBevelOuter(bevel);
  panel->SetShowHint(true);
  return panel;
}

// A tool bar one button wide at the top of its panel, its buttons standing
// in a column.
TToolBar* MakeColumnBar(TPanel* panel, const char* name, TImageList* images)
{
  auto* bar = new TToolBar(panel);
  bar->SetName(QString::fromLatin1(name));
  bar->SetAlign(alTop);
  bar->SetButtonWidth(kButtonWidth);
  bar->SetButtonHeight(kButtonHeight);
  bar->SetImages(images);
  bar->SetWrapable(true);
  return bar;
}

// N is deduced from the table, so the row count and the bar's height cannot drift apart. The
// fields named in the table are null before this call and set after it, which is why handlers and
// groups come later.
template <size_t N> void AddButtons(TFormEditor* form, TToolBar* bar, TImageList* images, const ButtonSpec (&specs)[N])
{
  for (const ButtonSpec& spec : specs) {
    auto* button = new TToolButton(bar);
    button->SetName(QString::fromLatin1(spec.Name));
    button->SetStyle(spec.Style);
    button->SetHint(Txt(spec.Hint));
    button->SetShowHint(true);
    // The index comes from the list itself, so it stays right whatever the list already holds. The
    // glyph is made at the list's own width, 24 for both bars.
    button->SetImageIndex(images->Add(ThemedGlyph(spec.Icons, spec.Symbol, spec.Ink, images->Width())));
    form->*spec.Member = button;
  }
  // Twelve rows on the left make 12 x 31 = 372 pixels, ten on the right make 310.
  bar->SetHeight(static_cast<int>(N) * kButtonHeight);
}

} // namespace

TFormEditor::TFormEditor(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("EditorCaption"));
  SetBorderStyle(bsDialog);
  SetClientWidth(748);
  SetClientHeight(607);
  // Must come before everything below that reaches through a component pointer, from ScrollBox1 to
  // the menu items.
  CreateComponents();

  // 1. The owned objects and the fixed values.
  FTextToolFont = std::make_unique<TFont>();
  FFloatBitmap.reset();
  FImage.reset();
  FSelectionCopy.reset();
  FOriginal.reset();
  FFramePath.clear();
  FTypedText.clear();
  FTolerance = 10;
  FScrollStep = 8;
  ScrollBox1->SetDoubleBuffered(!IsEnglishEdition());
  ScrollBox1->HorzScrollBar()->SetIncrement(8);
  ScrollBox1->VertScrollBar()->SetIncrement(8);
  FToolCorner = 23;

  // 2. The wheel: lines per notch as the system scrolls them.
  FWheelLines = static_cast<unsigned>(std::max(0, QApplication::wheelScrollLines()));
  EditorWheelStep = WheelStepForLines(FWheelLines);

  // 3. Centred on the screen.
  if (Screen) {
    // The absolute value keeps the offset from going negative: a window 748 wide on a screen 700
    // wide gets 24, not -24.
    SetLeft(std::abs(Screen->Width() - Width()) / 2);
    SetTop(std::abs(Screen->Height() - Height()) / 2);
  }

  // Step 4 has to follow the centring, because the places are computed from the window's final
  // Left and Top.
  PlaceToolWindows();

  // 5. The floating picture's menu.
  ItemFix->SetCaption(Txt("EdItemFix") + QStringLiteral("\t(Enter)"));
  ItemDelete->SetCaption(Txt("EdItemDelete") + QStringLiteral("\t(Esc)"));

  SetStartValues();

  // Connected last, so showing or activating the window finds every component and start value in
  // place.
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// Defined here, where TFont and TFontDialog are complete types. The header only declares them, and
// the unique_ptr members need the full types to delete their objects.
TFormEditor::~TFormEditor()
{
  // The global is cleared only when it points at this object, so destroying another instance
  // leaves it alone.
  if (FormEditor == this)
    FormEditor = nullptr;
}

// Computes screen positions from the window's present place and stores them in the form's fields;
// no tool window is touched here. It needs both the left tool bar and its buttons.
void TFormEditor::PlaceToolWindows()
{
  // Below the middle of the tool's button, beside the left tool bar.
  auto below = [this](const TToolButton* button) {
    // One and a half heights below the button's top: for a height of 31 that is 46.5, cut to 46,
    // halfway down the next button in the column.
    return Top() + ToolBar1->Top() + button->Top() + static_cast<int>(1.5 * button->Height());
  };
  FFiltersLeft = Left() + Panel1->Width();
  FFiltersTop = below(ButFilter);
  // The palette is the exception: it stands 100 pixels left of the window's edge, level with its
  // top, instead of beside a button.
  FPaletLeft = Left() - 100;
  FPaletTop = Top();
  FSelectFillLeft = Left() + Panel1->Width();
  FSelectFillTop = below(ButBrush);
  FWidthLeft = Left() + Panel1->Width();
  FWidthTop = below(ButPen);
}

// Puts flags, buttons and status texts into one matching state. The flags and the buttons' down
// states are separate, so a change to one start value needs its counterpart changed too.
void TFormEditor::SetStartValues()
{
  // 6. Zoom 1, no tool but the select tool.
  FZoom = 1;
  FSelectTool = FPenTool = FShapeTool = FEraserTool = FFillTool = FTextTool = false;
  FPickColor = FGridOn = FSelecting = FDrawing = FRestoring = FFloatDragging = FInsertActive = false;
  FFillKind = 0;
  FScrollX = FScrollY = FFloatLeft = FFloatTop = 0;
  // The pressed button and FSelectTool are set as a pair, after the lines above have cleared every
  // tool flag.
  ButSelect->SetDown(true);
  FSelectTool = true;

  // 7. The swatch shows colour 0.
  Panel1->SetWidth(kButtonWidth);
  Panel2->SetWidth(kButtonWidth);
  const TColor color = 0;
  Panel3->SetColor(clBlack);
  Panel3->SetHint(ColorHint(color));
  // TColor keeps red in the lowest byte: 0x00112233 would give R 0x33, G 0x22 and B 0x11.
  FColorR = static_cast<uint8_t>(color & 0xFF);
  FColorG = static_cast<uint8_t>((color >> 8) & 0xFF);
  FColorB = static_cast<uint8_t>((color >> 16) & 0xFF);

  // 8. The zoom buttons, grid and picker up, nothing floating.
  ButPlus->SetEnabled(true);
  // Zooming out is off because the start zoom is 1.
  ButMinus->SetEnabled(false);
  ButGrid->SetDown(false);
  ButPipi->SetDown(false);
  Timer1->SetEnabled(false);
  Image1->SetVisible(false);

  // 9. The status bar.
  StatusBar1->Panels()->Items(2)->SetText(QStringLiteral("Zoom: 1"));
  StatusBar1->Panels()->Items(3)->SetText(Txt("EdPen") + QStringLiteral("1"));
  StatusBar1->Panels()->Items(4)->SetText(Txt("EdShapeLine"));
  StatusBar1->Panels()->Items(5)->SetText(Txt("EdFillSolid"));

  if (IsEnglishEdition()) {
    Panel6->SetWidth(Panel5->Width() / 2 - 5);
    ButUndo->SetEnabled(false);
    ButRedo->SetEnabled(false);
    ButClear->SetEnabled(false);
  }
}

// Shows red first although it is the lowest byte: 0x00112233 becomes "#332211" in the English
// edition and "RGB: 33 22 11" otherwise.
QString TFormEditor::ColorHint(TColor color)
{
  const int r = color & 0xFF;
  const int g = (color >> 8) & 0xFF;
  const int b = (color >> 16) & 0xFF;
  // Padded to two digits, so 5 gives "05" and the parts keep their places when joined.
  auto hex = [](int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); };
  if (IsEnglishEdition())
    return QStringLiteral("#") + hex(r) + hex(g) + hex(b);
  return QStringLiteral("RGB: ") + hex(r) + QLatin1Char(' ') + hex(g) + QLatin1Char(' ') + hex(b);
}

// The bars come first, since the gauge is placed in Panel2 and the loops at the end walk over the
// finished bars and their buttons.
void TFormEditor::CreateComponents()
{
  CreateStatusBar();
  CreateToolBars();
  CreateMemoryGauge();

  ScrollBox1 = new TScrollBox(this);
  ScrollBox1->SetName(QStringLiteral("ScrollBox1"));
  ScrollBox1->SetAlign(alClient);
  ScrollBox1->SetColor(clSilver);
  PaintBox1 = new TPaintBox(ScrollBox1);
  PaintBox1->SetName(QStringLiteral("PaintBox1"));
  PaintBox1->SetBounds(0, 0, 0, 0);
  PaintBox1->OnPaint = [this](TObject* Sender) { PaintBox1Paint(Sender); };
  PaintBox1->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseDown(Sender, Button, Shift, X, Y);
  };
  PaintBox1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    PaintBox1MouseMove(Sender, Shift, X, Y);
  };
  PaintBox1->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    PaintBox1MouseUp(Sender, Button, Shift, X, Y);
  };

  PopupMenu1 = new TPopupMenu(this);
  ItemFix = new TMenuItem(PopupMenu1);
  N1 = new TMenuItem(PopupMenu1);
  // A caption of a single dash is the convention for a separator line.
  N1->SetCaption(QStringLiteral("-"));
  ItemDelete = new TMenuItem(PopupMenu1);
  for (TMenuItem* item : {ItemFix, N1, ItemDelete})
    PopupMenu1->Items()->Add(item);

  Image1 = new TImage(ScrollBox1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetVisible(false);
  Image1->SetCursor(crDrag);
  Image1->SetPopupMenu(PopupMenu1);

  Shape1 = new TShape(ScrollBox1);
  Shape1->SetName(QStringLiteral("Shape1"));
  // The clear brush leaves the inside unfilled, so only the dotted red frame covers the picture.
  Shape1->Brush()->SetStyle(bsClear);
  Shape1->Pen()->SetColor(clRed);
  Shape1->Pen()->SetStyle(psDot);
  Shape1->SetBounds(0, 0, 0, 0);
  Shape1->SetVisible(false);

  // Held by a member, so the dialog is destroyed before the destructor of the TForm base runs.
  FontDialog1 = std::make_unique<TFontDialog>(this);
  FontDialog1->SetOptions({fdEffects, fdTrueTypeOnly});

  Timer1 = new TTimer(this);
  Timer1->SetInterval(400);
  Timer1->SetEnabled(false);
  ConnectFloatingHandlers();

  // Moving over the bars and the empty parts of the window resets the
  // pointer and the position panel.
  const TMouseMoveEvent moved = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    ToolBar1MouseMove(Sender, Shift, X, Y);
  };
  // Moves without a pressed button reach them too.
  for (TControl* control : std::initializer_list<TControl*>{StatusBar1, ScrollBox1, Panel2, ToolBar1, ToolBar2}) {
    control->OnMouseMove = moved;
    control->Widget()->setMouseTracking(true);
  }
  // In a Qt scroll area the viewport is a widget of its own that receives the mouse, so tracking
  // on the scroll box alone is not enough.
  ScrollBox1->viewport()->setMouseTracking(true);
  for (TToolBar* bar : {ToolBar1, ToolBar2})
    for (int i = 0; i < bar->ButtonCount(); ++i) {
      // The buttons are widgets lying over the bar, so the bar's own handler does not stand in for
      // theirs.
      bar->Buttons(i)->OnMouseMove = moved;
      bar->Buttons(i)->Widget()->setMouseTracking(true);
    }
  PaintBox1->Widget()->setMouseTracking(true);

  // The wheel zooms wherever it turns over the window.
  ScrollBox1->installEventFilter(this);
  ScrollBox1->viewport()->installEventFilter(this);
}

void TFormEditor::CreateStatusBar()
{
  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->SetAlign(alBottom);
  StatusBar1->SetSizeGrip(false);
  struct PanelSpec {
    int Width;
    TAlignment Alignment;
    QString Text;
  };
  // The order is fixed by the indices in SetStartValues; a new panel belongs at the end. The
  // widths add up to 672 of the window's 748 pixels.
  const PanelSpec panels[] = {
      {120, taLeftJustify, Txt("EdStatusFrame")},    {85, taCenter, Txt("EdStatusSize")},
      {65, taLeftJustify, QStringLiteral("Zoom:")},  {62, taLeftJustify, QStringLiteral("Pen:")},
      {90, taLeftJustify, QStringLiteral("Shape:")}, {100, taLeftJustify, QStringLiteral("Filling:")},
      {150, taLeftJustify, Txt("EdStatusXY")},
  };
  for (const PanelSpec& spec : panels) {
    TStatusPanel* panel = StatusBar1->Panels()->Add();
    panel->SetWidth(spec.Width);
    panel->SetAlignment(spec.Alignment);
    panel->SetText(spec.Text);
  }
}

void TFormEditor::CreateToolBars()
{
  Panel1 = AddPanel(this, "Panel1", alLeft, bvNone);
  Panel1->SetWidth(kButtonWidth);
  ImageList1 = new TImageList(this, 24, 24);
  ToolBar1 = MakeColumnBar(Panel1, "ToolBar1", ImageList1);
  AddButtons(this, ToolBar1, ImageList1, kLeftButtons);
  // The tools form one group, one of them down; grid and picker may be up.
  for (TToolButton* b : {ButSelect, ButPen, ButShape, ButErase, ButBrush, ButText, ButInsert})
    b->SetGrouped(true);
  ButPipi->SetAllowAllUp(true);
  Panel3 = AddPanel(Panel1, "Panel3", alBottom, bvLowered);
  Panel3->SetHeight(kButtonWidth);

  Panel2 = AddPanel(this, "Panel2", alRight, bvNone);
  Panel2->SetWidth(kButtonWidth);
  // A separate list, so the right bar's image indices start again at 0.
  ImageList3 = new TImageList(this, 24, 24);
  ToolBar2 = MakeColumnBar(Panel2, "ToolBar2", ImageList3);
  AddButtons(this, ToolBar2, ImageList3, kRightButtons);
  ButGrid->SetAllowAllUp(true);
  for (TToolButton* b : {ButUndo, ButRedo, ButClear, ButPaste, ButSave})
    b->SetEnabled(false);
  ButUndo->OnClick = [this](TObject* Sender) { ButUndoClick(Sender); };
  ButRedo->OnClick = [this](TObject* Sender) { ButRedoClick(Sender); };
  ButClear->OnClick = [this](TObject* Sender) { ButClearClick(Sender); };
  // Waits until both bars are filled, because ConnectToolHandlers also reaches ButGrid, ButCopy,
  // ButCut and ButPaste on the right one.
  ConnectToolHandlers();
  ConnectColourHandlers();

  ConnectHandBackHandlers();
}

void TFormEditor::ConnectToolHandlers()
{
  ButPlus->OnClick = [this](TObject* Sender) { ButPlusClick(Sender); };
  ButMinus->OnClick = [this](TObject* Sender) { ButMinusClick(Sender); };
  ButGrid->OnClick = [this](TObject* Sender) { ButGridClick(Sender); };
  ButErase->OnClick = [this](TObject* Sender) { ButEraseClick(Sender); };
  // Pen, shape, text and filter listen to the release instead of the click, since it also passes
  // the mouse button and the position.
  ButPen->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButPenMouseUp(Sender, Button, Shift, X, Y);
  };
  ButShape->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButShapeMouseUp(Sender, Button, Shift, X, Y);
  };
  ButSelect->OnClick = [this](TObject* Sender) { ButSelectClick(Sender); };
  ButInsert->OnClick = [this](TObject* Sender) { ButInsertClick(Sender); };
  ButCopy->OnClick = [this](TObject* Sender) { ButCopyClick(Sender); };
  ButCut->OnClick = [this](TObject* Sender) { ButCutClick(Sender); };
  ButPaste->OnClick = [this](TObject* Sender) { ButPasteClick(Sender); };
  ButText->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButTextMouseUp(Sender, Button, Shift, X, Y);
  };
  ButFilter->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    ButFilterMouseUp(Sender, Button, Shift, X, Y);
  };
}

void TFormEditor::CreateMemoryGauge()
{
  // Under the right tool bar: the free part (lime) grows from the bottom,
  // the used part (red) fills the rest.
  Panel4 = AddPanel(Panel2, "Panel4", alClient, bvNone);
  Panel5 = AddPanel(Panel4, "Panel5", alClient, bvLowered);
  Panel5->SetBorderWidth(2);
  Panel6 = AddPanel(Panel5, "Panel6", alNone, bvNone);
  // Four pixels are kept free on each side: 33 - 8 = 25 wide, with 180 as the full scale of the
  // gauge.
  Panel6->SetBounds(4, 4, kButtonWidth - 8, 180);
  Panel6->SetColor(clWhite);
  Panel6->SetHint(Txt("EdGaugeHint"));
  Panel9 = AddPanel(Panel6, "Panel9", alBottom, bvNone);
  Panel9->SetColor(clLime);
  // Only this height needs to change to move the gauge, as Panel8 takes what is left: at 45 the
  // red part is 135 high. At 0 the gauge is all red.
  Panel9->SetHeight(0);
  Panel8 = AddPanel(Panel6, "Panel8", alClient, bvNone);
  Panel8->SetColor(clRed);
  // Hiding the outermost panel hides the whole gauge, since the others are nested in it.
  Panel4->SetVisible(false);
}
