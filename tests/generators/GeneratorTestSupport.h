#pragma once

#include "frames/FrameModel.h"
#include "platform/Edition.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"
#include "tests/generators/EffectGifFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/ModalDriver.h"

#include <QDir>

#include <functional>
#include <string>
#include <vector>

// While it lives no images folder can be made: a file stands where the data
// folder's first level goes.
class NoDataFolder {
public:
  NoDataFolder() : FOld(qgetenv("XDG_DATA_HOME"))
  {
    const QString data = TestTempDir() + "/nodata";
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    WriteFileBytes(data + "/Tarnwick", "x");
    qputenv("XDG_DATA_HOME", data.toUtf8());
  }
  ~NoDataFolder() { qputenv("XDG_DATA_HOME", FOld); }
  NoDataFolder(const NoDataFolder&) = delete;
  NoDataFolder& operator=(const NoDataFolder&) = delete;

private:
  QByteArray FOld;
};

// Runs a generator command; fill acts on its dialog once it is up and must
// close it. True when the dialog came.
template <class Dialog>
bool RunDialogCommand(const std::function<void()>& command, const std::function<void(Dialog&)>& fill)
{
  bool shown = false;
  TModalWatch watch = WhenFormShownModal([&](TForm* window) {
    auto* dialog = dynamic_cast<Dialog*>(window);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    fill(*dialog);
  });
  command();
  return shown;
}

// A main window with a small GIF project in the Panels view, and a fresh
// folder for the effect files.
class GeneratorTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/generator/";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  // A 200 x 200 project of count frames (40 x 30, each its own picture,
  // times 100, 110, ...), frame current selected.
  TAVIForm& Project(int count, int current, int outputType = 1, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    // The dialogs reach the main window through the global, as the program's do.
    AVIForm = &form;
    form.FPanelsView = false;
    form.FOutputType = outputType;
    form.FFrameWidth = 200;
    form.FFrameHeight = 200;
    form.FAviFrameTime = 40;
    form.FGifDelay = 150;
    form.FStretchNewFrames = false;
    for (int i = 0; i < count; ++i) {
      TFrameRecord frame;
      frame.FrameBitmap = PatternBitmap(40, 30, static_cast<uint8_t>(40 * i));
      frame.SourceBitmap = std::make_unique<TFrameSource>(PatternBitmap(40, 30, static_cast<uint8_t>(40 * i)));
      frame.FileName = "f" + std::to_string(i) + ".bmp";
      frame.Delay = static_cast<uint16_t>(100 + 10 * i);
      frame.FrameRect = {0, 0, 40, 30};
      form.AppendFrame(std::move(frame));
    }
    form.FSelection = {current};
    form.ActionPanelsExecute(nullptr);
    return form;
  }

  QString Gif(const QString& name, const std::vector<FixtureImage>& images, int screen = 0) const
  {
    return WriteFixtureGif(dir + name, screen, screen, images);
  }

  QString dir;
};
