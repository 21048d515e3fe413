/*
 * Builds the controls the effect dialogs share, keeps the preview image and, on OK, turns list
 * rows or current values into parameter sets for the main form. BuildSource settles the context in
 * FOnFrames, and the preview, OK and close code branch on that field. Button and list events end
 * in virtual hooks, through which a dialog supplies its filter, its row cells and its stored
 * values. The preview box and the bottom buttons must exist before BuildSource, which uses them
 * untested; the list panel may be missing.
 */
#include "filters/EffectDialog.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "editor/FormEditor.h"
#include "filters/Bitmap24.h"
#include "frames/BitmapHelpers.h"
#include "platform/Canvas.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

namespace {

// Both are null without an editor, or while it holds no such picture; Copy24 then yields an empty
// bitmap, so the previews need no null test.
const TBitmap* EditorImage() { return FormEditor ? FormEditor->FImage.get() : nullptr; }
const TBitmap* EditorSelection() { return FormEditor ? FormEditor->FSelectionCopy.get() : nullptr; }

TXiButton* ListButton(QWidget* parent, const char* name, const char* caption, const char* hintKey)
{
  // Designed 16 high; the dialog makes them 18 x 18 squares when it opens.
  auto* button = MakeControl<TXiButton>(parent, name, 2, 2, 16, 16);
  button->SetCaption(QString::fromLatin1(caption));
  button->SetHint(Txt(hintKey));
  button->SetShowHint(true);
  return button;
}

} // namespace

int CellValue(TListItem* item, int column)
{
  // The caption is column 0, so column 2 is read from sub-item 1. A row with too few cells gives
  // -1, just as unreadable text does.
  if (column == 0)
    return StrToIntDef(item->Caption(), -1);
  const TListSubItems* cells = item->SubItems();
  return column - 1 < cells->Count() ? StrToIntDef(cells->Strings(column - 1), -1) : -1;
}

TEffectDialog::TEffectDialog(QWidget* owner, TAVIForm& form) : TForm(owner), FForm(form)
{
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetColor(clInfoBk);
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

TEffectDialog::~TEffectDialog()
{
  // The list's last selection events must not reach buttons already gone.
  if (ListView1)
    ListView1->OnSelectItem = nullptr;
}

void TEffectDialog::MakePreviewBox(QWidget* parent, int left, int top, int width, int height, const char* paintName)
{
  ScrollBox1 = MakeControl<TScrollBox>(parent, "ScrollBox1", left, top, width, height);
  // The paint box has no size until FinishBuild knows the preview's.
  PaintEffect = MakeControl<TPaintBox>(ScrollBox1, paintName, 0, 0, 0, 0);
}

void TEffectDialog::MakeListPanel(QWidget* parent, const char* name, int left, int top, int width, int height,
                                  int columns)
{
  ListPanel = MakeControl<TXiPanel>(parent, name, left, top, width, height);
  ListPanel->SetCaption(QString());
  XiButAdd = ListButton(ListPanel, "XiButAdd", "+", "EffectHintAdd");
  XiButInsert = ListButton(ListPanel, "XiButInsert", "Ins", "EffectHintInsert");
  // Three letters fit the small square only in a smaller type.
  XiButInsert->Font()->SetSize(6);
  XiButRemove = ListButton(ListPanel, "XiButRemove", "-", "EffectHintRemove");
  XiButClear = ListButton(ListPanel, "XiButClear", "X", "EffectHintClear");
  // These three need a row to work on, so on an empty list only Add is enabled.
  for (TXiButton* button : {XiButInsert, XiButRemove, XiButClear})
    button->SetEnabled(false);

  ListView1 = MakeControl<TListView>(ListPanel, "ListView1", 22, 2, width - 24, height - 4);
  ListView1->SetViewStyle(vsReport);
  ListView1->SetReadOnly(true);
  ListView1->SetRowSelect(true);
  ListView1->SetGridLines(true);
  ListView1->SetHideSelection(false);
  ListView1->SetColumnClick(false);
  // The columns argument must be at least 1, as it divides here. A panel 200 wide with 4 columns
  // gives 42 pixels each; narrow results are raised to 20.
  const int columnWidth = std::max(20, (width - 30) / columns);
  for (int i = 0; i < columns; ++i) {
    TListColumn* column = ListView1->Columns()->Add();
    column->SetCaption(QString::number(i + 1));
    column->SetWidth(columnWidth);
    if (i > 0)
      column->SetAlignment(taCenter);
  }

  XiButAdd->OnClick = [this](TObject* Sender) { XiButAddClick(Sender); };
  XiButInsert->OnClick = [this](TObject* Sender) { XiButInsertClick(Sender); };
  XiButRemove->OnClick = [this](TObject* Sender) { XiButRemoveClick(Sender); };
  XiButClear->OnClick = [this](TObject* Sender) { XiButClearClick(Sender); };
  ListView1->OnSelectItem = [this](TObject* Sender, TListItem* Item, bool Selected) {
    ListView1SelectItem(Sender, Item, Selected);
  };
}

void TEffectDialog::MakeButtons(int top, const char* replaceName)
{
  CheckBox1 = MakeChoice<TCheckBox>(this, replaceName, Txt("EffectReplace"), 8, top + 3, 150);
  CheckBox1->SetColor(clInfoBk);
  // The buttons are placed from the right edge, so the dialog must set its client width first. At
  // 400 wide, OK spans 216 to 300 and Cancel 308 to 392.
  const int right = ClientWidth();
  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", right - 184, top, 84, 26);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", right - 92, top, 84, 26);
  XiButton2->SetCaption(Txt("EnvCancel"));
  XiButton2->SetColorScheme(csNeoSky);
  XiButton2->SetModalResult(mrCancel);
  XiButton2->SetCancel(true);
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  SetActiveControl(XiButton1);
}

