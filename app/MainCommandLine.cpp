// The command line: a project to open, or (Russian edition) the folder
// batch mode that turns a folder's pictures into one animated GIF without a
// dialog.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "app/BatchSwitches.h"
#include "app/CommandLine.h"
#include "frames/AddFileOrder.h"
#include "frames/AnimationPause.h"
#include "frames/FrameFileKind.h"
#include "frames/FrameFromSubImage.h"
#include "frames/FrameRendering.h"
#include "frames/PictureLoader.h"
#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFParallelFrames.h"
#include "gif/GIFRefusalText.h"
#include "gif/GIFSettings.h"
#include "gif/GIFSubImage.h"
#include "output/FindUsedColorIndex.h"
#include "platform/CodecLimits.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/FreedHeap.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every frame of the batch: at 0, 0 with its own size, not interlaced, the
// loop extension on the first, then the delay without disposal and, as its
// options ask, the transparency its picture had.
void SetUpBatchFrame(TGIFImage& image, TGIFSubImage& frame, int delay, const GIFOPTIONS& options = {})
{
  frame.SetBoundsRect(TRect(0, 0, frame.Width(), frame.Height()));
  frame.SetInterlaced(false);
  if (image.Images().GetCount() == 1) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
    loop->SetLoops(0);
    frame.Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
  control->SetDelay(static_cast<uint16_t>(delay));
  control->SetDisposal(dmNone);
  MarkTransparentColor(*control, frame, options);
  frame.Extensions().Add(std::move(control));
}

// The top-left part of the picture within the size limits, 24-bit. A
// 24-bit picture that fits is taken as it is: no copy of its pixels.
std::unique_ptr<TBitmap> CropToLimits(TBitmap& picture, int width, int height)
{
  auto frame = std::make_unique<TBitmap>();
  if (picture.PixelFormat() == pf24bit && picture.Width() <= width && picture.Height() <= height) {
    frame->Assign(std::move(picture));
    return frame;
  }
  BuildFrameBitmap(*frame, picture, std::min(picture.Width(), width), std::min(picture.Height(), height), false,
                   TFrameCanvas{width, height, true});
  return frame;
}

// What reading a picture file costs besides its pixels (opening it,
// setting up its decoder, the colour tables of its frame), in pixels: that
// of a picture of about 64x64.
constexpr int64_t PictureFileCost = int64_t{1} << 12;

// Still pictures in a row are decoded, cropped and reduced on all cores;
// the frames go into the image in file order. A picture that does not
// decode is reported (in file order, once the run is added) and left out.
// False when a close stopped the run (the frames added stay in the image).
bool AddPictureRun(TAVIForm& form, TGIFImage& image, const QStringList& paths, int width, int height, int delay)
{
  enum : uint8_t { Fine, Undecodable, TooLarge };
  std::vector<uint8_t> failures(static_cast<size_t>(paths.size()), Fine);
  // The pixels each picture decoded to, known once it is decoded: they
  // weigh its work, so small pictures go to a thread by the dozen rather
  // than one at a hand-off, and a large one cropped small still counts
  // for all it took to decode.
  std::vector<int64_t> decoded(static_cast<size_t>(paths.size()), 0);
  TParallelFrameAdder adder;
  adder.AddFrames(
      image, static_cast<int>(paths.size()),
      [&](int index) {
        TBitmap picture;
        try {
          DecodePictureFile(paths[index], picture);
          decoded[static_cast<size_t>(index)] = static_cast<int64_t>(picture.Width()) * picture.Height();
        } catch (const EPictureTooLarge&) {
          failures[static_cast<size_t>(index)] = TooLarge;
          throw TParallelFrameAdder::TLeaveOut{};
        } catch (const EInvalidGraphic&) {
          failures[static_cast<size_t>(index)] = Undecodable;
          throw TParallelFrameAdder::TLeaveOut{};
        }
        return CropToLimits(picture, width, height);
      },
      [&](int, TGIFSubImage& frame) {
        SetUpBatchFrame(image, frame, delay);
        // The batch only writes the file, which is made from the colour
        // indices: the frame's rendering is not kept, a third of the memory.
        frame.FreeBitmap();
        Application->ProcessMessages();
        // A close stops the batch at this frame.
        return !CloseRequested(form);
      },
      [&](int index) { return PictureFileCost + decoded[static_cast<size_t>(index)]; }, TWeighed::After);
  if (CloseRequested(form))
    return false;
  for (qsizetype i = 0; i < paths.size(); ++i)
    if (failures[static_cast<size_t>(i)] != Fine)
      ShowPictureError(paths[i], failures[static_cast<size_t>(i)] == TooLarge);
  return true;
}

// The options a frame from a GIF sub-image is reduced with: the batch's
// own (octree, nearest colour, 8 bits, LZW, no disposal) and the
// sub-image's transparency.
GIFOPTIONS BatchFrameOptions(const TGIFSubImage& sub)
{
  GIFOPTIONS batch;
  batch.ColorDither = dmNearest;
  batch.ColorReduction = rmQuantize;
  batch.ReductionBit = 8;
  batch.GIFCompression = gcLZW;
  batch.DisposalMethod = dmNone;
  const GIFOPTIONS own = FrameOptionsFromSubImage(batch, sub);
  batch.GIFTransparent = own.GIFTransparent;
  batch.TransparentColor = own.TransparentColor;
  batch.TransparentColorIndex = own.TransparentColorIndex;
  return batch;
}

