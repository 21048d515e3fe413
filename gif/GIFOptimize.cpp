// Making an image smaller: sorted colour tables, pixels that repeat the
// previous frame made transparent, transparent borders cropped, extensions
// and frames that show nothing removed.

#include "gif/GIFAppExtensions.h"
#include "gif/GIFEncoder.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFParallelFor.h"
#include "gif/GIFStreamIO.h"
#include "gif/GIFSubImage.h"
#include "platform/FreedHeap.h"
#include "platform/OrderedWork.h"
#include "platform/Streams.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

bool Overlap(const TRect& a, const TRect& b, TRect& result)
{
  result =
      Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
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

// The smallest block holding every pixel other than transparent, in the
// pixels' own coordinates; an empty rectangle when there is none. Read row
// by row: trimming columns first and rows after gives the same block.
TRect BlockOfOthers(const uint8_t* pixels, int width, int height, uint8_t transparent)
{
  const auto other = [transparent](uint8_t pixel) { return pixel != transparent; };
  const auto row = [&](int y) { return pixels + static_cast<size_t>(y) * static_cast<size_t>(width); };
  const auto rowClear = [&](int y) { return std::none_of(row(y), row(y) + width, other); };
  int top = 0;
  while (top < height && rowClear(top))
    ++top;
  if (top == height)
    return Rect(0, 0, 0, 0);
  int bottom = height - 1;
  while (rowClear(bottom))
    --bottom;
  int left = width, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* line = row(y);
    const uint8_t* first = std::find_if(line, line + left, other);
    if (first != line + left)
      left = static_cast<int>(first - line);
    for (int x = width - 1; x > right; --x)
      if (line[x] != transparent) {
        right = x;
        break;
      }
  }
  return Rect(left, top, right + 1, bottom + 1);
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
  return BlockOfOthers(frame.Data(), width, height, gce->GetTransparentColorIndex());
}

// Bytes a colour table of count entries is written as (padded to a power
// of two, at least two entries; none for an empty table).
int64_t TableBytes(int count, int minBits = 0)
{
  if (count <= 0)
    return 0;
  return int64_t{3} << std::clamp(std::max(BitsForColorCount(count), minBits), 1, 8);
}

// The bytes of the graphic control extension a merge gives a frame without one.
constexpr int64_t ControlExtensionBytes = 8;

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

// Bytes of image data the block of the pixels (rows of width) codes to,
// with the code size Compress would take: tableBits (the frame's own
// table's, or the image's GetBitsPerPixel for a frame without one), more
// when an index needs it. Any answer above limit means only "more than limit".
int64_t CodedBlockSize(const uint8_t* pixels, int width, const TRect& block, bool interlaced, int tableBits,
                       TGIFCompression compression, int64_t limit = INT64_MAX)
{
  const int blockWidth = block.Right - block.Left, height = block.Bottom - block.Top;
  std::vector<uint8_t> copy;
  if (blockWidth != width || block.Left != 0 || block.Top != 0) {
    copy.resize(static_cast<size_t>(blockWidth) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * blockWidth],
                  pixels + static_cast<size_t>(block.Top + y) * width + block.Left, static_cast<size_t>(blockWidth));
    pixels = copy.data();
  }
  const size_t count = static_cast<size_t>(blockWidth) * static_cast<size_t>(height);
  const int indexBits = count ? BitsForColorCount(*std::max_element(pixels, pixels + count) + 1) : 0;
  const int bits = std::max(tableBits, indexBits);
  std::unique_ptr<TGIFEncoder> encoder;
  if (compression == gcRLE)
    encoder = std::make_unique<TRLEEncoder>();
  else
    encoder = std::make_unique<TLZWEncoder>();
  TCountingStream counter(limit);
  try {
    encoder->Encode(counter, bits, 1 << bits, pixels, interlaced, height, blockWidth);
  } catch (const TCountingStream::TPastLimit&) {
  }
  return counter.Written;
}

