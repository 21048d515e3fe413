// The converter's animated GIF export. Frames are decoded one per step on
// the GUI thread; their colour reduction runs on a few helper threads while
// the next frames are decoded, and each reduced frame is added to the image
// in export order, again on the GUI thread.
#include "output/AviEditorThreads.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "output/FormAVIEditor.h"
#include "output/FormConfirm.h"
#include "output/SaveGifFile.h"
#include "output/StoppableGifWork.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/MessageService.h"

#include <QThread>

#include <algorithm>
#include <deque>
#include <future>
#include <stdexcept>
#include <string>

namespace {

// Frames decoded ahead of the one being added: enough to keep the cores
// busy, few enough that memory stays a handful of frames.
size_t ReductionWindow()
{
  // The cores this process may run on, not all the machine has.
  return std::clamp<size_t>(static_cast<size_t>(std::max(1, QThread::idealThreadCount())), 1, 8);
}

} // namespace

// A decoded frame on its way into the image: reduced in the background, or
// nothing when it could not be decoded.
struct TAviEditorThread::TPending {
  std::future<TPreparedFrame> Reduced;
  int Width = 0;
  int Height = 0;
  bool Decoded = false;
};

TAviEditorThread::TAviEditorThread(bool CreateSuspended) : TAviExportThread(CreateSuspended, Txt("AviEdExportSelected"))
{
  FEditor.StatusBar1->Panels()->Items(1)->SetText(Txt("AviEdStart"));
  TGIFImage& image = *FEditor.FGifImage;
  image.SetColorReduction(GIFImageDefaultColorReduction);
  image.SetDitherMode(GIFImageDefaultDitherMode);
  image.SetReductionBits(GIFImageDefaultColorReductionBits);
  image.SetCompression(GIFImageDefaultCompression);
  FNextFrame = 0;
}

void TAviEditorThread::Execute()
{
  const TColorReduction method = FEditor.FGifImage->ColorReduction();
  const TDitherMode dither = FEditor.FGifImage->DitherMode();
  const int bits = FEditor.FGifImage->ReductionBits();
  const size_t window = ReductionWindow();
  std::deque<TPending> pending;
  int fetched = 0;
  // The stop request is read after every step; a failed step ends the loop too.
  auto running = [&] { return !Terminated() && !FFailed; };
  try {
    while (running() && (fetched < FCount || !pending.empty())) {
      if (fetched < FCount && pending.size() < window) {
        std::unique_ptr<TBitmap> frame;
        RunStep([&] { frame = FetchFrame(fetched); });
        ++fetched;
        TPending next;
        if (frame) {
          next.Decoded = true;
          next.Width = frame->Width();
          next.Height = frame->Height();
          next.Reduced = std::async(std::launch::async, [frame = std::move(frame), method, dither, bits]() mutable {
            return TGIFSubImage::PrepareBitmap(*frame, method, dither, bits);
          });
        }
        pending.push_back(std::move(next));
        continue;
      }
      TPending next = std::move(pending.front());
      pending.pop_front();
      RunStep([&] { AddNextFrame(next); });
    }
  } catch (const std::exception& e) {
    // No helper thread could be started: said once, and the export ends.
    const std::string message = e.what();
    RunStep([&] { throw std::runtime_error(message); });
  }
  // Reductions still under way finish before the image they belong to goes.
  for (TPending& p : pending)
    if (p.Reduced.valid())
      p.Reduced.wait();
  if (running())
    RunStep([this] { FinishGif(); });
  RunStep([this] { Cleanup(); });
  SetReturnValue(1);
}

void TAviEditorThread::AddNextFrame(TPending& pending)
{
  if (pending.Decoded) {
    TPreparedFrame prepared = pending.Reduced.get();
    TGIFImage& image = *FEditor.FGifImage;
    const int index = image.Add(prepared);
    TGIFSubImage& frame = *image.Images()[index];
    frame.SetBounds(1, 0);
    frame.SetBounds(2, 0);
    frame.SetBounds(3, static_cast<uint16_t>(pending.Width));
    frame.SetBounds(4, static_cast<uint16_t>(pending.Height));
    if (index == 0) {
      SetUpGauge(FCount - 1);
      auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
      loop->SetLoops(0);
      frame.Extensions().Add(loop.release());
    }
    auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
    control->SetDelay(static_cast<uint16_t>(FEditor.FExportFrameTime / 10));
    control->SetTransparent(false);
    frame.Extensions().Add(control.release());
  }
  ++FNextFrame;
  GaugeProgress(FNextFrame);
}

void TAviEditorThread::FinishGif()
{
  TGIFImage& image = *FEditor.FGifImage;
  // Not one frame could be decoded: nothing to write, nothing done.
  if (image.Images().GetCount() == 0) {
    ShowMessage(Txt("AviReaderCannotLoadFrames"));
    return;
  }
  auto setState = [this](const char* key) {
    FEditor.StatusBar1->Panels()->Items(1)->SetText(Txt(key));
    FEditor.StatusBar1->Repaint();
  };
  // The optimisation and the save of many frames take seconds: a close of
  // the program (or the stop command) meanwhile stops them at the next
  // frame or stage, and the file that was there stays as it was.
  const auto stop = [this] { return (AVIForm && CloseRequestedAfterMessages(*AVIForm)) || Terminated(); };
  if (FEditor.FGifOptimize) {
    setState("AviEdOptimizing");
    TGIFOptimizeOptions options = 0;
    if (FEditor.FGifMerge)
      options |= GIFOptimizeOption(ooMerge);
    if (FEditor.FGifCrop)
      options |= GIFOptimizeOption(ooCrop);
    if (!OptimizeStoppably(image, true, options, stop)) {
      Terminate();
      return;
    }
  }
  setState("AviEdSaving");
  bool written = false;
  WriteFile(FEditor.FGifFileName, [&] { written = SaveGifFile(image, FEditor.FGifFileName, stop); });
  if (!written) {
    Terminate();
    return;
  }
  setState("AviEdTesting");
  if (AVIForm)
    ShowDoneDialog(*AVIForm);
}

void TAviEditorThread::Cleanup()
{
  FEditor.FGifImage = std::make_unique<TGIFImage>();
  CommonCleanup();
}
