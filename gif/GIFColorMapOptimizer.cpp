// One global colour table for all frames of an image: the colours of every
// table that pixels use, equal colours merged, ordered by total use. When
// the colours of all tables do not fit one table, no colour is given up:
// the frames join the global table in order as long as their colours still
// fit, and every other frame keeps its own table, trimmed to the colours it
// uses, so that no pixel ever changes its colour.

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFParallelFor.h"
#include "gif/GIFSubImage.h"
#include "platform/Lists.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

class TColorMapOptimizer {
public:
  explicit TColorMapOptimizer(TGIFImage& image) : SourceImage(image) {}
  void Run();

private:
  // A colour as the 32-bit number of its bytes red, green, blue, 0.
  static uint32_t KeyOf(const TGIFColor& color)
  {
    return color.Red | (color.Green << 8) | (static_cast<uint32_t>(color.Blue) << 16);
  }
  // The use count of one entry of a table. Once merged into an equal colour
  // it has no uses and links to the slot that took them over.
  struct TColorSlot {
    int32_t Uses = 0;
    int OldIndex = 0;
    int NewIndex = TGIFColorMap::MaxColors;
    TGIFColor Color;
    TColorSlot* Link = nullptr;
    uint32_t Key() const { return KeyOf(Color); }
  };
  // A colour of a table that pixels use, as kept once the unused ones are
  // dropped: a few bytes, since a table is held for every frame of its own.
  struct TUsedColor {
    int32_t Uses = 0;
    TGIFColor Color;
    uint8_t OldIndex = 0;
  };
  // The colours one table's frames use and the frames counted against it.
  // The slots are made only for the tables that go into the global one.
  struct THistogram {
    explicit THistogram(TGIFColorMap* map) : SourceMap(map) {}
    TGIFColorMap* SourceMap;
    // The colours used, most used first.
    std::vector<TUsedColor> Used;
    std::vector<TColorSlot> Slots;
    std::vector<TColorSlot*> SlotList;
    std::vector<TGIFSubImage*> FrameRefs;
    bool UsesTransparency = false;
  };

  // What one frame's pixels add to its table's counts.
  struct TFrameCount {
    std::array<int64_t, TGIFColorMap::MaxColors> Uses{};
    bool TransparentUsed = false;
    // Pixels outside the table were set to index 0.
    bool Repaired = false;
  };

  void CollectHistograms();
  // Runs on any thread: reads the frame and changes only its pixels
  // (entries: the size of the table they are counted against).
  static void CountPixels(int entries, TGIFSubImage& frame, TFrameCount& count);
  void CountFrame(THistogram& histogram, TGIFSubImage& frame, const TFrameCount& count);
  // The colours of a table that pixels use (uses: each entry's count),
  // most used first. Runs on any thread.
  static std::vector<TUsedColor> UsedColors(const TGIFColorMap& map, const std::vector<int32_t>& uses);
  // The slots of the tables that go into the global one, and AllColors.
  void MakeSlots();
  bool ChooseSharedTables();
  void TrimOwnTables();
  void MergeEqualColors();
  void BuildMap();
  void InstallMap();
  void RemapFrames();

  static int ByUses(const TColorSlot* a, const TColorSlot* b)
  {
    return a->Uses > b->Uses ? -1 : (a->Uses < b->Uses ? 1 : 0);
  }

  TGIFImage& SourceImage;
  std::vector<std::unique_ptr<THistogram>> Histograms;
  // Histograms of the frames that keep their own table.
  std::vector<std::unique_ptr<THistogram>> OwnTables;
  std::vector<TColorSlot*> AllColors;
  std::array<TGIFColor, TGIFColorMap::MaxColors> NewMap{};
  int MapCount = 0;
  bool TransparencyUsed = false;
  uint8_t NewTransparentIndex = 0;
};

