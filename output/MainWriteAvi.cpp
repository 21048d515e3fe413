// The whole project as one AVI file: every frame drawn at its place on a
// canvas of the project size in the AVI background colour, each lasting the
// project's AVI frame time, with the WAV file as sound when it is on.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"

#include "output/AviWriter.h"
#include "output/AviWriterScope.h"
#include "output/OutputBusy.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

const QString kSuccess = QStringLiteral("Success");
const QString kError = QStringLiteral("Error");

} // namespace

QString TAVIForm::WriteAviFile(const QString& path)
{
  if (!AviTargetReplaceable(path)) {
    ShowMessage(Txt("CreateChooseOtherName"));
    return kError;
  }
  TWriterScope writer(AviWriterCreate(path, FAviFrameTime));
  if (!writer.Get()) {
    ShowMessage(Txt("CreateCannotCreate") + path);
    return kError;
  }
  try {
    const int n = FrameCount();
    {
      TOutputBusy busy(*this, n);
      for (int i = 0; i < n; ++i) {
        if (Application)
          Application->ProcessMessages();
        // A close stops the file at this frame: nothing of it is left, and
        // a file it was to replace stays as it was.
        if (CloseRequested(*this)) {
          writer.Discard();
          return kError;
        }
        const size_t k = static_cast<size_t>(i);
        // A fresh canvas per frame: what the frame leaves uncovered shows
        // the background colour.
        auto canvas = std::make_unique<TBitmap>();
        canvas->SetPixelFormat(FAviPixelFormat);
        canvas->SetSize(FFrameWidth, FFrameHeight);
        canvas->Canvas()->Brush()->SetColor(FAviBackColor);
        canvas->Canvas()->Brush()->SetStyle(bsSolid);
        canvas->Canvas()->FillRect(Rect(0, 0, FFrameWidth, FFrameHeight));
        {
          TBitmap frame;
          frame.Assign(*FFrameBitmaps[k]);
          frame.SetTransparent(FGifOptions[k].GIFTransparent);
          frame.SetTransparentColor(FGifOptions[k].TransparentColor);
          canvas->Canvas()->Draw(FFrameRects[k].Left, FFrameRects[k].Top, &frame);
        }
        if (i == 0 && !AviResultShown(AviWriterSetCompression(writer.Get(), canvas.get(), &FAviCompressOptions)))
          return kError;
        if (!AviResultShown(AviWriterAddFrame(writer.Get(), canvas.get())))
          return kError;
        busy.Step();
      }
    }
    if (FAddSound) {
      if (QFileInfo::exists(FWavFile))
        // A sound that cannot be added leaves the video standing.
        AviResultShown(AviWriterAddWav(writer.Get(), FWavFile, SND_FILENAME));
      else
        ShowMessage(Txt("CreateWavNotFound") + FWavFile);
    }
    // The file is in place only once closing finished it.
    if (!AviResultShown(writer.Close()))
      return kError;
  } catch (const Exception& e) {
    writer.Close();
    ShowMessage(e.Message());
    return kError;
  } catch (const std::bad_alloc&) {
    writer.Close();
    ShowMessage(AviResultText(AVIERR_MEMORY));
    return kError;
  }
  return kSuccess;
}