// The same for the block of a frame's pixels (imageBits: the image's
// GetBitsPerPixel).
int64_t CodedSize(const TGIFSubImage& frame, const TRect& block, TGIFCompression compression, int imageBits,
                  int64_t limit = INT64_MAX)
{
  const int tableBits = frame.ColorMap()->GetCount() > 0 ? frame.ColorMap()->GetBitsPerPixel() : imageBits;
  return CodedBlockSize(frame.Data(), frame.Width(), block, frame.GetInterlaced(), tableBits, compression, limit);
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

// What the merge of a frame with its predecessor reads besides their pixels,
// worked out from the image as it stands without changing it.
struct TMergeSetting {
  // Whether Merge looks at the pixels at all.
  bool Possible = false;
  bool WasTransparent = false;
  // An opaque frame whose table has no room for a transparent entry: the
  // merged frame gets a table of its own holding only the colours it still
  // shows, with the transparent entry after them (Transparent is then found
  // with the pixels).
  bool OwnTable = false;
  // The index merged pixels take: the frame's own, or the one picked.
  int Transparent = -1;
  int PreviousTransparent = -1;
  // The entries of the two tables in use, and the colours of those entries.
  int Entries = 0, PreviousEntries = 0;
  std::vector<TGIFColor> Colors, PreviousColors;
  // Code sizes: the image's, of the frame as it is, and of the merged frame.
  int ImageBits = 0, BeforeBits = 0, MergedBits = 0, MergedTableBits = 0;
  // Whether the merged frame is weighed as the crop stage will leave it.
  bool Cropped = false;
  // With a table of its own, the bytes besides the image data that the
  // merge changes: the frame's table as written now, which the new one
  // replaces, and a graphic control extension it may have to be given.
  int64_t OwnTableBytes = 0;
  bool HasControl = false;
  // Without a table of its own, the bytes besides the image data that the
  // merge adds: the table the transparent entry is added to written one
  // power of two larger, and a graphic control extension. A code size
  // raised for every frame on the image's bits (MergedBits above ImageBits)
  // is weighed when the merge is taken.
  int64_t AddedBytes = 0;
  TGIFCompression Compression = gcLZW;
  bool Interlaced = false;
  // The frames' places and pixels, read on another thread.
  TRect Bounds, PreviousBounds, Overlap;
  const uint8_t* Pixels = nullptr;
  const uint8_t* PreviousPixels = nullptr;

  // Whether a merge worked out for this setting is the one that now has
  // (given the largest indices the two frames hold).
  bool Matches(const TMergeSetting& now, int largest, int previousLargest) const
  {
    if (Possible != now.Possible)
      return false;
    if (!Possible)
      return true;
    // Tables only grow at their ends: the entries both had are the same.
    return WasTransparent == now.WasTransparent && OwnTable == now.OwnTable && Transparent == now.Transparent &&
           PreviousTransparent == now.PreviousTransparent && ImageBits == now.ImageBits &&
           MergedBits == now.MergedBits && MergedTableBits == now.MergedTableBits && Cropped == now.Cropped &&
           OwnTableBytes == now.OwnTableBytes && HasControl == now.HasControl && AddedBytes == now.AddedBytes &&
           largest < std::min(Entries, now.Entries) && previousLargest < std::min(PreviousEntries, now.PreviousEntries);
  }
};

// A merge worked out on a pool thread, before it is taken.
struct TMergeOutcome {
  int64_t Before = 0;
  // With a table of its own, the merged frame's image data must code to
  // fewer bytes than this for the file to become smaller: Before, less
  // what the merge adds besides the data, plus what it saves.
  int64_t Allowance = 0;
  bool Changed = false;
  // Every pixel of the merged frame is transparent.
  bool KeptEmpty = false;
  int64_t Merged = 0;
  int Largest = 0, PreviousLargest = 0;
  std::vector<uint8_t> Pixels;
  // With a table of its own: its colours, the transparent entry not among them.
  std::vector<TGIFColor> OwnColors;
};

namespace {

// Whether a pixel of the frame shows the colour the previous frame's pixel
// at its place shows.
inline bool Repeats(const TMergeSetting& setting, int pixel, int previousPixel)
{
  return previousPixel != setting.PreviousTransparent && pixel < setting.Entries &&
         previousPixel < setting.PreviousEntries &&
         setting.Colors[static_cast<size_t>(pixel)] == setting.PreviousColors[static_cast<size_t>(previousPixel)];
}

// The merge of an opaque frame whose table is full, into outcome.Pixels (a
// copy of the frame's): the repeated pixels take the index after the
// colours the others use, which are renumbered in their order. Nothing
// changes when no pixel repeats or when every colour is still used.
void WorkOutOwnTableMerge(const TMergeSetting& setting, TMergeOutcome& outcome, int width, int height)
{
  const TRect& overlap = setting.Overlap;
  const int previousWidth = setting.PreviousBounds.Right - setting.PreviousBounds.Left;
  // Whether pixel x of row y (the frame's own coordinates) repeats the previous frame.
  const auto repeated = [&](int x, int y, uint8_t pixel) {
    const int screenX = x + setting.Bounds.Left, screenY = y + setting.Bounds.Top;
    if (screenX < overlap.Left || screenX >= overlap.Right || screenY < overlap.Top || screenY >= overlap.Bottom)
      return false;
    const int previousPixel = setting.PreviousPixels[static_cast<size_t>(screenY - setting.PreviousBounds.Top) *
                                                         static_cast<size_t>(previousWidth) +
                                                     static_cast<size_t>(screenX - setting.PreviousBounds.Left)];
    return Repeats(setting, pixel, previousPixel);
  };
  std::array<bool, TGIFColorMap::MaxColors> kept{};
  bool repeats = false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = outcome.Pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      if (repeated(x, y, row[x]))
        repeats = true;
      else
        kept[row[x]] = true;
    }
  }
  if (!repeats)
    return;
  std::array<uint8_t, TGIFColorMap::MaxColors> renumbered{};
  for (int index = 0; index < TGIFColorMap::MaxColors; ++index) {
    if (!kept[static_cast<size_t>(index)])
      continue;
    // Every entry still in use: none is left for the transparent one.
    if (outcome.OwnColors.size() + 1 == TGIFColorMap::MaxColors) {
      outcome.OwnColors.clear();
      return;
    }
    // An index past the table shows no known colour: the frame stays as it is.
    if (index >= setting.Entries) {
      outcome.OwnColors.clear();
      return;
    }
    renumbered[static_cast<size_t>(index)] = static_cast<uint8_t>(outcome.OwnColors.size());
    outcome.OwnColors.push_back(setting.Colors[static_cast<size_t>(index)]);
  }
  const auto transparent = static_cast<uint8_t>(outcome.OwnColors.size());
  for (int y = 0; y < height; ++y) {
    uint8_t* row = outcome.Pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x)
      row[x] = repeated(x, y, row[x]) ? transparent : renumbered[row[x]];
  }
  outcome.Changed = true;
}

} // namespace