void TColorMapOptimizer::Run()
{
  CollectHistograms();
  if (ChooseSharedTables()) {
    MakeSlots();
    MergeEqualColors();
    BuildMap();
    InstallMap();
    RemapFrames();
    TrimOwnTables();
  }
  TGIFImageList& frames = SourceImage.Images();
  for (int i = 0; i < frames.GetCount(); ++i) {
    frames.GetImage(i)->FreeBitmap();
    frames.GetImage(i)->SetPalette(nullptr);
  }
}

void TColorMapOptimizer::CollectHistograms()
{
  TransparencyUsed = false;
  TGIFImageList& frames = SourceImage.Images();
  TGIFGlobalColorMap* global = SourceImage.GetColorMap();
  // Every frame counted against its table: the global one's first, in
  // frame order, then each table of a frame's own.
  std::vector<TGIFSubImage*> order;
  std::unique_ptr<THistogram> globalHistogram;
  std::vector<int32_t> globalUses;
  if (global->GetCount() > 0) {
    globalHistogram = std::make_unique<THistogram>(global);
    globalUses.resize(static_cast<size_t>(global->GetCount()));
    for (int i = 0; i < frames.GetCount(); ++i) {
      TGIFSubImage* frame = frames.GetImage(i);
      if (!frame->GetEmpty() && frame->ColorMap()->GetCount() == 0)
        order.push_back(frame);
    }
  }
  const size_t globalFrames = order.size();
  for (int i = 0; i < frames.GetCount(); ++i) {
    TGIFSubImage* frame = frames.GetImage(i);
    if (!frame->GetEmpty() && frame->ColorMap()->GetCount() > 0)
      order.push_back(frame);
  }
  for (TGIFSubImage* frame : order)
    frame->Data();
  // The pixels of each frame are counted on all threads; the counts are
  // added and the frames changed in the order above. A bounded number of
  // frames at a time: a count of every entry held for each of 100,000 small
  // frames would take far more than their pixels. A table of a frame's own
  // is counted by that frame alone and cut to its used colours at once, on
  // the thread that counted it: sorting the colours of 100,000 small
  // frames' tables one after another would take longer than counting them.
  constexpr size_t FramesAtOnce = 4096;
  std::vector<TFrameCount> frameCounts;
  std::vector<std::vector<TUsedColor>> ownUsed;
  std::vector<std::unique_ptr<THistogram>> own;
  for (size_t start = 0; start < order.size(); start += FramesAtOnce) {
    const size_t end = std::min(order.size(), start + FramesAtOnce);
    frameCounts.assign(end - start, TFrameCount{});
    ownUsed.assign(end - start, {});
    GIFParallelFor(static_cast<int>(end - start), SourceImage.WorkingOptimizeThreads(), [&](int k) {
      const size_t j = start + static_cast<size_t>(k);
      TGIFSubImage& frame = *order[j];
      const int entries = j < globalFrames ? global->GetCount() : frame.ColorMap()->GetCount();
      TFrameCount& count = frameCounts[static_cast<size_t>(k)];
      CountPixels(entries, frame, count);
      if (j < globalFrames)
        return;
      std::vector<int32_t> uses(static_cast<size_t>(entries));
      for (size_t i = 0; i < uses.size(); ++i)
        uses[i] = static_cast<int32_t>(std::min<int64_t>(count.Uses[i], INT32_MAX));
      ownUsed[static_cast<size_t>(k)] = UsedColors(*frame.ColorMap(), uses);
    });
    for (size_t j = start; j < end; ++j) {
      TGIFSubImage& frame = *order[j];
      const TFrameCount& count = frameCounts[j - start];
      if (j < globalFrames) {
        for (size_t i = 0; i < globalUses.size(); ++i)
          globalUses[i] = static_cast<int32_t>(std::min<int64_t>(globalUses[i] + count.Uses[i], INT32_MAX));
        CountFrame(*globalHistogram, frame, count);
        continue;
      }
      own.push_back(std::make_unique<THistogram>(frame.ColorMap()));
      CountFrame(*own.back(), frame, count);
      own.back()->Used = std::move(ownUsed[j - start]);
    }
  }
  frameCounts = {};
  ownUsed = {};
  if (globalHistogram && !globalHistogram->FrameRefs.empty()) {
    globalHistogram->Used = UsedColors(*globalHistogram->SourceMap, globalUses);
    Histograms.push_back(std::move(globalHistogram));
  }
  for (auto& histogram : own)
    Histograms.push_back(std::move(histogram));
}

