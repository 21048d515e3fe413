/*
 * Manages a whole GIF in memory: it adds frames, keeps the screen size and the palette, and loads
 * and saves the file as header, frame list and trailer, in that order. The cached bitmap is
 * dropped when a frame is added or the screen size changes, and Changed is called after that. Such
 * changes stop the painters first, since painter threads read the same image. A save keeps two
 * pieces of temporary state in members, a fixed bit depth and the frame coder, and both are reset
 * when it ends.
 */
#include "gif/GIFImage.h"

#include "gif/FixedPalettes.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFFrameCoder.h"
#include "gif/GIFMessages.h"
#include "gif/GIFPainter.h"
#include "gif/GIFParallelFor.h"
#include "gif/GIFReadBuffer.h"
#include "gif/GIFSettings.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

TGIFImage::TGIFImage()
    : FrameList(std::make_unique<TGIFImageList>(this)), ScreenHeader(std::make_unique<TGIFHeader>(this)),
      DrawFlags(GIFImageDefaultDrawOptions), ReductionMethod(GIFImageDefaultColorReduction),
      ReductionBitCount(GIFImageDefaultColorReductionBits), DitherMethod(GIFImageDefaultDitherMode),
      CompressionMethod(GIFImageDefaultCompression), PainterPriority(GIFImageDefaultThreadPriority),
      AnimationPercent(GIFImageDefaultAnimationSpeed)
{
  NewImage();
}

TGIFImage::~TGIFImage()
{
  // The painters go before anything they draw from is taken apart.
  ReleasePainters();
  Clear();
  // The frames and the header reach back into the image while they go.
  FrameList.reset();
  ScreenHeader.reset();
}

void TGIFImage::Clear()
{
  const TPainterHold hold = StopPainters();
  FreeBitmap();
  FrameList->Clear();
  GetColorMap()->Clear();
  ScreenHeader->SetWidth(0);
  ScreenHeader->SetHeight(0);
  // Comes after the frames and the table are emptied, because the packed byte is worked out from
  // both.
  ScreenHeader->Prepare();
  SetPalette(nullptr);
}

int TGIFImage::Add(TPersistent* source)
{
  const TPainterHold hold = StopPainters();
  // A sub-image is taken over by the image, so the caller must not delete it; another graphic is
  // only read into a new frame and stays the caller's. A null source fails both casts and is
  // refused as an unsupported class.
  if (auto* subImage = dynamic_cast<TGIFSubImage*>(source))
    return AddNewFrame(std::unique_ptr<TGIFSubImage>(subImage));
  if (!dynamic_cast<TGraphic*>(source))
    RaiseGIFError(GIFMessages::sUnsupportedClass);
  return AddFilledFrame([source](TGIFSubImage& frame) { frame.Assign(source); });
}

int TGIFImage::Add(TPreparedFrame& prepared)
{
  const TPainterHold hold = StopPainters();
  return AddFilledFrame([&prepared](TGIFSubImage& frame) { frame.AssignPrepared(prepared); });
}

int TGIFImage::AddFilledFrame(const std::function<void(TGIFSubImage&)>& fill)
{
  auto frame = std::make_unique<TGIFSubImage>(this);
  const int width = Width(), height = Height();
  try {
    fill(*frame);
  } catch (...) {
    // The frame's size grew the screen; nothing of it may stay.
    frame.reset();
    // Put back without the frame check of SetWidth, which could raise here and replace the error
    // being passed on.
    StoreScreenWidth(width);
    StoreScreenHeight(height);
    throw;
  }
  return AddNewFrame(std::move(frame));
}

int TGIFImage::AddNewFrame(std::unique_ptr<TGIFSubImage> frame)
{
  const int index = FrameList->Add(frame.release());
  FreeBitmap();
  Changed();
  return index;
}

void TGIFImage::SetWidth(int value)
{
  // A frame at left 10 that is 50 wide needs a screen of 60: 60 is accepted, 59 is refused.
  for (int i = 0; i < FrameList->GetCount(); ++i) {
    const TGIFSubImage* frame = FrameList->GetImage(i);
    if (frame->Left() + frame->Width() > value)
      RaiseGIFError(GIFMessages::sBadWidth);
  }
  StoreScreenWidth(value);
}

void TGIFImage::StoreScreenWidth(int value)
{
  // Storing the same width again keeps the cached bitmap and announces no change.
  if (value != Width()) {
    const TPainterHold hold = StopPainters();
    ScreenHeader->SetWidth(static_cast<uint16_t>(value));
    FreeBitmap();
    Changed();
  }
}

void TGIFImage::SetHeight(int value)
{
  for (int i = 0; i < FrameList->GetCount(); ++i) {
    const TGIFSubImage* frame = FrameList->GetImage(i);
    if (frame->Top() + frame->Height() > value)
      RaiseGIFError(GIFMessages::sBadHeight);
  }
  StoreScreenHeight(value);
}

