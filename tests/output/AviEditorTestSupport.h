#pragma once

// A converter window beside a main window for each test, in a folder of the
// test's own, and AVI files written for it.
#include "output/AviWriter.h"
#include "output/FormAVIEditor.h"
#include "platform/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <cstring>
#include <memory>

class AviEditorFixture : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/avied-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TAVIForm& main = Make();
    AVIForm = &main;
    main.FProgramFolder = dir + "/";
    Editor = std::make_unique<TFormAVIEditor>(nullptr);
    FormAVIEditor = Editor.get();
    Editor->Show();
  }
  void TearDown() override
  {
    FormAVIEditor = nullptr;
    Editor.reset();
    AVIForm = nullptr;
    MainFormTest::TearDown();
  }

  QString Path(const QString& name) const { return dir + "/" + name; }

  // count frames of w x h, frame i filled with byte i, one every period ms.
  QString Written(const QString& name, int w, int h, int count, int period = 40)
  {
    const QString path = Path(name);
    TAviWriter* writer = AviWriterCreate(path, period);
    AVICOMPRESSOPTIONS none;
    for (int i = 0; i < count; ++i) {
      auto frame = BlankBitmap(w, h, pf24bit);
      for (int y = 0; y < h; ++y)
        std::memset(frame->ScanLine(y), i, static_cast<size_t>(w) * 3);
      if (i == 0) {
        EXPECT_EQ(AviWriterSetCompression(writer, frame.get(), &none), 0);
      }
      EXPECT_EQ(AviWriterAddFrame(writer, frame.get()), 0);
    }
    EXPECT_EQ(AviWriterClose(writer), 0);
    return path;
  }

  // Opens the file through the open command; boxes answered OK.
  void Open(const QString& path, DialogScript& script, int boxes = 0)
  {
    script.Queue(DialogAnswer::Files({path}));
    for (int i = 0; i < boxes; ++i)
      script.Queue(DialogAnswer::Button(IDOK));
    Editor->ToolButOpenClick(nullptr);
  }

  QString Panel(int i) const { return Editor->StatusBar1->Panels()->Items(i)->Text(); }

  std::unique_ptr<TFormAVIEditor> Editor;
  QString dir;
};
