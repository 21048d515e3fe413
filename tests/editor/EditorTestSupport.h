#pragma once

#include "app/AVIForm.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "platform/Edition.h"
#include "platform/MemoryStatus.h"
#include "platform/ui/ModalDriver.h"
#include "tests/app/StartupWizard.h"
#include "tests/frames/FrameTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <functional>
#include <memory>

// A main window with the paint editor and its tool windows, as the program
// makes them at start-up, in the edition the test asks for.
class EditorTest : public ::testing::Test {
protected:
  void SetUp() override { Make(); }

  void TearDown() override
  {
    Reset();
    SetMemoryStatusLookup(nullptr);
    QApplication::setWheelScrollLines(SavedWheelLines);
    SetEdition(Edition::Russian);
  }

  void Make(Edition edition = Edition::Russian)
  {
    Reset();
    SetEdition(edition);
    Main = std::make_unique<TAVIForm>(nullptr);
    DropStartupWizard(*Main);
    AVIForm = Main.get();
    Palet = std::make_unique<TFormPalet>(nullptr);
    FormPalet = Palet.get();
    SelectFill = std::make_unique<TFormSelectFill>(nullptr);
    FormSelectFill = SelectFill.get();
    Filters = std::make_unique<TFormFilters>(nullptr);
    FormFilters = Filters.get();
    Width = std::make_unique<TFormWidth>(nullptr);
    FormWidth = Width.get();
    Shape = std::make_unique<TFormShape>(nullptr);
    FormShape = Shape.get();
    Editor = std::make_unique<TFormEditor>(nullptr);
    FormEditor = Editor.get();
  }

  void Reset()
  {
    FormEditor = nullptr;
    FormPalet = nullptr;
    FormSelectFill = nullptr;
    FormFilters = nullptr;
    FormWidth = nullptr;
    FormShape = nullptr;
    Editor.reset();
    Shape.reset();
    Width.reset();
    Filters.reset();
    SelectFill.reset();
    Palet.reset();
    Main.reset();
  }

  // Frames 0 to count - 1; frame i is 4 + i wide and 3 + i high, its
  // source's red channel is i.
  void AddFrames(int count)
  {
    for (int i = 0; i < count; ++i) {
      TFrameRecord frame = TestFrame("frame" + std::to_string(i) + ".bmp", 100, 4 + i, 3 + i);
      frame.SourceBitmap = std::make_unique<TFrameSource>(PatternBitmap(4 + i, 3 + i, static_cast<uint8_t>(i)));
      Main->AppendFrame(std::move(frame));
    }
  }

  // Opens the editor with the main window's command, runs check once it is
  // up and its posted messages are handled, then closes it with its close box.
  void WhileOpen(const std::function<void()>& check)
  {
    bool ran = false;
    TModalWatch watch = WhenFormShownModal([&](TForm* form) {
      QCoreApplication::processEvents();
      check();
      ran = true;
      form->Close();
    });
    Main->ActionEditorExecute(nullptr);
    EXPECT_TRUE(ran) << "the editor did not open";
  }

  // The same on a project of one frame, the current one.
  void WhileFrameOpen(const std::function<void(TFormEditor& editor)>& check)
  {
    AddFrames(1);
    Main->FSelection = {0};
    WhileOpen([&] { check(*Editor); });
  }

  // The memory the monitor measures: total and free in KB.
  void InjectMemory(uint64_t totalKb, const uint64_t* freeKb)
  {
    SetMemoryStatusLookup([totalKb, freeKb] {
      return TMemoryStatusProc([totalKb, freeKb](TMemoryStatus& status) {
        status.TotalPhys = totalKb * 1024;
        status.AvailPhys = *freeKb * 1024;
        return true;
      });
    });
  }

  std::unique_ptr<TAVIForm> Main;
  std::unique_ptr<TFormPalet> Palet;
  std::unique_ptr<TFormSelectFill> SelectFill;
  std::unique_ptr<TFormFilters> Filters;
  std::unique_ptr<TFormWidth> Width;
  std::unique_ptr<TFormShape> Shape;
  std::unique_ptr<TFormEditor> Editor;
  int SavedWheelLines = QApplication::wheelScrollLines();
};

// Paints the whole picture with one value and records it, as a tool does
// when its stroke ends.
inline void DrawAll(TFormEditor& editor, uint8_t value)
{
  TBitmap& image = *editor.FImage;
  for (int y = 0; y < image.Height(); ++y)
    std::fill_n(image.ScanLine(y), 3 * image.Width(), value);
  editor.PushUndo();
}

inline uint8_t FirstByte(const TBitmap& bitmap) { return bitmap.ScanLine(0)[0]; }

inline bool SamePixels(const TBitmap& a, const TBitmap& b)
{
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + 3 * a.Width(), b.ScanLine(y)))
      return false;
  return true;
}