// Every non-empty sub-image of a GIF file gives a frame. A file the GIF
// library cannot read ends the build with its error.
void AddGifFile(TGIFImage& image, const QString& path, int width, int height, int delay)
{
  TGIFImage source;
  try {
    TAnimationPause pause;
    source.LoadFromFile(path);
  } catch (const GIFException& e) {
    // Told in the edition's language, naming the file.
    throw GIFException(GIFRefusalText(path, e));
  }
  for (int i = 0; i < source.Images().GetCount(); ++i) {
    TGIFSubImage* sub = source.Images().GetImage(i);
    if (sub->GetEmpty())
      continue;
    // Only the top-left part within the limits becomes the frame: the rest
    // of a large sub-image is never rendered.
    std::unique_ptr<TBitmap> picture = sub->RenderTopLeft(width, height);
    if (!picture)
      continue;
    picture->SetPixelFormat(pf24bit);
    std::unique_ptr<TBitmap> frame = CropToLimits(*picture, width, height);
    picture.reset();
    // A transparent sub-image stays transparent, as in a project's GIF: it
    // is reduced as a frame of the program is, which keeps its transparent
    // pixels on one entry of their own, and that entry is made transparent.
    const GIFOPTIONS options = BatchFrameOptions(*sub);
    if (options.GIFTransparent)
      ReduceFrameColors(*frame, options);
    const int index = image.Add(frame.get());
    SetUpBatchFrame(image, *image.Images().GetImage(index), delay, options);
    image.Images().GetImage(index)->FreeBitmap();
  }
}

} // namespace

bool TAVIForm::BuildGifFromFiles(const QStringList& files, const QString& output, int time, int width, int height,
                                 bool optimize)
{
  GIFImageDefaultColorReduction = rmQuantize;
  GIFImageDefaultDitherMode = dmNearest;
  GIFImageDefaultColorReductionBits = 8;
  GIFImageDefaultCompression = gcLZW;
  auto image = std::make_unique<TGIFImage>();
  image->SetColorReduction(rmQuantize);
  image->SetDitherMode(dmNearest);
  image->SetReductionBits(8);
  image->SetCompression(gcLZW);
  const int delay = BatchFrameDelay(time);

  // The close waits for the batch, which stops at its next frame and
  // writes nothing: the whole close query runs only once it is over.
  TCloseWaits waits(this);
  QStringList run;
  const auto flush = [&] {
    const bool went = run.isEmpty() || AddPictureRun(*this, *image, run, width, height, delay);
    run.clear();
    return went;
  };
  for (const QString& file : files) {
    switch (KindOfFile(file)) {
    case TFileKind::Picture: run << file; break;
    case TFileKind::Gif:
      if (!flush())
        return false;
      Application->ProcessMessages();
      if (CloseRequested(*this))
        return false;
      AddGifFile(*image, file, width, height, delay);
      break;
    case TFileKind::Other: break;
    }
  }
  if (!flush() || CloseRequested(*this))
    return false;
  if (image->Images().GetCount() == 0)
    return false;
  if (optimize) {
    // The pictures were decoded beside the frames: their memory goes back
    // before the optimisation's own buffers are taken, which would
    // otherwise come on top of it.
    ReleaseFreedHeap();
    image->OptimizeColorMap();
    image->Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge), rmNone, dmNearest, 8);
  }
  image->SaveToFile(output);
  FGifImage = std::move(image);
  return true;
}

void TAVIForm::ProcessCommandLine(TMessage&)
{
  const QString first = ParamStr(1);
  // The English edition opens its first argument as a project, whatever it names.
  if (IsEnglishEdition() || QFileInfo(first).suffix().compare(QLatin1String("mcp"), Qt::CaseInsensitive) == 0) {
    LoadProject(first);
    return;
  }
  // From here on it is the batch mode: no wizard is to start over it.
  FBatchMode = true;
  SetWindowState(wsMinimized);
  QString folder = first;
  if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  if (first.isEmpty() || !QFileInfo(folder).isDir()) {
    std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Not a project file or a folder: ") + first));
    return;
  }
  QStringList files;
  CollectFolderImages(folder, files);
  const QString switches = ParamStr(2);
  const QString output = BatchOutputPath(folder, ParamStr(3));
  // A file the batch writes is never one of its pictures (a GIF of an earlier run).
  const QString outputPath = QFileInfo(output).absoluteFilePath();
  files.removeIf([&](const QString& file) { return QFileInfo(file).absoluteFilePath() == outputPath; });

  const TBatchSwitches s = ParseBatchSwitches(switches, FDefaultFrameWidth, FDefaultFrameHeight, FRateGif);
  bool written = false;
  if (!files.isEmpty()) {
    if (s.Sort)
      SortAddedFiles(files, 1);
    try {
      written = BuildGifFromFiles(files, output, s.Time, s.Width, s.Height, s.Optimize);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  // A close that stopped the build ends the program with nothing written.
  if (CloseRequested(*this)) {
    Application->SetExitCode(1);
    return;
  }
  // Without switches the program ends as well; either way only after the
  // build, since closing frees what it uses.
  if (switches.isEmpty() || s.Close) {
    Application->SetExitCode(written ? 0 : 1);
    Close();
  }
}

void TAVIForm::StartWizard()
{
  // A program asked to close while it started does not open the wizard.
  if (FBatchMode || CloseRequested(*this))
    return;
  // The project named on the command line lets messages through while it
  // opens: the wizard waits until it is open rather than start a new
  // project over the frames still coming in.
  if (FFramesInBatch > 0) {
    QTimer::singleShot(50, this, [this] { StartWizard(); });
    return;
  }
  ActionWizardExecute(nullptr);
}
