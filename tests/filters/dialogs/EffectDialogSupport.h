#pragma once

#include "app/EffectNames.h"
#include "editor/FormEditor.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ModalDriver.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <functional>
#include <memory>
#include <string>

// A main window whose current frame is a test pattern of the given size,
// with the effect names of the chosen edition.
class EffectDialogTest : public MainFormTest {
protected:
  void TearDown() override
  {
    FormEditor = FEditorBefore;
    Editor.reset();
    FreeEffectNames();
    MainFormTest::TearDown();
  }

  TAVIForm& MakeWithFrame(int width, int height, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    InitEffectNames();
    form.AppendFrame(TestFrame("f.bmp", 100, width, height));
    form.FSelection = {0};
    return form;
  }

  // An editor holding a picture of width x height and a copy of its
  // rectangle (left, top, w, h) for the dialogs to filter.
  TFormEditor& MakeEditor(TAVIForm& form, int width, int height, int left, int top, int w, int h)
  {
    form.FEffectsOnFrames = false;
    Editor = std::make_unique<TFormEditor>(nullptr);
    Editor->FImage = PatternBitmap(width, height, 77);
    Editor->FSelectionCopy = std::make_unique<TBitmap>();
    Editor->FSelectionCopy->SetPixelFormat(pf24bit);
    Editor->FSelectionCopy->SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c)
          Editor->FSelectionCopy->ScanLine(y)[3 * x + c] = Editor->FImage->ScanLine(top + y)[3 * (left + x) + c];
    Editor->FSelectionCopyLeft = left;
    Editor->FSelectionCopyTop = top;
    FormEditor = Editor.get();
    return *Editor;
  }

  // Shows the dialog modally; act fills it, then OK or Cancel closes it.
  template <class Dialog>
  static TModalResult RunModal(Dialog& dialog, const std::function<void(Dialog&)>& act, bool ok = true)
  {
    auto watch = WhenFormShownModal([&](TForm*) {
      act(dialog);
      (ok ? dialog.XiButton1 : dialog.XiButton2)->Click();
    });
    return dialog.ShowModal();
  }

  std::unique_ptr<TFormEditor> Editor;

private:
  TFormEditor* FEditorBefore = FormEditor;
};

// The texts of a list's rows, cells joined by "/".
inline std::vector<std::string> RowTexts(TListView* list)
{
  std::vector<std::string> rows;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TListItem* item = list->Items()->Item(i);
    QString row = item->Caption();
    for (int c = 0; c < item->SubItems()->Count(); ++c)
      row += QStringLiteral("/") + item->SubItems()->Strings(c);
    rows.push_back(row.toStdString());
  }
  return rows;
}

// A copy of source with filter run on it.
inline std::unique_ptr<TBitmap> Filtered(const TBitmap& source, const std::function<void(TBitmap&)>& filter)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(source);
  filter(*copy);
  return copy;
}

// True when both bitmaps have the same size and pixels.
inline bool SamePixels(const TBitmap& a, const TBitmap& b)
{
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < 3 * a.Width(); ++x)
      if (a.ScanLine(y)[x] != b.ScanLine(y)[x])
        return false;
  return true;
}
