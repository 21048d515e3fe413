/*
 * Gives tests of two transition tools a common fixture, with bitmap helpers beside it. SetUp
 * empties a folder, then Open makes the main window, publishes it through AVIForm and shows the
 * tool. After that the helpers write pictures into the folder and call the tool's event handlers
 * directly, in the order a user's actions would. Open must come before any helper that reaches the
 * tool, because tween is null until then.
 */
#pragma once

#include "gif/GIFImage.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormSetSize.h"
#include "platform/Bitmap.h"
#include "platform/PngImage.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QDir>

#include <cstring>
#include <memory>

// A 24-bit picture of one grey value.
inline std::unique_ptr<TBitmap> GreyBitmap(int width, int height, uint8_t value)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    std::memset(bitmap->ScanLine(y), value, static_cast<size_t>(width) * 3);
  return bitmap;
}

// Compares size and format first, so the row loop can use one picture's measures for both. Rows
// are compared as width * 3 bytes, which fits 24-bit pictures and leaves out any padding at a
// row's end.
inline bool SameBitmaps(const TBitmap& a, const TBitmap& b)
{
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat())
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<size_t>(a.Width()) * 3) != 0)
      return false;
  return true;
}

// A transition tool window over a main window of its own, shown, and a
// fresh folder for its picture files.
template <class TTool>
class TransitionToolTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/tween/";
    // Files left by an earlier test must not satisfy a later check that a file exists.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  void TearDown() override
  {
    // The tool goes first, while AVIForm still leads to its main window. Both tool globals are
    // cleared whichever tool ran, since the template serves both.
    tween.reset();
    FormTween = nullptr;
    FormMorfing2 = nullptr;
    AVIForm = nullptr;
    MainFormTest::TearDown();
  }

  TTool& Open(Edition edition = Edition::Russian)
  {
    TAVIForm& main = Make(edition);
    // The window reaches the main window through the global, as the program's do.
    AVIForm = &main;
    tween = std::make_unique<TTool>(nullptr);
    tween->Show();
    return *tween;
  }

  QString Bmp(const QString& name, TBitmap& bitmap)
  {
    bitmap.SaveToFile(dir + name);
    return dir + name;
  }
  QString Bmp(const QString& name, int width, int height, uint8_t seed = 0)
  {
    return Bmp(name, *PatternBitmap(width, height, seed));
  }
  QString Png(const QString& name, const TBitmap& bitmap)
  {
    TPNGObject png;
    png.Assign(&bitmap);
    png.SaveToFile(dir + name);
    return dir + name;
  }
  QString Gif(const QString& name, const TBitmap& bitmap)
  {
    TGIFImage gif;
    gif.Assign(&bitmap);
    gif.SaveToFile(dir + name);
    return dir + name;
  }

  // Loads picture 1 or 2 through the open dialog.
  void Load(int which, const QString& path)
  {
    DialogScript script;
    // The answer has to be queued before the click, because the dialog asks for it while the
    // handler is still running.
    script.Queue(DialogAnswer::Files({path}));
    if (which == 1)
      tween->OpenStart1Click(nullptr);
    else
      tween->OpenFinish1Click(nullptr);
  }

  // Drags picture 1 from (x, y) of the outline by (dx, dy).
  void Drag(int x, int y, int dx, int dy)
  {
    // The handlers take positions, not distances: Drag(2, 2, 5, 4) presses at (2, 2) and releases
    // at (7, 6).
    tween->Shape1MouseDown(nullptr, mbLeft, {}, x, y);
    tween->Shape1MouseMove(nullptr, {}, x + dx, y + dy);
    tween->Shape1MouseUp(nullptr, mbLeft, {}, x + dx, y + dy);
  }

  // Runs the set-size command of picture which with the size entered.
  bool SetSize(int which, int width, int height, bool ok = true)
  {
    bool shown = false;
    // The watch is set before the command, since the dialog is modal and the command returns only
    // after it closes.
    TModalWatch watch = WhenFormShownModal([&](TForm* window) {
      shown = true;
      auto* dialog = dynamic_cast<TFormSetSize*>(window);
      ASSERT_NE(dialog, nullptr);
      dialog->CSpinEdit1->SetValue(width);
      dialog->CSpinEdit2->SetValue(height);
      (ok ? dialog->XiButton1 : dialog->XiButton2)->Click();
    });
    if (which == 1)
      tween->ItemSetSize1Click(nullptr);
    else
      tween->ItemSetSize2Click(nullptr);
    return shown;
  }

  void Tick(int count = 1)
  {
    for (int i = 0; i < count; ++i)
      tween->Timer1Timer(nullptr);
  }

  QStringList Log() const { return tween->Memo1->Lines()->ToStringList(); }
  QPoint Placement() const { return {tween->FPicture1Left, tween->FPicture1Top}; }

  std::unique_ptr<TTool> tween;
  QString dir;
};

using TweenTest = TransitionToolTest<TFormTween>;
using WipeTest = TransitionToolTest<TFormMorfing2>;