void TGIFImage::StoreScreenHeight(int value)
{
  if (value != Height()) {
    const TPainterHold hold = StopPainters();
    ScreenHeader->SetHeight(static_cast<uint16_t>(value));
    FreeBitmap();
    Changed();
  }
}

TGIFVersion TGIFImage::GetVersion() const
{
  TGIFVersion result = gvUnknown;
  // Relies on the version values rising from gvUnknown to gv89a, so the search can stop at the
  // highest. Without frames the answer stays gvUnknown, by which the header's save knows to refuse
  // the image.
  for (int i = 0; i < FrameList->GetCount() && result != gv89a; ++i)
    result = std::max(result, FrameList->GetImage(i)->GetVersion());
  return result;
}

int TGIFImage::GetColorResolution() const
{
  int result = ScreenHeader->GetColorResolution();
  for (int i = 0; i < FrameList->GetCount(); ++i)
    result = std::max(result, FrameList->GetImage(i)->GetColorResolution());
  return result;
}

int TGIFImage::GetBitsPerPixel() const
{
  // Set for the length of a save, so that repeated calls need not walk the frames again; -1 means
  // that no save is running.
  if (SavingBitsPerPixel >= 0)
    return SavingBitsPerPixel;
  int result = ScreenHeader->GetBitsPerPixel();
  for (int i = 0; i < FrameList->GetCount(); ++i)
    result = std::max(result, FrameList->GetImage(i)->GetBitsPerPixel());
  return result;
}

int TGIFImage::GlobalIndexBits() const
{
  int result = 0;
  for (int i = 0; i < FrameList->GetCount(); ++i) {
    const TGIFSubImage* frame = FrameList->GetImage(i);
    // Only frames without a table of their own index into the global one. If such a frame needs 4
    // bits and the global table has 2, the header announces and writes a table of 4 bits, 16
    // entries.
    if (frame->ColorMap()->GetCount() == 0)
      result = std::max(result, frame->IndexBits());
  }
  return result;
}

bool TGIFImage::GetIsTransparent() const
{
  for (int i = 0; i < FrameList->GetCount(); ++i) {
    const TGIFGraphicControlExtension* gce = FrameList->GetImage(i)->GraphicControlExtension();
    if (gce && gce->GetTransparent())
      return true;
  }
  return false;
}

void TGIFImage::SetReductionBits(int bits)
{
  if (bits < 3 || bits > 8)
    RaiseGIFError(GIFMessages::sInvalidBitSize);
  ReductionBitCount = bits;
}

bool TGIFImage::GetDoDither() const
{
  // With goDither set, the answer is yes unless goAutoDither is set too; then DoAutoDither
  // decides.
  return HasGIFOption(DrawFlags, goDither) && (!HasGIFOption(DrawFlags, goAutoDither) || DoAutoDither);
}

HPALETTE TGIFImage::GetPalette() const
{
  // Painter threads ask too, while they render frames ahead.
  TThreadListLock lock(*PainterList);
  // An image without a global table whose first frame has no local table
  // would ask itself again through the frame.
  if (InsideGetPalette)
    RaiseGIFError(GIFMessages::sNoColorTable);
  // The flag is tested and set under the lock, or another thread's call would pass for the image
  // asking itself. The lock has to let its own thread in again for that test to be reached. Reset
  // clears the flag on each way out, before the lock is released.
  InsideGetPalette = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{InsideGetPalette};

  if (CachedBitmap && CachedBitmap->Palette())
    return CachedBitmap->Palette();
  if (ScreenPalette)
    return ScreenPalette.get();
  if (GetDoDither()) {
    ScreenPalette.reset(WebPalette());
    return ScreenPalette.get();
  }
  if (GetColorMap()->GetCount() > 0) {
    ScreenPalette.reset(GetColorMap()->ExportPalette());
    return ScreenPalette.get();
  }
  if (FrameList->GetCount() > 0)
    return FrameList->GetImage(0)->GetPalette();
  return nullptr;
}

void TGIFImage::SetPalette(HPALETTE palette)
{
  // The image owns the palette it is given. Without this test, setting the handle already held
  // would delete it and then keep the dead handle.
  if (palette == ScreenPalette.get())
    return;
  ScreenPalette.reset();
  if (CachedBitmap && CachedBitmap->Palette() != palette) {
    FreeBitmap();
    PaletteModified = true;
    Changed();
  }
  ScreenPalette.reset(palette);
}

void TGIFImage::Warning(TObject* sender, TGIFSeverity severity, const QString& message) const
{
  if (OnWarning)
    OnWarning(sender, severity, message);
}