void TEffectDialog::PlaceListButtons(TListSpacing spacing)
{
  if (!ListPanel)
    return;
  const bool narrow = spacing == lsNarrow;
  XiButAdd->SetBounds(2, 2, 18, 18);
  const int h = XiButAdd->Height();
  // With a height of 18, Insert goes to 21 in the narrow spacing (21.8 truncated) and to 26 in the
  // wide one.
  XiButInsert->SetBounds(2, narrow ? static_cast<int>(std::trunc(h * 0.1 + h + 2)) : h + h / 3 + 2, 18, 18);
  // Clear sits by its designed height, Remove above it by its new one.
  XiButClear->SetBounds(2, ListPanel->Height() - XiButClear->Height() - 4, 18, 18);
  // Clear is 18 high by now, so the gap is 19.8 or 23.4. With Clear at 80, Remove lands at 60 when
  // narrow and at 56 when wide.
  const double gap = (narrow ? 1.1 : 1.3) * XiButClear->Height();
  XiButRemove->SetBounds(2, static_cast<int>(std::trunc(XiButClear->Top() - gap)), 18, 18);
}

void TEffectDialog::BuildSource(const QString& name, TStatusStyle style, TListSpacing spacing)
{
  FPreviewBitmap.reset();
  FFrameCopy.reset();
  FFilterCopy.reset();
  ScrollBox1->SetDoubleBuffered(true);
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  PlaceListButtons(spacing);

  // Kept for the whole run of the dialog: the later steps read FOnFrames and not the main form's
  // flag, so they agree with the images built here.
  FOnFrames = style == ssNone || FForm.FEffectsOnFrames;
  if (!FOnFrames) {
    SetCaption(name);
    if (ListPanel)
      ListPanel->Hide();
    CheckBox1->Hide();
    // The whole picture is for showing and the selection copy for filtering; UpdatePreview pastes
    // the second into the first.
    FPreviewBitmap = Copy24(EditorImage());
    FFilterCopy = Copy24(EditorSelection());
    return;
  }

  if (ListPanel) {
    ListPanel->Show();
    for (TXiButton* button : {XiButInsert, XiButRemove, XiButClear})
      button->SetEnabled(false);
  }
  CheckBox1->SetChecked(FForm.FReplaceFrame);

  // FFrameCopy is still null on this path, so a dialog of this style has to override
  // PreviewSource; the default would give an empty preview.
  if (style == ssNone) {
    SetCaption(name);
    FPreviewBitmap = Copy24(PreviewSource());
    return;
  }
  FFrameCopy = std::make_unique<TBitmap>();
  if (const TBitmap* current = CurrentFrameBitmap())
    FFrameCopy->Assign(*current);
  // A box of 300 x 200 shows frames up to 290 x 190 unchanged; a frame larger in either direction
  // is fitted into 285 x 185. Without a current frame the copy stays empty.
  const bool fits =
      FFrameCopy->Width() <= ScrollBox1->Width() - 10 && FFrameCopy->Height() <= ScrollBox1->Height() - 10;
  if (fits) {
    SetCaption(name + Txt(style == ssUnchanged ? "EffectStatusUnchanged" : "EffectStatusNormal"));
  } else {
    FFrameCopy->SetPixelFormat(pf24bit);
    FitBitmapIntoBox(*FFrameCopy, ScrollBox1->Width() - 15, ScrollBox1->Height() - 15);
    SetCaption(name + Txt(style == ssUnchanged ? "EffectStatusShrunk" : "EffectStatusShrunk2"));
  }
  // The preview is a copy of its own, so filtering it leaves FFrameCopy clean for the next change.
  FPreviewBitmap = Copy24(FFrameCopy.get());
}