void TColorMapOptimizer::CountPixels(int entries, TGIFSubImage& frame, TFrameCount& count)
{
  const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  const int transparentIndex = frame.Transparent() && gce ? gce->GetTransparentColorIndex() : -1;
  std::array<int64_t, TGIFColorMap::MaxColors> all{};
  uint8_t* pixels = frame.Data();
  const size_t size = frame.DataSize();
  for (size_t i = 0; i < size; ++i)
    ++all[pixels[i]];
  for (int index = 0; index < TGIFColorMap::MaxColors; ++index) {
    const int64_t n = all[static_cast<size_t>(index)];
    if (n == 0)
      continue;
    if (index == transparentIndex)
      count.TransparentUsed = true;
    else if (index >= entries)
      count.Repaired = true;
    else
      count.Uses[static_cast<size_t>(index)] += n;
  }
  if (!count.Repaired)
    return;
  // Indices outside the table are repaired to index 0, and counted as uses
  // of it, so that the pixel keeps showing the colour the warning names.
  for (size_t i = 0; i < size; ++i) {
    const int index = pixels[i];
    if (index != transparentIndex && index >= entries) {
      pixels[i] = 0;
      ++count.Uses[0];
    }
  }
}

void TColorMapOptimizer::CountFrame(THistogram& histogram, TGIFSubImage& frame, const TFrameCount& count)
{
  histogram.FrameRefs.push_back(&frame);
  TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  const bool transparent = frame.Transparent() && gce;
  if (count.Repaired)
    frame.Warning(gsWarning, GIFMessages::sInvalidColor);
  if (!transparent)
    return;
  if (count.TransparentUsed) {
    TransparencyUsed = true;
    histogram.UsesTransparency = true;
  } else {
    gce->SetTransparentColorIndex(0);
    gce->SetTransparent(false);
  }
}

std::vector<TColorMapOptimizer::TUsedColor> TColorMapOptimizer::UsedColors(const TGIFColorMap& map,
                                                                           const std::vector<int32_t>& uses)
{
  // Every entry sorted by its uses, the unused ones among them, as the
  // order the sort gives equal counts depends on the whole list.
  const int entries = static_cast<int>(uses.size());
  std::vector<TColorSlot> all(static_cast<size_t>(entries));
  std::vector<TColorSlot*> list;
  list.reserve(all.size());
  for (int i = 0; i < entries; ++i) {
    TColorSlot& slot = all[static_cast<size_t>(i)];
    slot.Uses = uses[static_cast<size_t>(i)];
    slot.OldIndex = i;
    slot.Color = map.Data()[i];
    list.push_back(&slot);
  }
  ListQuickSort(list, ByUses);
  size_t kept = 0;
  while (kept < list.size() && list[kept]->Uses > 0)
    ++kept;
  std::vector<TUsedColor> used(kept);
  for (size_t i = 0; i < kept; ++i)
    used[i] = {list[i]->Uses, list[i]->Color, static_cast<uint8_t>(list[i]->OldIndex)};
  return used;
}