// Merges the pixels as TGIFSubImage::Merge does, into a copy, and weighs the
// frame as it is and merged; touches nothing but the setting.
void WorkOutMerge(const TMergeSetting& setting, TMergeOutcome& outcome)
{
  if (!setting.Possible)
    return;
  const int width = setting.Bounds.Right - setting.Bounds.Left;
  const int height = setting.Bounds.Bottom - setting.Bounds.Top;
  const int previousWidth = setting.PreviousBounds.Right - setting.PreviousBounds.Left;
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t previousSize = static_cast<size_t>(previousWidth) *
                              static_cast<size_t>(setting.PreviousBounds.Bottom - setting.PreviousBounds.Top);
  outcome.Largest = size ? *std::max_element(setting.Pixels, setting.Pixels + size) : 0;
  outcome.PreviousLargest =
      previousSize ? *std::max_element(setting.PreviousPixels, setting.PreviousPixels + previousSize) : 0;
  const TRect whole = Rect(0, 0, width, height);
  outcome.Before =
      CodedBlockSize(setting.Pixels, width, whole, setting.Interlaced, setting.BeforeBits, setting.Compression);
  outcome.Pixels.assign(setting.Pixels, setting.Pixels + size);
  if (setting.OwnTable) {
    WorkOutOwnTableMerge(setting, outcome, width, height);
    if (!outcome.Changed) {
      outcome.Pixels = {};
      return;
    }
    const auto transparent = static_cast<uint8_t>(outcome.OwnColors.size());
    const TRect kept = setting.Cropped ? BlockOfOthers(outcome.Pixels.data(), width, height, transparent) : whole;
    outcome.KeptEmpty = kept.Right <= kept.Left || kept.Bottom <= kept.Top;
    // The new table is written with the frame, in place of the one it had.
    outcome.Allowance = outcome.Before + setting.OwnTableBytes - TableBytes(transparent + 1) -
                        (setting.HasControl ? 0 : ControlExtensionBytes);
    if (!outcome.KeptEmpty)
      outcome.Merged = CodedBlockSize(outcome.Pixels.data(), width, kept, setting.Interlaced,
                                      BitsForColorCount(transparent + 1), setting.Compression, outcome.Allowance);
    return;
  }
  int transparent = setting.WasTransparent ? setting.Transparent : -1;
  const TRect& overlap = setting.Overlap;
  for (int y = overlap.Top; y < overlap.Bottom; ++y) {
    uint8_t* row = outcome.Pixels.data() + static_cast<size_t>(y - setting.Bounds.Top) * width;
    const uint8_t* previousRow =
        setting.PreviousPixels + static_cast<size_t>(y - setting.PreviousBounds.Top) * previousWidth;
    for (int x = overlap.Left; x < overlap.Right; ++x) {
      uint8_t& pixel = row[x - setting.Bounds.Left];
      const int previousPixel = previousRow[x - setting.PreviousBounds.Left];
      if (pixel == transparent || previousPixel == setting.PreviousTransparent)
        continue;
      if (pixel >= setting.Entries || previousPixel >= setting.PreviousEntries)
        continue;
      if (!(setting.Colors[pixel] == setting.PreviousColors[static_cast<size_t>(previousPixel)]))
        continue;
      transparent = setting.Transparent;
      pixel = static_cast<uint8_t>(transparent);
      outcome.Changed = true;
    }
  }
  if (!outcome.Changed) {
    outcome.Pixels = {};
    return;
  }
  const TRect kept =
      setting.Cropped ? BlockOfOthers(outcome.Pixels.data(), width, height, static_cast<uint8_t>(setting.Transparent))
                      : whole;
  outcome.KeptEmpty = kept.Right <= kept.Left || kept.Bottom <= kept.Top;
  if (!outcome.KeptEmpty)
    outcome.Merged = CodedBlockSize(outcome.Pixels.data(), width, kept, setting.Interlaced, setting.MergedTableBits,
                                    setting.Compression, outcome.Before);
}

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
  // The merges of the frames from the last to the second, with the frame
  // each merges with.
  std::vector<std::pair<int, int>> MergePairs() const;
  // before: the frame's coded size as it is, or -1 for not known yet.
  void MergeUnlessLarger(int i, TGIFSubImage& previous, int& imageBits, int64_t before);
  void MergeOnThreads(int threads);
  TMergeSetting SettingFor(TGIFSubImage& frame, TGIFSubImage& previous, int imageBits) const;
  // Takes a merge worked out on another thread, when it was worked out for
  // the setting there is now; false when the frame is to be merged here.
  bool TakeWorkedMerge(int i, TGIFSubImage& previous, const TMergeSetting& guessed, TMergeOutcome& outcome,
                       int& imageBits);
  // Whether the merge of frame i without a table of its own (setting: as
  // the image now stands), its data coding to merged bytes against before,
  // leaves the file no larger, every byte it adds counted.
  bool LeavesNoLarger(int i, const TMergeSetting& setting, int64_t merged, int64_t before);
  // The bytes the frames on the image's bits other than frame i grow by
  // when the code size goes from one number of bits to another; any answer
  // above limit means only "more than limit".
  int64_t RaiseCost(int from, int to, int i, int64_t limit);
  // Frame i trimmed, once merged, to what the crop stage keeps of it.
  void TrimMerged(int i);
  // A frame's pixel buffer of bytes was let go. The frames' buffers were
  // mostly made on the threads that reduced their pictures, and the heap
  // keeps each thread's freed memory for that thread: without giving the
  // pages back now and then, the frames cut here would come on top of all
  // the frames at full size.
  void Freed(size_t bytes);
  size_t FreedSinceRelease = 0;
  void CropFrames();
  void RemoveClutter();

  TGIFImage& Image;
  TGIFImageList& Frames;
  TGIFOptimizeOptions Options;
  int TotalSteps;
  int DoneSteps = 0;
  // What each frame on the image's bits grows by for one raise of the code
  // size, worked out as far as a merge has asked and kept: a raise refused
  // for one frame is weighed again for the next, over the same frames.
  struct TRaise {
    int From = -1, To = -1;
    std::vector<int> Frames;
    // Frame index to its place in Frames, or -1.
    std::vector<int> Place;
    std::vector<int64_t> Growth;
    size_t Next = 0;
    int64_t Sum = 0;
  } Raise;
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
  // A frame's own table changes that frame alone: all at once, the
  // progress told afterwards in frame order. The frames let go of their
  // renderings first, which a changed table would report to the image.
  const int count = Frames.GetCount();
  int threads = Image.WorkingOptimizeThreads();
  for (int i = 0; i < count && threads > 1; ++i) {
    TGIFSubImage* frame = Frames.GetImage(i);
    frame->Data();
    frame->SetPalette(nullptr);
    frame->FreeBitmap();
    // A transparent index past the table is warned about: on this thread.
    const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
    if (frame->Transparent() && gce && gce->GetTransparentColorIndex() >= frame->ColorMap()->GetCount())
      threads = 1;
  }
  std::vector<uint8_t> changed(static_cast<size_t>(count));
  GIFParallelFor(count, threads, [&](int i) {
    TGIFSubImage* frame = Frames.GetImage(i);
    changed[static_cast<size_t>(i)] = frame->ColorMap()->GetCount() > 0 && frame->ColorMap()->Optimize();
    if (threads <= 1) {
      if (changed[static_cast<size_t>(i)])
        Report();
      Step();
    }
  });
  for (int i = 0; i < count && threads > 1; ++i) {
    if (changed[static_cast<size_t>(i)])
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
    if (frame->Transparent() && gce && (frame->GetEmpty() || !UsesIndex(*frame, gce->GetTransparentColorIndex()))) {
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

std::vector<std::pair<int, int>> TImageOptimizer::MergePairs() const
{
  std::vector<std::pair<int, int>> pairs;
  for (int i = Frames.GetCount() - 1; i >= 1; --i) {
    int j = i - 1;
    while (j > 0 && DisposalOf(*Frames.GetImage(j)) == dmPrevious)
      --j;
    pairs.emplace_back(i, j);
  }
  return pairs;
}

void TImageOptimizer::MergeFrames()
{
  const int threads = Image.WorkingOptimizeThreads();
  if (threads > 1) {
    MergeOnThreads(threads);
  } else {
    // Asked once and kept up to date: asking the image walks every frame.
    int imageBits = Image.GetBitsPerPixel();
    for (const auto& [i, j] : MergePairs()) {
      MergeUnlessLarger(i, *Frames.GetImage(j), imageBits, -1);
      TrimMerged(i);
      Report();
      Step();
    }
  }
  Step(); // frame 0 merges with nothing
}

TMergeSetting TImageOptimizer::SettingFor(TGIFSubImage& frame, TGIFSubImage& previous, int imageBits) const
{
  TMergeSetting setting;
  setting.ImageBits = imageBits;
  if (frame.GetEmpty() || previous.GetEmpty())
    return setting;
  const TDisposalMethod disposal = DisposalOf(previous);
  if (disposal == dmBackground || disposal == dmPrevious)
    return setting;
  if (!Overlap(frame.GetBoundsRect(), previous.GetBoundsRect(), setting.Overlap))
    return setting;
  setting.WasTransparent = frame.HasTransparency && frame.ControlExtension;
  setting.OwnTable = !setting.WasTransparent && !frame.MapHasRoom();
  setting.Possible = true;
  if (setting.WasTransparent)
    setting.Transparent = frame.ControlExtension->GetTransparentColorIndex();
  else if (!setting.OwnTable)
    setting.Transparent = frame.TransparentIndexToPick();
  setting.PreviousTransparent = previous.HasTransparency && previous.ControlExtension
                                    ? previous.ControlExtension->GetTransparentColorIndex()
                                    : -1;
  const TGIFColorMap* map = frame.GetActiveColorMap();
  const TGIFColorMap* previousMap = previous.GetActiveColorMap();
  setting.Entries = map->GetCount();
  setting.PreviousEntries = previousMap->GetCount();
  setting.Colors.assign(map->Data(), map->Data() + setting.Entries);
  setting.PreviousColors.assign(previousMap->Data(), previousMap->Data() + setting.PreviousEntries);
  // A picked index past the table is added to it.
  const bool adds = !setting.WasTransparent && setting.Transparent >= setting.Entries;
  const int local = frame.ColorMap()->GetCount();
  const int localAfter = local + (adds && local > 0 ? 1 : 0);
  const int globalAfter = Image.GetColorMap()->GetCount() + (adds && local == 0 ? 1 : 0);
  setting.BeforeBits = local > 0 ? frame.ColorMap()->GetBitsPerPixel() : imageBits;
  setting.MergedBits = std::max({imageBits, BitsForColorCount(globalAfter), BitsForColorCount(localAfter)});
  setting.MergedTableBits = localAfter > 0 ? BitsForColorCount(localAfter) : setting.MergedBits;
  setting.Cropped = Chosen(ooCrop) && DisposalOf(frame) != dmBackground;
  setting.HasControl = frame.ControlExtension != nullptr;
  if (setting.OwnTable) {
    setting.OwnTableBytes = local > 0 ? TableBytes(local, frame.LocalTableBits()) : 0;
  } else if (!setting.WasTransparent) {
    if (adds && local > 0)
      setting.AddedBytes = TableBytes(localAfter, frame.LocalTableBits()) - TableBytes(local, frame.LocalTableBits());
    else if (adds)
      setting.AddedBytes = TableBytes(globalAfter) - TableBytes(globalAfter - 1);
    if (!setting.HasControl)
      setting.AddedBytes += ControlExtensionBytes;
  }
  setting.Compression = Image.Compression();
  setting.Interlaced = frame.GetInterlaced();
  setting.Bounds = frame.GetBoundsRect();
  setting.PreviousBounds = previous.GetBoundsRect();
  setting.Pixels = frame.Data();
  setting.PreviousPixels = previous.Data();
  return setting;
}

bool TImageOptimizer::TakeWorkedMerge(int i, TGIFSubImage& previous, const TMergeSetting& guessed,
                                      TMergeOutcome& outcome, int& imageBits)
{
  TGIFSubImage& frame = *Frames.GetImage(i);
  const TMergeSetting now = SettingFor(frame, previous, imageBits);
  if (!guessed.Matches(now, outcome.Largest, outcome.PreviousLargest))
    return false;
  if (!now.Possible)
    return true;
  if (now.OwnTable) {
    // Taken only when the file becomes smaller, the new table and a control
    // extension counted: on a table of 256 colours a frame of grain with a
    // few repeated pixels would otherwise gain up to 768 bytes.
    if (outcome.Changed && (outcome.KeptEmpty || outcome.Merged < outcome.Allowance)) {
      std::vector<TGIFColor> colors = std::move(outcome.OwnColors);
      const int transparent = static_cast<int>(colors.size());
      colors.push_back(TGIFColor{});
      frame.ColorMap()->ImportColorMap(colors.data(), static_cast<int>(colors.size()));
      std::memcpy(frame.Data(), outcome.Pixels.data(), outcome.Pixels.size());
      frame.MakeTransparent(transparent);
    }
  } else if (outcome.Changed && LeavesNoLarger(i, now, outcome.KeptEmpty ? 0 : outcome.Merged, outcome.Before)) {
    // Picked before the pixels change, as Merge picks it: now.Transparent.
    const int transparent = now.WasTransparent ? now.Transparent : frame.PickTransparentIndex();
    std::memcpy(frame.Data(), outcome.Pixels.data(), outcome.Pixels.size());
    if (!now.WasTransparent)
      frame.MakeTransparent(transparent);
    imageBits = now.MergedBits;
  }
  // A merge taken back, or one that changed nothing, leaves the pixels as
  // they were; the renderings go either way.
  frame.FreeBitmap();
  frame.FreeMask();
  return true;
}

// The merges are worked out on a pool, a few batches ahead, each for the
// setting the image had when it was readied; they are taken here, in
// order. A merge whose setting has changed since (an index another frame
// took, a table that grew) is done again here, so the image is the one
// merging frame by frame gives. Small frames go to a thread by the
// hundred: a hand-off for each would cost more than its merge.
void TImageOptimizer::MergeOnThreads(int threads)
{
  int imageBits = Image.GetBitsPerPixel();
  const std::vector<std::pair<int, int>> pairs = MergePairs();
  const int count = static_cast<int>(pairs.size());
  // The pixels are stored before any thread reads them. A merge reads both
  // frames and codes the frame's pixels twice; its setting costs about as
  // much as a few pixels besides.
  std::vector<int64_t> weights(pairs.size());
  for (int i = 0; i < Frames.GetCount(); ++i)
    Frames.GetImage(i)->Data();
  for (size_t k = 0; k < pairs.size(); ++k) {
    const TGIFSubImage& frame = *Frames.GetImage(pairs[k].first);
    const TGIFSubImage& previous = *Frames.GetImage(pairs[k].second);
    weights[k] = 2 * static_cast<int64_t>(frame.DataSize()) + static_cast<int64_t>(previous.DataSize()) + 64;
  }
  // Readied here ahead of the pool, which reads only these; declared
  // before it, so the threads stop before they go.
  std::vector<TMergeSetting> settings(pairs.size());
  const int64_t batch = Image.OptimizeBatchPixels() > 0 ? Image.OptimizeBatchPixels() : OrderedWorkBatchPixels;
  TOrderedWork<TMergeOutcome> worked(
      count, threads,
      [&](int k) {
        TMergeOutcome outcome;
        WorkOutMerge(settings[static_cast<size_t>(k)], outcome);
        return outcome;
      },
      [&](int k) { return weights[static_cast<size_t>(k)]; }, batch, TWeighed::Before, 0);
  // As many settings readied as the pool may work on ahead (two batches
  // a thread), and a batch more, a batch at a time: the pool starts only
  // on whole batches. A merge of large frames is a batch alone: as many
  // merges as batches then.
  const int batches = 2 * threads + 2;
  const int64_t ahead = batches * batch;
  int readied = 0;
  int64_t readiedWeight = 0;
  for (int k = 0; k < count; ++k) {
    if (readied - k < batches - 1 || readiedWeight < ahead - batch) {
      for (; readied < count && (readied - k < batches || readiedWeight < ahead); ++readied) {
        const auto [i, j] = pairs[static_cast<size_t>(readied)];
        settings[static_cast<size_t>(readied)] = SettingFor(*Frames.GetImage(i), *Frames.GetImage(j), imageBits);
        readiedWeight += weights[static_cast<size_t>(readied)];
      }
      worked.Ready(readied);
    }
    TMergeOutcome outcome = worked.Take();
    readiedWeight -= weights[static_cast<size_t>(k)];
    const auto [i, j] = pairs[static_cast<size_t>(k)];
    TGIFSubImage& previous = *Frames.GetImage(j);
    if (!TakeWorkedMerge(i, previous, settings[static_cast<size_t>(k)], outcome, imageBits))
      MergeUnlessLarger(i, previous, imageBits, -1);
    TrimMerged(i);
    settings[static_cast<size_t>(k)] = TMergeSetting();
    Report();
    Step();
  }
}

// Transparent pixels scattered over a photograph's grain break the runs the
// coder finds: such a frame codes larger merged than as it was, and the
// merge is taken back. So is a merge whose data saves less than it adds: a
// transparent entry that doubles a table, a control extension, a code size
// raised for every frame on the image's bits. The screens shown are the
// same either way.
void TImageOptimizer::MergeUnlessLarger(int i, TGIFSubImage& previous, int& imageBits, int64_t before)
{
  TGIFSubImage& frame = *Frames.GetImage(i);
  if (frame.GetEmpty() || previous.GetEmpty()) {
    frame.Merge(&previous);
    return;
  }
  // A full table leaves Merge no transparent index: the frame is merged
  // into a table of its own, as on the pool.
  const TMergeSetting setting = SettingFor(frame, previous, imageBits);
  if (setting.OwnTable) {
    TMergeOutcome outcome;
    WorkOutMerge(setting, outcome);
    TakeWorkedMerge(i, previous, setting, outcome, imageBits);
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
  const int64_t merged = kept.Right <= kept.Left || kept.Bottom <= kept.Top
                             ? 0
                             : CodedSize(frame, kept, Image.Compression(), mergedBits, before);
  if (LeavesNoLarger(i, setting, merged, before)) {
    imageBits = mergedBits;
    return;
  }
  trial.TakeBack(frame);
}

bool TImageOptimizer::LeavesNoLarger(int i, const TMergeSetting& setting, int64_t merged, int64_t before)
{
  int64_t added = setting.AddedBytes;
  if (merged + added > before)
    return false;
  // A code size raised for the image raises it for every frame without a
  // table of its own (the frame merged here is weighed at it already).
  if (setting.MergedBits > setting.ImageBits)
    added += RaiseCost(setting.ImageBits, setting.MergedBits, i, before - merged - added);
  return merged + added <= before;
}

int64_t TImageOptimizer::RaiseCost(int from, int to, int i, int64_t limit)
{
  if (Raise.From != from || Raise.To != to) {
    Raise = {};
    Raise.From = from;
    Raise.To = to;
    Raise.Place.assign(static_cast<size_t>(Frames.GetCount()), -1);
    for (int k = 0; k < Frames.GetCount(); ++k) {
      const TGIFSubImage& frame = *Frames.GetImage(k);
      if (!frame.GetEmpty() && frame.ColorMap()->GetCount() == 0) {
        Raise.Place[static_cast<size_t>(k)] = static_cast<int>(Raise.Frames.size());
        Raise.Frames.push_back(k);
      }
    }
    Raise.Growth.assign(Raise.Frames.size(), 0);
  }
  // The frame's own growth, once worked out, is not counted.
  const int place = i < static_cast<int>(Raise.Place.size()) ? Raise.Place[static_cast<size_t>(i)] : -1;
  const auto own = [&] {
    return place >= 0 && static_cast<size_t>(place) < Raise.Next ? Raise.Growth[static_cast<size_t>(place)] : 0;
  };
  while (Raise.Next < Raise.Frames.size() && Raise.Sum - own() <= limit) {
    const TGIFSubImage& frame = *Frames.GetImage(Raise.Frames[Raise.Next]);
    const int64_t growth = frame.GetEmpty() ? 0
                                            : CodedSize(frame, frame.GetClientRect(), Image.Compression(), to) -
                                                  CodedSize(frame, frame.GetClientRect(), Image.Compression(), from);
    Raise.Growth[Raise.Next++] = growth;
    Raise.Sum += growth;
  }
  return Raise.Sum - own();
}

// The merges go from the last frame down, so once frame i is merged no
// merge reads it again: it is cut to the block the crop stage keeps at
// once, and the pixels it loses go back to the heap frame by frame instead
// of all at the crop stage, which would first hold every frame in full.
// The crop stage then finds nothing more to cut and decides as before what
// goes: a frame that shows nothing is left as one transparent pixel when
// the crop stage deletes it, and whole when it keeps it.
void TImageOptimizer::TrimMerged(int i)
{
  if (!Chosen(ooCrop))
    return;
  TGIFSubImage& frame = *Frames.GetImage(i);
  const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  if (frame.GetEmpty() || !frame.Transparent() || !gce || DisposalOf(frame) == dmBackground)
    return;
  const TRect kept = KeptByCrop(frame);
  const size_t before = frame.DataSize();
  if (kept.Right > kept.Left && kept.Bottom > kept.Top) {
    frame.CropTo(kept);
  } else if (i > 0 && Undisposed(DisposalOf(*Frames.GetImage(i - 1)))) {
    const uint8_t transparent = gce->GetTransparentColorIndex();
    frame.DoSetBounds(frame.Left(), frame.Top(), 1, 1);
    frame.Data()[0] = transparent;
  }
  if (frame.DataSize() != before)
    Freed(before);
}

void TImageOptimizer::Freed(size_t bytes)
{
  constexpr size_t ReleaseEvery = size_t{64} << 20;
  FreedSinceRelease += bytes;
  if (FreedSinceRelease < ReleaseEvery)
    return;
  ReleaseFreedHeap();
  FreedSinceRelease = 0;
}

void TImageOptimizer::CropFrames()
{
  const int count = Frames.GetCount();
  // The block each frame keeps depends on that frame alone: found on all
  // threads. Deleting frame i below leaves the indices before it as they are.
  std::vector<TRect> kept(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    Frames.GetImage(i)->Data();
  GIFParallelFor(count, Image.WorkingOptimizeThreads(), [&](int i) {
    const TGIFSubImage& frame = *Frames.GetImage(i);
    if (!frame.GetEmpty() && frame.Transparent() && frame.GraphicControlExtension())
      kept[static_cast<size_t>(i)] = KeptByCrop(frame);
  });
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
    const size_t before = frame->DataSize();
    frame->CropTo(kept[static_cast<size_t>(i)]);
    if (frame->DataSize() != before)
      Freed(before);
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
  CropTo(KeptByCrop(*this));
}

void TGIFSubImage::CropTo(const TRect& kept)
{
  if (GetEmpty() || !HasTransparency || !ControlExtension)
    return;
  const int width = Descriptor.Width, height = Descriptor.Height;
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

int TGIFSubImage::TransparentIndexToPick() const
{
  if (LocalMap->GetCount() > 0)
    return LocalMap->GetCount();
  const TGIFGlobalColorMap* global = OwnerImage->GetColorMap();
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
  return global->GetCount();
}

int TGIFSubImage::PickTransparentIndex()
{
  // Another frame's transparent index in the shared table serves too, as
  // long as no pixel of this frame shows that entry as a colour; else a new
  // entry of the table the frame uses.
  const int index = TransparentIndexToPick();
  TGIFColorMap* map = LocalMap->GetCount() > 0 ? static_cast<TGIFColorMap*>(LocalMap.get()) : OwnerImage->GetColorMap();
  return index < map->GetCount() ? index : map->Add(clBlack);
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