void TEffectDialog::FinishBuild()
{
  // Painting is detached while the box takes its new size. Later updates do not resize the box, so
  // the size set here has to suit them too.
  PaintEffect->OnPaint = nullptr;
  PaintEffect->SetBounds(0, 0, FPreviewBitmap->Width(), FPreviewBitmap->Height());
  PaintEffect->OnPaint = [this](TObject* Sender) { PaintEffectPaint(Sender); };
  // The sender is null here and after a row is selected, so a dialog's ChangeHandler must not rely
  // on it.
  ChangeHandler(nullptr);
}

// Valid only after BuildSource. UpdatePreview replaces the bitmap behind the reference, so it must
// not be kept across a change.
const TBitmap& TEffectDialog::FilteredImage() const { return FOnFrames ? *FPreviewBitmap : *FFilterCopy; }

const TBitmap* TEffectDialog::CurrentFrameBitmap() const
{
  if (FForm.FSelection.empty())
    return nullptr;
  // A negative index turns into a huge unsigned number, fails the size test below and gives null.
  const size_t current = static_cast<size_t>(FForm.FSelection.front());
  return current < FForm.FFrameBitmaps.size() ? FForm.FFrameBitmaps[current].get() : nullptr;
}

void TEffectDialog::UpdatePreview()
{
  ++FPreviewCount;
  if (FOnFrames) {
    // Starting again from the source keeps the filter from being applied on top of its own earlier
    // result.
    FPreviewBitmap = Copy24(PreviewSource());
    RunFilter(*FPreviewBitmap);
  } else {
    FPreviewBitmap = Copy24(EditorImage());
    // Only the selection copy is filtered; it is then pasted at the place it was taken from, so
    // the rest of the picture shows unfiltered.
    FFilterCopy = Copy24(EditorSelection());
    RunFilter(*FFilterCopy);
    if (FormEditor)
      Paste24(*FPreviewBitmap, *FFilterCopy, FormEditor->FSelectionCopyLeft, FormEditor->FSelectionCopyTop);
  }
  PaintEffect->Repaint();
}

std::vector<int> TEffectDialog::RowValues(TListItem* item, int count)
{
  std::vector<int> values;
  for (int column = 0; column < count; ++column) {
    const int value = CellValue(item, column);
    // One bad cell voids the whole row: "10", "x", "5" gives an empty result and not {10}, so
    // callers need only test for empty.
    if (value < 0)
      return {};
    values.push_back(value);
  }
  return values;
}