bool TColorMapOptimizer::ChooseSharedTables()
{
  const int limit = TransparencyUsed ? TGIFColorMap::MaxColors - 1 : TGIFColorMap::MaxColors;
  // The colours of the tables chosen so far, a bit for each of the 2^24
  // colour keys, and how many there are: a table is weighed by the
  // colours it adds alone, without sorting the colours of each of 100,000
  // tables.
  std::vector<uint64_t> shared(size_t{1} << 18);
  const auto bit = [](uint32_t key) { return uint64_t{1} << (key & 63); };
  int sharedCount = 0;
  std::vector<uint32_t> added;
  std::vector<std::unique_ptr<THistogram>> chosen;
  const TGIFGlobalColorMap* global = SourceImage.GetColorMap();
  for (auto& histogram : Histograms) {
    added.clear();
    for (const TUsedColor& used : histogram->Used) {
      const uint32_t key = KeyOf(used.Color);
      if (!(shared[key >> 6] & bit(key))) {
        shared[key >> 6] |= bit(key);
        added.push_back(key);
      }
    }
    if (sharedCount + static_cast<int>(added.size()) <= limit) {
      sharedCount += static_cast<int>(added.size());
      chosen.push_back(std::move(histogram));
      continue;
    }
    for (const uint32_t key : added)
      shared[key >> 6] &= ~bit(key);
    if (histogram->SourceMap == global) {
      // The frames of the global table cannot keep it once it is replaced:
      // leave every table as it is.
      return false;
    } else {
      // Only the frame's table is trimmed: its colours are not needed.
      histogram->Used = {};
      OwnTables.push_back(std::move(histogram));
    }
  }
  Histograms = std::move(chosen);
  // Only the shared tables' colours go into the global table.
  TransparencyUsed = false;
  for (const auto& histogram : Histograms)
    TransparencyUsed = TransparencyUsed || histogram->UsesTransparency;
  return true;
}

void TColorMapOptimizer::MakeSlots()
{
  for (const auto& histogram : Histograms) {
    histogram->Slots.resize(histogram->Used.size());
    for (size_t i = 0; i < histogram->Used.size(); ++i) {
      const TUsedColor& used = histogram->Used[i];
      TColorSlot& slot = histogram->Slots[i];
      slot.Uses = used.Uses;
      slot.OldIndex = used.OldIndex;
      slot.Color = used.Color;
      histogram->SlotList.push_back(&slot);
    }
    histogram->Used = {};
    AllColors.insert(AllColors.end(), histogram->SlotList.begin(), histogram->SlotList.end());
  }
}

void TColorMapOptimizer::TrimOwnTables()
{
  // Each table of a frame's own changes that frame alone: all at once. The
  // frames let go of their renderings first, which the trim would otherwise
  // report to the image from every thread.
  int threads = SourceImage.WorkingOptimizeThreads();
  for (const auto& histogram : OwnTables)
    for (TGIFSubImage* frame : histogram->FrameRefs) {
      frame->SetPalette(nullptr);
      frame->FreeBitmap();
      // A transparent index past the table is warned about: on this thread.
      const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
      if (frame->Transparent() && gce && gce->GetTransparentColorIndex() >= frame->ColorMap()->GetCount())
        threads = 1;
    }
  GIFParallelFor(static_cast<int>(OwnTables.size()), threads,
                 [&](int k) { OwnTables[static_cast<size_t>(k)]->SourceMap->DoOptimize(); });
}

void TColorMapOptimizer::MergeEqualColors()
{
  ListQuickSort(AllColors, [](const TColorSlot* a, const TColorSlot* b) {
    return a->Key() > b->Key() ? -1 : (a->Key() < b->Key() ? 1 : 0);
  });
  TColorSlot* first = nullptr;
  for (TColorSlot* slot : AllColors) {
    if (first && first->Key() == slot->Key()) {
      first->Uses = static_cast<int32_t>(std::min<int64_t>(int64_t{first->Uses} + slot->Uses, INT32_MAX));
      slot->Uses = 0;
      slot->Link = first;
    } else {
      first = slot;
    }
  }
}