void TGIFImage::ReportProgress(TObject* sender, TProgressStage stage, int percent, bool redrawNow,
                               const char* message)
{
  // Clamped before the cast, which would turn 300 into 44 instead of 100.
  Progress(sender, stage, static_cast<uint8_t>(std::clamp(percent, 0, 100)), redrawNow, TRect(),
           QString::fromLatin1(message));
}

GIFFileException::GIFFileException(const QString& reason, const QString& fileName)
    : GIFException(QStringLiteral("%1 (%2)").arg(reason, fileName)), FReason(reason), FFileName(fileName)
{
}

void TGIFImage::LoadFromStream(TStream& stream)
{
  ReportProgress(this, psStarting, 0, false, GIFMessages::sProgressLoading);
  try {
    Clear();
    // Lets a failed load put the stream back where it began; the read buffer has already been
    // destroyed when the handler does so.
    const int64_t start = stream.Position();
    try {
      TGIFReadBuffer buffered(stream);
      ScreenHeader->LoadFromStream(buffered);
      FrameList->LoadFromStream(buffered, this);
      TGIFTrailer trailer(this);
      trailer.LoadFromStream(buffered);
    } catch (...) {
      // What was read stays in the image.
      stream.SetPosition(start);
      throw;
    }
  } catch (const GIFException& e) {
    // A failed load ends at 0 percent, a complete one at 100. An error thrown from this handler
    // does not enter the one below it, so the end is reported once.
    ReportProgress(this, psEnding, 0, true, GIFMessages::sProgressLoading);
    // Whoever shows the refusal says which file it was.
    if (const auto* file = dynamic_cast<const TFileStream*>(&stream))
      throw GIFFileException(e.Message(), file->FileName());
    throw;
  } catch (...) {
    ReportProgress(this, psEnding, 0, true, GIFMessages::sProgressLoading);
    throw;
  }
  ReportProgress(this, psEnding, 100, true, GIFMessages::sProgressLoading);
}

void TGIFImage::RaiseTooLarge() { RaiseGIFError(GIFMessages::sImageTooLarge); }

// A count set by the user of the class wins over the size of the image.
int TGIFImage::SaveCodingThreads() const { return CodingThreadCount > 0 ? CodingThreadCount : ThreadsForSize(); }

int TGIFImage::WorkingOptimizeThreads() const
{
  return OptimizeThreadCount > 0 ? OptimizeThreadCount : ThreadsForSize();
}

int TGIFImage::ThreadsForSize() const
{
  // Below a million pixels or so, starting the threads costs more than they gain.
  constexpr int64_t enoughPixels = int64_t{1} << 20;
  int64_t pixels = 0;
  for (int i = 0; i < FrameList->GetCount() && pixels < enoughPixels; ++i)
    pixels += static_cast<int64_t>(FrameList->GetImage(i)->DataSize());
  // Frames are the unit of work, so a single frame gets one thread whatever its size. Two frames
  // of 524,288 pixels just reach the limit of 1,048,576 and get the core count.
  if (FrameList->GetCount() < 2 || pixels < enoughPixels)
    return 1;
  return GIFCoreCount();
}

void TGIFImage::SaveToStream(TStream& stream)
{
  ReportProgress(this, psStarting, 0, false, GIFMessages::sProgressSaving);
  struct Reset {
    int& bits;
    TGIFFrameCoder*& coder;
    ~Reset()
    {
      bits = -1;
      coder = nullptr;
    }
  } reset{SavingBitsPerPixel, SavingCoder};
  // Worked out while the member is still -1, so the frames are really asked. Were it not reset
  // afterwards, GetBitsPerPixel would go on giving this value after later changes.
  SavingBitsPerPixel = GetBitsPerPixel();
  // Declared after reset, so it goes (and its threads stop) first.
  std::optional<TGIFFrameCoder> coder;
  if (const int threads = SaveCodingThreads(); threads > 1) {
    std::vector<TGIFSubImage*> frames;
    // The list must match the frames the save asks the coder for. One it never asked for would
    // stay next in line, and Write would answer false for all that follow.
    for (int i = 0; i < FrameList->GetCount(); ++i)
      if (!FrameList->GetImage(i)->GetEmpty())
        frames.push_back(FrameList->GetImage(i));
    coder.emplace(std::move(frames), threads);
    SavingCoder = &*coder;
  }
  try {
    // An image without frames is refused in here before a byte is written.
    ScreenHeader->SaveToStream(stream);
    FrameList->SaveToStream(stream);
    TGIFTrailer trailer(this);
    trailer.SaveToStream(stream);
  } catch (...) {
    ReportProgress(this, psEnding, 0, true, GIFMessages::sProgressSaving);
    throw;
  }
  ReportProgress(this, psEnding, 100, true, GIFMessages::sProgressSaving);
}
