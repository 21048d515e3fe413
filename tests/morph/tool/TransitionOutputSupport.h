#pragma once

// Running a transition tool's Save and Include the way a user does, and
// reading back what they wrote.
#include "app/AVIForm.h"
#include "morph/TransitionForm.h"
#include "output/AviOptionsForm.h"
#include "output/FormConfirm.h"
#include "platform/AviFile.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"
#include "tests/output/CreateTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QRect>
#include <QTimer>

#include <functional>
#include <vector>

// What one command showed: the done dialogs and the message-box texts.
struct TOutputRun {
  int Done = 0;
  QStringList Messages;
};

// Closes every done dialog and counts it.
inline TModalWatch WatchDoneDialog(TOutputRun& run)
{
  return WhenFormShownModal([&run](TForm* window) {
    auto* confirm = dynamic_cast<TFormConfirm*>(window);
    ASSERT_NE(confirm, nullptr) << window->ClassName() << " came instead of the done dialog";
    ++run.Done;
    confirm->XiButton1->Click();
  });
}

inline QStringList MessageTexts(const DialogScript& script)
{
  QStringList texts;
  for (const DialogRecord& record : script.Log())
    if (record.Kind == DialogKind::MessageBox)
      texts << record.Text;
  return texts;
}

// Save with the output dialog answered by path and filter (1 AVI, 2 GIF),
// then the queued answers; `during` runs once the build lets messages through.
inline TOutputRun RunSave(TTransitionForm& tool, const QString& path, int filter,
                          const std::vector<DialogAnswer>& answers = {}, std::function<void()> during = {})
{
  TOutputRun run;
  DialogScript script;
  script.Queue(DialogAnswer::Files({path}, filter));
  for (const DialogAnswer& answer : answers)
    script.Queue(answer);
  TModalWatch done = WatchDoneDialog(run);
  if (during)
    QTimer::singleShot(0, during);
  tool.ActionTweenSaveExecute(nullptr);
  run.Messages = MessageTexts(script);
  return run;
}

inline TOutputRun RunInclude(TTransitionForm& tool, std::function<void()> during = {},
                             const std::vector<DialogAnswer>& answers = {})
{
  TOutputRun run;
  DialogScript script;
  for (const DialogAnswer& answer : answers)
    script.Queue(answer);
  TModalWatch done = WatchDoneDialog(run);
  if (during)
    QTimer::singleShot(0, during);
  tool.ActionIncludeExecute(nullptr);
  run.Messages = MessageTexts(script);
  return run;
}

// The layout of an animated GIF as its bytes hold it.
struct TGifLayout {
  std::vector<QRect> Rects; // image descriptors
  std::vector<int> Delays;  // graphic control extensions, in order
  std::vector<int> Disposals;
  std::vector<bool> Transparent;
  int LargestColorTable = 0;
  int Loops = -1; // NETSCAPE2.0 before the first image; -1 none
};

inline TGifLayout ReadGifLayout(const QString& path)
{
  TGifLayout layout;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return layout;
  const QByteArray gif = file.readAll();
  if (gif.size() < 13)
    return layout;
  const uint8_t global = static_cast<uint8_t>(gif[10]);
  if (global & 0x80)
    layout.LargestColorTable = 2 << (global & 7);
  const std::vector<qsizetype> descriptors = GifDescriptors(gif);
  for (const qsizetype d : descriptors) {
    layout.Rects.emplace_back(U16At(gif, d + 1), U16At(gif, d + 3), U16At(gif, d + 5), U16At(gif, d + 7));
    const uint8_t local = static_cast<uint8_t>(gif[d + 9]);
    if (local & 0x80)
      layout.LargestColorTable = std::max(layout.LargestColorTable, 2 << (local & 7));
  }
  layout.Delays = GifDelays(gif);
  for (qsizetype at = gif.indexOf(QByteArray("\x21\xF9\x04", 3)); at >= 0;
       at = gif.indexOf(QByteArray("\x21\xF9\x04", 3), at + 1)) {
    const uint8_t packed = static_cast<uint8_t>(gif[at + 3]);
    layout.Disposals.push_back((packed >> 2) & 7);
    layout.Transparent.push_back(packed & 1);
  }
  const qsizetype loop = gif.indexOf(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16));
  if (loop >= 0 && !descriptors.empty() && loop < descriptors.front())
    layout.Loops = U16At(gif, loop + 16);
  return layout;
}

inline QByteArray FileStart(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
}

// The main window as the project commands leave it: a GIF project in the
// list view, its images folder made.
inline void OpenGifProject(TAVIForm& main, const QString& imagesFolder)
{
  main.FProjectOpen = true;
  main.FPanelsView = false;
  main.FOutputType = 1;
  main.FAutoSize = false;
  main.FFrameWidth = 320;
  main.FFrameHeight = 240;
  main.FGifDelay = 100;
  main.FWorkFolder = imagesFolder;
  QDir().mkpath(imagesFolder);
}

// AVI settings that show no dialog and write 24-bit frames without sound.
inline void QuietAvi(TAVIForm& main)
{
  main.FShowAviOptions = false;
  main.FAviPixelFormat = pf24bit;
  main.FAddSound = false;
}
