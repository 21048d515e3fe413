// Making an image smaller: sorted colour tables, pixels that repeat the
// previous frame made transparent, transparent borders cropped, extensions
// and frames that show nothing removed.

#include "gif/GIFAppExtensions.h"
#include "gif/GIFEncoder.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "gif/GIFSubImage.h"
#include "platform/Streams.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

bool Overlap(const TRect& a, const TRect& b, TRect& result)
{
  result = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
  return result.Left < result.Right && result.Top < result.Bottom;
}

bool Contains(const TRect& outer, const TRect& inner)
{
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

bool UsesIndex(const TGIFSubImage& frame, int index)
{
  return std::memchr(frame.Data(), index, frame.DataSize()) != nullptr;
}

bool UsesOtherThan(const TGIFSubImage& frame, int index)
{
  const uint8_t* pixels = frame.Data();
  return std::any_of(pixels, pixels + frame.DataSize(), [index](uint8_t pixel) { return pixel != index; });
}

TDisposalMethod DisposalOf(const TGIFSubImage& frame)
{
  const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  return gce ? gce->GetDisposal() : dmNone;
}

bool Undisposed(TDisposalMethod method) { return method == dmNone || method == dmNoDisposal; }

TGIFGraphicControlExtension* NeedControlExtension(TGIFSubImage& frame)
{
  if (TGIFGraphicControlExtension* gce = frame.GraphicControlExtension())
    return gce;
  auto created = std::make_unique<TGIFGraphicControlExtension>(&frame);
  TGIFGraphicControlExtension* gce = created.get();
  frame.Extensions().Add(created.release());
  return gce;
}

// The part of a transparent frame that Crop keeps, in the frame's own
// coordinates: all of it for an opaque frame, an empty rectangle when every
// pixel is transparent.
TRect KeptByCrop(const TGIFSubImage& frame)
{
  const int width = frame.Width(), height = frame.Height();
  const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  if (frame.GetEmpty() || !frame.Transparent() || !gce)
    return Rect(0, 0, width, height);
  const uint8_t transparent = gce->GetTransparentColorIndex();
  const uint8_t* pixels = frame.Data();
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  auto columnClear = [&](int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
      if (at(x, y) != transparent)
        return false;
    return true;
  };
  auto rowClear = [&](int y, int left, int right) {
    for (int x = left; x <= right; ++x)
      if (at(x, y) != transparent)
        return false;
    return true;
  };

  int left = 0, right = width - 1, top = 0, bottom = height - 1;
  while (left <= right && columnClear(left, top, bottom))
    ++left;
  while (left <= right && columnClear(right, top, bottom))
    --right;
  if (left <= right) {
    while (top <= bottom && rowClear(top, left, right))
      ++top;
    while (top <= bottom && rowClear(bottom, left, right))
      --bottom;
  }
  if (left > right || top > bottom)
    return Rect(0, 0, 0, 0);
  return Rect(left, top, right + 1, bottom + 1);
}

// Counts what is written to it and keeps nothing; past the limit it stops
// the writer (TPastLimit): how much more it would have written is not asked.
class TCountingStream : public TStream {
public:
  struct TPastLimit {};
  explicit TCountingStream(int64_t limit) : Limit(limit) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t count) override
  {
    Written += count;
    if (Written > Limit)
      throw TPastLimit();
    return count;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return Written; }
  int64_t Written = 0;

private:
  int64_t Limit;
};

