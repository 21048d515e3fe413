// The converter's picture-file export: one numbered BMP, JPEG, GIF or PNG
// file per chosen frame in the converter folder.
#include "output/AviEditorThreads.h"

#include "app/AVIForm.h"
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "output/FormAVIEditor.h"
#include "platform/Bitmap.h"
#include "platform/JpegImage.h"
#include "platform/Paths.h"
#include "platform/PngImage.h"
#include "platform/Streams.h"
#include "platform/Texts.h"
#include "platform/ui/ComCtrls.h"

// The extension is copied into a const member, so the files of one run keep one format even if the
// window's FFileExt changes.
TSaveToBMPJPGGIFPNG::TSaveToBMPJPGGIFPNG(bool CreateSuspended)
    : TAviExportThread(CreateSuspended, Txt("AviEdSavedFrames")), FFileExt(FormAVIEditor->FFileExt)
{
  FEditor.StatusBar1->Panels()->Items(1)->SetText(Txt("AviEdLaunch"));
  // The count is of files written, none yet: a failed or stopped export
  // claims no frame it did not save.
  ShowCount(0);
}

TSaveToBMPJPGGIFPNG::~TSaveToBMPJPGGIFPNG() = default;

// Each frame moves FNextFrame on once: in GetNextFrame when it cannot be decoded, otherwise in
// Saved. A step that throws sets FFailed, which ends the loop.
void TSaveToBMPJPGGIFPNG::Execute()
{
  RunStep([this] { InitProgress(); });
  while (!Terminated() && !FFailed && FNextFrame < FCount) {
    RunStep([this] { GetNextFrame(); });
    // The save steps dereference FFrame, so a frame without a picture must not reach them.
    if (!FFrame || FFailed)
      continue;
    RunStep([this] { MakeFileName(); });
    if (FFileExt == QLatin1String(".bmp"))
      RunStep([this] { SaveBMP(); });
    else if (FFileExt == QLatin1String(".jpg"))
      RunStep([this] { SaveJPG(); });
    else if (FFileExt == QLatin1String(".gif"))
      RunStep([this] { SaveGIF(); });
    else if (FFileExt == QLatin1String(".png"))
      RunStep([this] { SavePNG(); });
    else
      RunStep([this] { Saved(); });
  }
  // Runs after a stop or a failure too, since it clears FBusy and switches the stop command off.
  RunStep([this] { Finish(); });
  SetReturnValue(1);
}

void TSaveToBMPJPGGIFPNG::InitProgress() { SetUpGauge(FCount); }

void TSaveToBMPJPGGIFPNG::GetNextFrame()
{
  FFrame = FetchFrame(FNextFrame);
  // No file is named or written for a frame that cannot be decoded.
  if (!FFrame)
    ++FNextFrame;
}

void TSaveToBMPJPGGIFPNG::MakeFileName()
{
  const QString folder = AVIForm ? IncludeTrailingPathDelimiter(AVIForm->FConverterFolder) : QString();
  // The name carries the frame's number from the export list, not its position: with frames 4 and
  // 9 chosen, the second file gets 9.
  const QString number = QString::number(FEditor.FExportFrames[static_cast<size_t>(FNextFrame)]);
  QString name = FEditor.FFilePrefix + number;
  // Finds a free name: with clip7.bmp and clip7_1.bmp present, prefix clip and frame 7 give
  // clip7_2.bmp.
  for (int k = 1; FileExists(folder + name + FFileExt); ++k)
    name = FEditor.FFilePrefix + number + QStringLiteral("_") + QString::number(k);
  FFileName = folder + name + FFileExt;
}

void TSaveToBMPJPGGIFPNG::Written()
{
  ShowCount(++FSaved);
  Saved();
}

// Also used alone for an extension with no writer, so FNextFrame and the gauge advance while
// FSaved does not.
void TSaveToBMPJPGGIFPNG::Saved()
{
  FFrame.reset();
  ++FNextFrame;
  GaugeProgress(FNextFrame);
}

void TSaveToBMPJPGGIFPNG::SaveBMP()
{
  // WriteFile throws on failure, so Written counts only files that were saved.
  WriteFile(FFileName, [this] { FFrame->SaveToFile(FFileName); });
  Written();
}

void TSaveToBMPJPGGIFPNG::SaveJPG()
{
  TJPEGImage jpeg;
  jpeg.Assign(FFrame.get());
  jpeg.SetCompressionQuality(100);
  jpeg.Compress();
  WriteFile(FFileName, [&] { jpeg.SaveToFile(FFileName); });
  Written();
}

void TSaveToBMPJPGGIFPNG::SaveGIF()
{
  FFrame->SetTransparent(false);
  // These defaults are shared: the animated GIF export's constructor reads the same four, so
  // values set here outlast this file.
  GIFImageDefaultColorReduction = rmQuantize;
  GIFImageDefaultDitherMode = dmNearest;
  GIFImageDefaultColorReductionBits = 8;
  GIFImageDefaultCompression = gcLZW;
  TGIFImage gif;
  gif.SetColorReduction(GIFImageDefaultColorReduction);
  gif.SetDitherMode(GIFImageDefaultDitherMode);
  gif.SetReductionBits(GIFImageDefaultColorReductionBits);
  gif.SetCompression(GIFImageDefaultCompression);
  gif.Assign(FFrame.get());
  gif.OptimizeColorMap();
  WriteFile(FFileName, [&] { gif.SaveToFile(FFileName); });
  Written();
}

void TSaveToBMPJPGGIFPNG::SavePNG()
{
  TPNGObject png;
  png.Assign(FFrame.get());
  png.SetInterlaceMethod(imNone);
  // PNG is lossless: level 9 costs time, not picture quality.
  png.SetCompressionLevel(9);
  WriteFile(FFileName, [&] { png.SaveToFile(FFileName); });
  Written();
}

void TSaveToBMPJPGGIFPNG::Finish() { CommonCleanup(FSaved); }