void TEffectDialog::PushValues(std::initializer_list<int> values)
{
  // The values {7, 3} add 7 to the first list and 3 to the second and leave the other two alone; a
  // fifth value would be dropped.
  std::deque<int>* lists[] = {&FForm.FEffectParams1, &FForm.FEffectParams2, &FForm.FEffectParams3,
                              &FForm.FEffectParams4};
  size_t k = 0;
  for (int value : values)
    if (k < std::size(lists))
      lists[k++]->push_back(value);
}

void TEffectDialog::PaintEffectPaint(TObject*) { PaintEffect->Canvas()->Draw(0, 0, FPreviewBitmap.get()); }

void TEffectDialog::FillRow(TListItem* item)
{
  const QStringList cells = CurrentRow();
  // With no cells at all, value(0) gives an empty caption where indexing would be out of range.
  item->SetCaption(cells.value(0));
  for (qsizetype i = 1; i < cells.size(); ++i)
    item->SubItems()->Add(cells[i]);
}

// Plain rows own nothing. A dialog that attaches data in FillRow frees it in its override, which
// both Remove and Clear call while the item still exists.
void TEffectDialog::ReleaseRow(TListItem*) {}

void TEffectDialog::XiButAddClick(TObject*)
{
  FillRow(ListView1->Items()->Add());
  XiButClear->SetEnabled(true);
}

void TEffectDialog::XiButInsertClick(TObject*)
{
  TListItem* selected = ListView1->Selected();
  if (!selected)
    return;
  // The new row takes the selected row's index and moves that one down.
  FillRow(ListView1->Items()->Insert(selected->Index()));
}

void TEffectDialog::XiButRemoveClick(TObject*)
{
  if (TListItem* selected = ListView1->Selected()) {
    // The release has to come first, since Delete destroys the item it reads.
    ReleaseRow(selected);
    selected->Delete();
  }
  XiButInsert->SetEnabled(false);
  XiButRemove->SetEnabled(false);
  if (!FRemoveKeepsClear)
    XiButClear->SetEnabled(ListView1->Items()->Count() > 0);
}

void TEffectDialog::ClearRows()
{
  TListItems* items = ListView1->Items();
  for (int i = 0; i < items->Count(); ++i)
    ReleaseRow(items->Item(i));
  items->Clear();
}

void TEffectDialog::XiButClearClick(TObject*)
{
  ClearRows();
  XiButInsert->SetEnabled(false);
  XiButRemove->SetEnabled(false);
  XiButClear->SetEnabled(false);
}

void TEffectDialog::ListView1SelectItem(TObject*, TListItem* Item, bool Selected)
{
  XiButInsert->SetEnabled(Selected);
  XiButRemove->SetEnabled(Selected);
  if (!Selected || !Item)
    return;
  // Setting several controls from a row would otherwise run the change handler for each of them.
  // The handlers are attached again even when the row is invalid; the preview is then left as it
  // was.
  DetachHandlers();
  const bool shown = ShowRow(Item);
  AttachHandlers();
  if (shown)
    ChangeHandler(nullptr);
}

void TEffectDialog::XiButton1Click(TObject*)
{
  // The chosen values are stored in both contexts; the rest concerns frames only.
  StoreSlots();
  if (!FOnFrames)
    return;
  FForm.FReplaceFrame = CheckBox1->Checked();
  TListItems* items = ListView1 ? ListView1->Items() : nullptr;
  // With an empty list the current values make the one set. Once there are rows only they count,
  // and values set in the controls but not added as a row are not pushed.
  if (!items || items->Count() == 0) {
    PushCurrent();
    return;
  }
  for (int i = 0; i < items->Count(); ++i)
    PushRow(items->Item(i));
}

void TEffectDialog::FormCloseQuery(TObject*, bool& CanClose)
{
  // OK reads the rows, so they stay until the window closes; ClearRows then lets ReleaseRow free
  // their data. The close itself is never refused.
  if (FOnFrames && ListView1)
    ClearRows();
  CanClose = true;
}