// Bytes of image data the block of the frame's pixels codes to, with the
// code size Compress would take (imageBits: the image's GetBitsPerPixel);
// any answer above limit means only "more than limit".
int64_t CodedSize(const TGIFSubImage& frame, const TRect& block, TGIFCompression compression, int imageBits,
                  int64_t limit = INT64_MAX)
{
  const int width = block.Right - block.Left, height = block.Bottom - block.Top;
  const uint8_t* pixels = frame.Data();
  std::vector<uint8_t> copy;
  if (width != frame.Width() || height != frame.Height()) {
    copy.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * width],
                  pixels + static_cast<size_t>(block.Top + y) * frame.Width() + block.Left, static_cast<size_t>(width));
    pixels = copy.data();
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const int indexBits = count ? BitsForColorCount(*std::max_element(pixels, pixels + count) + 1) : 0;
  const int bits =
      std::max(frame.ColorMap()->GetCount() > 0 ? frame.ColorMap()->GetBitsPerPixel() : imageBits, indexBits);
  std::unique_ptr<TGIFEncoder> encoder;
  if (compression == gcRLE)
    encoder = std::make_unique<TRLEEncoder>();
  else
    encoder = std::make_unique<TLZWEncoder>();
  TCountingStream counter(limit);
  try {
    encoder->Encode(counter, bits, 1 << bits, pixels, frame.GetInterlaced(), height, width);
  } catch (const TCountingStream::TPastLimit&) {
  }
  return counter.Written;
}

