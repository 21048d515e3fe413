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
#include <iterator>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

class TColorMapOptimizer {
public:
  explicit TColorMapOptimizer(TGIFImage& image) : SourceImage(image) {}
  void Run();

private:
  // The use count of one entry of a table. Once merged into an equal colour
  // it has no uses and links to the slot that took them over.
  struct TColorSlot {
    int32_t Uses = 0;
    int OldIndex = 0;
    int NewIndex = TGIFColorMap::MaxColors;
    TGIFColor Color;
    TColorSlot* Link = nullptr;
    // The colour as the 32-bit number of its bytes red, green, blue, 0.
    uint32_t Key() const { return Color.Red | (Color.Green << 8) | (static_cast<uint32_t>(Color.Blue) << 16); }
  };
  // The use counts of one table and the frames counted against it.
  struct THistogram {
    explicit THistogram(TGIFColorMap* map) : SourceMap(map), SlotCount(map->GetCount())
    {
      Slots.resize(static_cast<size_t>(SlotCount));
      for (int i = 0; i < SlotCount; ++i) {
        Slots[static_cast<size_t>(i)].OldIndex = i;
        Slots[static_cast<size_t>(i)].Color = map->Data()[i];
      }
      for (TColorSlot& slot : Slots)
        SlotList.push_back(&slot);
    }
    TGIFColorMap* SourceMap;
    int SlotCount;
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
  // Runs on any thread: reads the frame and changes only its pixels.
  static void CountPixels(const THistogram& histogram, TGIFSubImage& frame, TFrameCount& count);
  void CountFrame(THistogram& histogram, TGIFSubImage& frame, const TFrameCount& count);
  void DropUnused();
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
  DropUnused();
  if (ChooseSharedTables()) {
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
  std::vector<std::pair<THistogram*, TGIFSubImage*>> counts;
  std::unique_ptr<THistogram> globalHistogram;
  if (global->GetCount() > 0) {
    globalHistogram = std::make_unique<THistogram>(global);
    for (int i = 0; i < frames.GetCount(); ++i) {
      TGIFSubImage* frame = frames.GetImage(i);
      if (!frame->GetEmpty() && frame->ColorMap()->GetCount() == 0)
        counts.emplace_back(globalHistogram.get(), frame);
    }
  }
  std::vector<std::unique_ptr<THistogram>> own;
  for (int i = 0; i < frames.GetCount(); ++i) {
    TGIFSubImage* frame = frames.GetImage(i);
    if (frame->GetEmpty() || frame->ColorMap()->GetCount() == 0)
      continue;
    own.push_back(std::make_unique<THistogram>(frame->ColorMap()));
    counts.emplace_back(own.back().get(), frame);
  }
  // The pixels of each frame are counted on all threads; the counts are
  // added and the frames changed in the order above.
  std::vector<TFrameCount> frameCounts(counts.size());
  for (const auto& job : counts)
    job.second->Data();
  GIFParallelFor(static_cast<int>(counts.size()), SourceImage.WorkingOptimizeThreads(), [&](int k) {
    const auto& [histogram, frame] = counts[static_cast<size_t>(k)];
    CountPixels(*histogram, *frame, frameCounts[static_cast<size_t>(k)]);
  });
  for (size_t k = 0; k < counts.size(); ++k)
    CountFrame(*counts[k].first, *counts[k].second, frameCounts[k]);
  if (globalHistogram && !globalHistogram->FrameRefs.empty())
    Histograms.push_back(std::move(globalHistogram));
  for (auto& histogram : own)
    Histograms.push_back(std::move(histogram));
}

void TColorMapOptimizer::CountPixels(const THistogram& histogram, TGIFSubImage& frame, TFrameCount& count)
{
  const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  const int transparentIndex = frame.Transparent() && gce ? gce->GetTransparentColorIndex() : -1;
  const int entries = histogram.SlotCount;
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
  for (int i = 0; i < histogram.SlotCount; ++i) {
    TColorSlot& slot = histogram.Slots[static_cast<size_t>(i)];
    slot.Uses = static_cast<int32_t>(std::min<int64_t>(slot.Uses + count.Uses[static_cast<size_t>(i)], INT32_MAX));
  }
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

void TColorMapOptimizer::DropUnused()
{
  for (const auto& histogram : Histograms) {
    std::vector<TColorSlot*>& list = histogram->SlotList;
    ListQuickSort(list, ByUses);
    size_t kept = 0;
    while (kept < list.size() && list[kept]->Uses > 0)
      ++kept;
    for (size_t i = kept; i < list.size(); ++i)
      list[i]->Uses = -1;
    list.resize(kept);
    histogram->SlotCount = static_cast<int>(kept);
    AllColors.insert(AllColors.end(), list.begin(), list.end());
  }
}

bool TColorMapOptimizer::ChooseSharedTables()
{
  const int limit = TransparencyUsed ? TGIFColorMap::MaxColors - 1 : TGIFColorMap::MaxColors;
  std::vector<uint32_t> shared; // sorted colour keys of the tables chosen so far
  std::vector<uint32_t> merged, keys;
  std::vector<std::unique_ptr<THistogram>> chosen;
  const TGIFGlobalColorMap* global = SourceImage.GetColorMap();
  for (auto& histogram : Histograms) {
    keys.clear();
    for (const TColorSlot* slot : histogram->SlotList)
      keys.push_back(slot->Key());
    std::sort(keys.begin(), keys.end());
    merged.clear();
    std::set_union(shared.begin(), shared.end(), keys.begin(), keys.end(), std::back_inserter(merged));
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    if (static_cast<int>(merged.size()) <= limit) {
      shared.swap(merged);
      chosen.push_back(std::move(histogram));
    } else if (histogram->SourceMap == global) {
      // The frames of the global table cannot keep it once it is replaced:
      // leave every table as it is.
      return false;
    } else {
      OwnTables.push_back(std::move(histogram));
    }
  }
  Histograms = std::move(chosen);
  if (OwnTables.empty())
    return true;
  // Only the shared tables' colours go into the global table.
  AllColors.clear();
  TransparencyUsed = false;
  for (const auto& histogram : Histograms) {
    AllColors.insert(AllColors.end(), histogram->SlotList.begin(), histogram->SlotList.end());
    TransparencyUsed = TransparencyUsed || histogram->UsesTransparency;
  }
  return true;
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