void TColorMapOptimizer::BuildMap()
{
  ListQuickSort(AllColors, ByUses);
  const int limit = TransparencyUsed ? TGIFColorMap::MaxColors - 1 : TGIFColorMap::MaxColors;
  const int total = static_cast<int>(AllColors.size());
  MapCount = 0;
  while (MapCount < total && MapCount < limit && AllColors[static_cast<size_t>(MapCount)]->Uses > 0)
    ++MapCount;
  for (int i = 0; i < MapCount; ++i) {
    AllColors[static_cast<size_t>(i)]->NewIndex = i;
    NewMap[static_cast<size_t>(i)] = AllColors[static_cast<size_t>(i)]->Color;
  }
  for (int i = MapCount; i < total; ++i) {
    TColorSlot* slot = AllColors[static_cast<size_t>(i)];
    if (slot->Uses > 0) {
      // A colour that did not fit: the kept colour nearest by the sum of the
      // channel differences; the first of equal distances wins.
      int best = 0;
      int bestDistance = INT_MAX;
      for (int j = 0; j < MapCount; ++j) {
        const TGIFColor& kept = NewMap[static_cast<size_t>(j)];
        const int distance = std::abs(kept.Red - slot->Color.Red) + std::abs(kept.Green - slot->Color.Green) +
                             std::abs(kept.Blue - slot->Color.Blue);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = j;
        }
      }
      slot->NewIndex = best;
    } else {
      // A merged duplicate: where the colour it was merged into went.
      slot->NewIndex = slot->Link ? slot->Link->NewIndex : 0;
    }
  }
  if (TransparencyUsed) {
    NewTransparentIndex = static_cast<uint8_t>(MapCount);
    NewMap[static_cast<size_t>(MapCount)] = TGIFColor{};
    ++MapCount;
  }
}

void TColorMapOptimizer::InstallMap()
{
  for (const auto& histogram : Histograms)
    for (TGIFSubImage* frame : histogram->FrameRefs)
      frame->ColorMap()->Clear();
  TGIFGlobalColorMap* global = SourceImage.GetColorMap();
  global->ImportColorMap(NewMap.data(), MapCount);
  global->SetSorted(true);
}

void TColorMapOptimizer::RemapFrames()
{
  struct TJob {
    const THistogram* Histogram;
    TGIFSubImage* Frame;
    int OldTransparent;
  };
  std::vector<TJob> jobs;
  for (const auto& histogram : Histograms)
    for (TGIFSubImage* frame : histogram->FrameRefs) {
      const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
      const bool transparent = TransparencyUsed && frame->Transparent() && gce;
      jobs.push_back({histogram.get(), frame, transparent ? gce->GetTransparentColorIndex() : -1});
    }
  // Each frame's pixels on their own: on all threads.
  GIFParallelFor(static_cast<int>(jobs.size()), SourceImage.WorkingOptimizeThreads(), [&](int k) {
    const TJob& job = jobs[static_cast<size_t>(k)];
    std::array<uint8_t, TGIFColorMap::MaxColors> table{};
    for (const TColorSlot* slot : job.Histogram->SlotList)
      table[static_cast<size_t>(slot->OldIndex)] = static_cast<uint8_t>(slot->NewIndex);
    if (job.OldTransparent >= 0)
      table[static_cast<size_t>(job.OldTransparent)] = NewTransparentIndex;
    uint8_t* pixels = job.Frame->Data();
    const size_t size = job.Frame->DataSize();
    for (size_t i = 0; i < size; ++i)
      pixels[i] = table[pixels[i]];
  });
  for (const TJob& job : jobs)
    if (job.OldTransparent >= 0)
      job.Frame->GraphicControlExtension()->SetTransparentColorIndex(NewTransparentIndex);
}

void TGIFImage::OptimizeColorMap()
{
  const TPainterHold hold = StopPainters();
  TColorMapOptimizer optimizer(*this);
  optimizer.Run();
}