// Runs job(i) for i in [0, count) on threads threads (the caller's among them).
void ParallelFor(int count, int threads, const std::function<void(int)>& job)
{
  std::atomic<int> next{0};
  std::exception_ptr error;
  std::mutex errorMutex;
  auto work = [&] {
    for (int i; (i = next++) < count;) {
      try {
        job(i);
      } catch (...) {
        std::lock_guard lock(errorMutex);
        if (!error)
          error = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> pool;
    for (int t = 1; t < std::min(threads, count); ++t)
      pool.emplace_back(work);
    work();
  }
  if (error)
    std::rethrow_exception(error);
}

} // namespace

// A frame merged with its predecessor on trial: what the merge changes is
// kept aside, so that a merge that makes the frame code larger can be taken
// back to the very frame there was.
class TMergeTrial {
public:
  TMergeTrial(TGIFImage& image, TGIFSubImage& frame)
      : Global(*image.GetColorMap()), Local(*frame.ColorMap()), GlobalState(Global), LocalState(Local),
        Pixels(frame.Data(), frame.Data() + frame.DataSize()), Control(frame.GraphicControlExtension())
  {
    if (Control) {
      ControlTransparent = Control->GetTransparent();
      ControlIndex = Control->GetTransparentColorIndex();
    }
  }
  bool Changed(const TGIFSubImage& frame) const { return std::memcmp(frame.Data(), Pixels.data(), Pixels.size()) != 0; }
  void TakeBack(TGIFSubImage& frame)
  {
    std::memcpy(frame.Data(), Pixels.data(), Pixels.size());
    TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    if (gce && !Control) {
      frame.Extensions().Delete(frame.Extensions().IndexOf(gce));
    } else if (gce) {
      gce->SetTransparentColorIndex(ControlIndex);
      gce->SetTransparent(ControlTransparent);
    }
    GlobalState.Restore(Global);
    LocalState.Restore(Local);
    frame.FreeBitmap();
    frame.FreeMask();
  }

private:
  struct MapState {
    explicit MapState(const TGIFColorMap& map) : Count(map.EntryCount), Sorted(map.IsSorted) {}
    // Merging only appends to a table: the entries below Count are untouched.
    void Restore(TGIFColorMap& map) const
    {
      if (map.EntryCount == Count && map.IsSorted == Sorted)
        return;
      map.EntryCount = Count;
      map.IsSorted = Sorted;
      map.Changed();
    }
    int Count;
    bool Sorted;
  };
  TGIFColorMap& Global;
  TGIFColorMap& Local;
  MapState GlobalState, LocalState;
  std::vector<uint8_t> Pixels;
  TGIFGraphicControlExtension* Control;
  bool ControlTransparent = false;
  int ControlIndex = 0;
};

// The stages of TGIFImage::Optimize with their progress: six steps per frame.
class TImageOptimizer {
public:
  TImageOptimizer(TGIFImage& image, TGIFOptimizeOptions options)
      : Image(image), Frames(image.Images()), Options(options), TotalSteps(6 * image.Images().GetCount())
  {
  }
  void Run(TColorReduction reduction);

private:
  bool Chosen(TGIFOptimizeOption option) const { return HasOptimizeOption(Options, option); }
  void Step(int steps = 1) { DoneSteps += steps; }
  void Report()
  {
    Image.ReportProgress(&Image, psRunning, DoneSteps * 100 / std::max(TotalSteps, 1), false,
                         GIFMessages::sProgressOptimizing);
  }
  void OptimizeColorMaps();
  void ClearUnusedTransparency();
  void MergeFrames();
  // before: the frame's coded size as it is, or -1 for not known yet.
  void MergeUnlessLarger(TGIFSubImage& frame, TGIFSubImage& previous, int& imageBits, int64_t before);
  void CropFrames();
  void RemoveClutter();

  TGIFImage& Image;
  TGIFImageList& Frames;
  TGIFOptimizeOptions Options;
  int TotalSteps;
  int DoneSteps = 0;
};

void TImageOptimizer::Run(TColorReduction reduction)
{
  const int share = Frames.GetCount();
  if (Chosen(ooColorMap))
    OptimizeColorMaps();
  else
    Step(share);
  if (Chosen(ooCleanup))
    ClearUnusedTransparency();
  else
    Step(share);
  if (Chosen(ooMerge) && Frames.GetCount() >= 2)
    MergeFrames();
  else
    Step(share);
  if (Chosen(ooCrop))
    CropFrames();
  else
    Step(share);
  if (Chosen(ooCleanup))
    RemoveClutter();
  else
    Step(share);
  Step(share);
  if (!Chosen(ooCleanup) && Chosen(ooReduceColors) && reduction == rmPalette)
    RaiseGIFError(GIFMessages::sInvalidReduction);
}

void TImageOptimizer::OptimizeColorMaps()
{
  if (Image.GetColorMap()->GetCount() > 0 && Image.GetColorMap()->Optimize())
    Report();
  for (int i = 0; i < Frames.GetCount(); ++i) {
    TGIFSubImage* frame = Frames.GetImage(i);
    if (frame->ColorMap()->GetCount() > 0 && frame->ColorMap()->Optimize())
      Report();
    Step();
  }
}

void TImageOptimizer::ClearUnusedTransparency()
{
  const int count = Frames.GetCount();
  for (int i = 0; i < count; ++i) {
    TGIFSubImage* frame = Frames.GetImage(i);
    TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
    if (frame->Transparent() && gce &&
        (frame->GetEmpty() || !UsesIndex(*frame, gce->GetTransparentColorIndex()))) {
      gce->SetTransparent(false);
      Report();
    }
    // A frame wholly covered by an opaque next frame needs no disposal, as
    // long as the next frame stays on the screen: one that restores the
    // previous picture afterwards brings back what this disposal left.
    const TDisposalMethod disposal = DisposalOf(*frame);
    if (i + 1 < count && gce && (disposal == dmBackground || disposal == dmPrevious)) {
      const TGIFSubImage* next = Frames.GetImage(i + 1);
      if (!next->Transparent() && !next->GetEmpty() && Undisposed(DisposalOf(*next)) &&
          Contains(next->GetBoundsRect(), frame->GetBoundsRect())) {
        gce->SetDisposal(dmNone);
        Report();
      }
    }
    Step();
  }
}

void TImageOptimizer::MergeFrames()
{
  // Asked once and kept up to date: asking the image walks every frame.
  int imageBits = Image.GetBitsPerPixel();
  // Each frame's size as it is depends on that frame alone: coded on all
  // threads beforehand, with the code size of now.
  const int firstBits = imageBits;
  std::vector<int64_t> unmerged(static_cast<size_t>(Frames.GetCount()), -1);
  ParallelFor(Frames.GetCount() - 1, Image.SaveCodingThreads(), [&](int k) {
    const TGIFSubImage& frame = *Frames.GetImage(k + 1);
    if (!frame.GetEmpty())
      unmerged[static_cast<size_t>(k) + 1] = CodedSize(frame, frame.GetClientRect(), Image.Compression(), firstBits);
  });
  for (int i = Frames.GetCount() - 1; i >= 1; --i) {
    int j = i - 1;
    while (j > 0 && DisposalOf(*Frames.GetImage(j)) == dmPrevious)
      --j;
    MergeUnlessLarger(*Frames.GetImage(i), *Frames.GetImage(j), imageBits,
                      imageBits == firstBits ? unmerged[static_cast<size_t>(i)] : -1);
    Report();
    Step();
  }
  Step(); // frame 0 merges with nothing
}

// Transparent pixels scattered over a photograph's grain break the runs the
// coder finds: such a frame codes larger merged than as it was, and the
// merge is taken back. The screens shown are the same either way.
void TImageOptimizer::MergeUnlessLarger(TGIFSubImage& frame, TGIFSubImage& previous, int& imageBits, int64_t before)
{
  if (frame.GetEmpty() || previous.GetEmpty()) {
    frame.Merge(&previous);
    return;
  }
  TMergeTrial trial(Image, frame);
  if (before < 0)
    before = CodedSize(frame, frame.GetClientRect(), Image.Compression(), imageBits);
  frame.Merge(&previous);
  if (!trial.Changed(frame))
    return;
  const int mergedBits =
      std::max({imageBits, Image.GetColorMap()->GetBitsPerPixel(), frame.ColorMap()->GetBitsPerPixel()});
  // Compared as the crop stage will leave the frame.
  const TRect kept = Chosen(ooCrop) && DisposalOf(frame) != dmBackground ? KeptByCrop(frame) : frame.GetClientRect();
  if (kept.Right <= kept.Left || kept.Bottom <= kept.Top ||
      CodedSize(frame, kept, Image.Compression(), mergedBits, before) <= before) {
    imageBits = mergedBits;
    return;
  }
  trial.TakeBack(frame);
}

void TImageOptimizer::CropFrames()
{
  const int count = Frames.GetCount();
  for (int i = count - 1; i >= 0; --i) {
    TGIFSubImage* frame = Frames.GetImage(i);
    Step();
    // A frame disposed to the background clears its whole area afterwards:
    // a smaller frame would clear less.
    if (frame->GetEmpty() || !frame->Transparent() || DisposalOf(*frame) == dmBackground)
      continue;
    // Read first: cropping a frame to nothing takes its extensions with it.
    const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
    const int delay = gce ? gce->GetDelay() : 0;
    if (i == 0 && gce && !UsesOtherThan(*frame, gce->GetTransparentColorIndex())) {
      // No frame before the first can take its time, its disposal or the
      // loop extension: it stays as one transparent pixel.
      const uint8_t transparent = gce->GetTransparentColorIndex();
      frame->DoSetBounds(frame->Left(), frame->Top(), 1, 1);
      frame->Data()[0] = transparent;
      Report();
      continue;
    }
    // A frame that shows nothing may go only when the picture it shows is the
    // one its predecessor showed: not after a frame that disposes of itself.
    if (i > 0 && !Undisposed(DisposalOf(*Frames.GetImage(i - 1))) &&
        !UsesOtherThan(*frame, gce ? gce->GetTransparentColorIndex() : -1))
      continue;
    frame->Crop();
    if (frame->GetEmpty()) {
      // The time the frame was shown goes to the frame before it (none when
      // it had none: the painter's default is not a time of the file).
      if (i > 0 && delay > 0) {
        TGIFGraphicControlExtension* previous = NeedControlExtension(*Frames.GetImage(i - 1));
        previous->SetDelay(static_cast<uint16_t>(std::min(previous->GetDelay() + delay, 0xFFFF)));
      }
      Frames.Delete(i);
    }
    Report();
  }
}

void TImageOptimizer::RemoveClutter()
{
  for (int i = Frames.GetCount() - 1; i >= 0; --i) {
    TGIFSubImage* frame = Frames.GetImage(i);
    TGIFExtensionList& extensions = frame->Extensions();
    const bool severalFrames = Frames.GetCount() > 1;
    // Frame 0 of an animation keeps its first loop extension.
    int keptLoop = -1;
    if (i == 0 && severalFrames)
      for (int e = 0; e < extensions.GetCount() && keptLoop < 0; ++e)
        if (dynamic_cast<TGIFAppExtNSLoop*>(extensions.GetExtension(e)))
          keptLoop = e;
    for (int e = extensions.GetCount() - 1; e >= 0; --e) {
      TGIFExtension* extension = extensions.GetExtension(e);
      const bool clutter =
          dynamic_cast<TGIFCommentExtension*>(extension) || dynamic_cast<TGIFTextExtension*>(extension) ||
          dynamic_cast<TGIFUnknownAppExtension*>(extension) || dynamic_cast<TGIFUnknownExtension*>(extension) ||
          (dynamic_cast<TGIFAppExtNSLoop*>(extension) && e != keptLoop);
      if (clutter)
        extensions.Delete(e);
    }

    if (TGIFGraphicControlExtension* gce = frame->GraphicControlExtension()) {
      const TDisposalMethod disposal = gce->GetDisposal();
      if ((gce->GetDelay() == 0 || !severalFrames) && !gce->GetTransparent() && !gce->GetUserInput() &&
          (disposal == dmNone || disposal == dmNoDisposal || !severalFrames))
        extensions.Delete(extensions.IndexOf(gce));
    }
    if (frame->GetEmpty() && extensions.GetCount() == 0)
      Frames.Delete(i);
    Report();
    Step();
  }
}

void TGIFImage::Optimize(TGIFOptimizeOptions options, TColorReduction reduction, TDitherMode, int)
{
  if (Empty())
    return;
  const TPainterHold hold = StopPainters();
  ReportProgress(this, psStarting, 0, false, GIFMessages::sProgressOptimizing);
  try {
    TImageOptimizer optimizer(*this, options);
    optimizer.Run(reduction);
  } catch (...) {
    ReportProgress(this, psEnding, 0, false, GIFMessages::sProgressOptimizing);
    throw;
  }
  FreeBitmap();
  ReportProgress(this, psEnding, 100, false, GIFMessages::sProgressOptimizing);
}

void TGIFImage::Pack()
{
  const TPainterHold hold = StopPainters();
  FreeBitmap();
  SetPalette(nullptr);
  for (int i = 0; i < FrameList->GetCount(); ++i) {
    FrameList->GetImage(i)->FreeBitmap();
    FrameList->GetImage(i)->SetPalette(nullptr);
  }
  if (GetColorMap()->GetCount() == 0 && FrameList->GetCount() == 1) {
    TGIFSubImage* frame = FrameList->GetImage(0);
    GetColorMap()->Assign(frame->ColorMap());
    frame->ColorMap()->Clear();
  }
}

// Frame

void TGIFSubImage::Crop()
{
  if (GetEmpty() || !HasTransparency || !ControlExtension)
    return;
  const int width = Descriptor.Width, height = Descriptor.Height;
  const TRect kept = KeptByCrop(*this);
  if (kept.Right <= kept.Left || kept.Bottom <= kept.Top) {
    Clear();
    return;
  }
  if (kept.Left == 0 && kept.Top == 0 && kept.Right == width && kept.Bottom == height)
    return;

  const uint8_t* pixels = Data();
  const int newWidth = kept.Right - kept.Left, newHeight = kept.Bottom - kept.Top;
  std::vector<uint8_t> block(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
  for (int y = 0; y < newHeight; ++y)
    std::memcpy(&block[static_cast<size_t>(y) * newWidth],
                pixels + static_cast<size_t>(kept.Top + y) * width + kept.Left, static_cast<size_t>(newWidth));
  // A new size frees the bitmap and the mask and gives a new pixel buffer.
  DoSetBounds(Descriptor.Left + kept.Left, Descriptor.Top + kept.Top, newWidth, newHeight);
  std::memcpy(Data(), block.data(), block.size());
}

bool TGIFSubImage::MapHasRoom() const
{
  const int local = LocalMap->GetCount();
  if (local > 0)
    return local < TGIFColorMap::MaxColors;
  const int global = OwnerImage ? OwnerImage->GetColorMap()->GetCount() : 0;
  return global >= 1 && global < TGIFColorMap::MaxColors;
}

int TGIFSubImage::PickTransparentIndex()
{
  if (LocalMap->GetCount() > 0)
    return LocalMap->Add(clBlack);
  TGIFGlobalColorMap* global = OwnerImage->GetColorMap();
  // Another frame's transparent index in the shared table serves too, as
  // long as no pixel of this frame shows that entry as a colour.
  const TGIFImageList& frames = OwnerImage->Images();
  for (int i = 0; i < frames.GetCount(); ++i) {
    const TGIFSubImage* other = frames.GetImage(i);
    const TGIFGraphicControlExtension* gce = other->ControlExtension;
    if (other == this || !other->HasTransparency || !gce || other->GetActiveColorMap() != global)
      continue;
    const int index = gce->GetTransparentColorIndex();
    if (index < global->GetCount() && !UsesIndex(*this, index))
      return index;
  }
  return global->Add(clBlack);
}

void TGIFSubImage::Merge(TGIFSubImage* previous)
{
  if (!previous || GetEmpty() || previous->GetEmpty())
    return;
  const TDisposalMethod disposal = DisposalOf(*previous);
  if (disposal == dmBackground || disposal == dmPrevious)
    return;
  TRect overlap;
  if (!Overlap(GetBoundsRect(), previous->GetBoundsRect(), overlap))
    return;

  const bool wasTransparent = HasTransparency && ControlExtension;
  int transparent = wasTransparent ? ControlExtension->GetTransparentColorIndex() : -1;
  if (!wasTransparent && !MapHasRoom())
    return;
  const int previousTransparent = previous->HasTransparency && previous->ControlExtension
                                      ? previous->ControlExtension->GetTransparentColorIndex()
                                      : -1;
  const TGIFColorMap* map = GetActiveColorMap();
  const TGIFColorMap* previousMap = previous->GetActiveColorMap();

  for (int y = overlap.Top; y < overlap.Bottom; ++y) {
    uint8_t* row = Data() + static_cast<size_t>(y - Descriptor.Top) * Descriptor.Width;
    const uint8_t* previousRow =
        previous->Data() + static_cast<size_t>(y - previous->Descriptor.Top) * previous->Descriptor.Width;
    for (int x = overlap.Left; x < overlap.Right; ++x) {
      uint8_t& pixel = row[x - Descriptor.Left];
      const int previousPixel = previousRow[x - previous->Descriptor.Left];
      if (pixel == transparent || previousPixel == previousTransparent)
        continue;
      // Indices outside their tables show no known colour.
      if (pixel >= map->GetCount() || previousPixel >= previousMap->GetCount())
        continue;
      // Read through the tables each time: picking the index may grow them.
      if (!(map->Data()[pixel] == previousMap->Data()[previousPixel]))
        continue;
      if (transparent < 0)
        transparent = PickTransparentIndex();
      pixel = static_cast<uint8_t>(transparent);
    }
  }
  if (!wasTransparent && transparent >= 0)
    MakeTransparent(transparent);
  FreeBitmap();
  FreeMask();
}
