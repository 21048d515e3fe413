// One global colour table for all frames of an image: the colours of every
// table that pixels use, equal colours merged, ordered by total use. When
// the colours of all tables do not fit one table, no colour is given up:
// the frames join the global table in order as long as their colours still
// fit, and every other frame keeps its own table, trimmed to the colours it
// uses, so that no pixel ever changes its colour.

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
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

  void CollectHistograms();
  void CountFrame(THistogram& histogram, TGIFSubImage& frame);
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
  if (global->GetCount() > 0) {
    auto histogram = std::make_unique<THistogram>(global);
    for (int i = 0; i < frames.GetCount(); ++i) {
      TGIFSubImage* frame = frames.GetImage(i);
      if (!frame->GetEmpty() && frame->ColorMap()->GetCount() == 0)
        CountFrame(*histogram, *frame);
    }
    if (!histogram->FrameRefs.empty())
      Histograms.push_back(std::move(histogram));
  }
  for (int i = 0; i < frames.GetCount(); ++i) {
    TGIFSubImage* frame = frames.GetImage(i);
    if (frame->GetEmpty() || frame->ColorMap()->GetCount() == 0)
      continue;
    auto histogram = std::make_unique<THistogram>(frame->ColorMap());
    CountFrame(*histogram, *frame);
    Histograms.push_back(std::move(histogram));
  }
}

void TColorMapOptimizer::CountFrame(THistogram& histogram, TGIFSubImage& frame)
{
  histogram.FrameRefs.push_back(&frame);
  TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  const bool transparent = frame.Transparent() && gce;
  const int transparentIndex = transparent ? gce->GetTransparentColorIndex() : -1;
  const int count = histogram.SlotCount;

  std::array<int64_t, TGIFColorMap::MaxColors> uses{};
  bool transparentUsed = false;
  bool warned = false;
  uint8_t* pixels = frame.Data();
  for (size_t i = 0; i < frame.DataSize(); ++i) {
    const int index = pixels[i];
    if (index == transparentIndex) {
      transparentUsed = true;
    } else if (index >= count) {
      // Repaired to index 0, and counted as a use of it, so that the
      // pixel keeps showing the colour the warning names.
      pixels[i] = 0;
      ++uses[0];
      if (!warned)
        frame.Warning(gsWarning, GIFMessages::sInvalidColor);
      warned = true;
    } else {
      ++uses[static_cast<size_t>(index)];
    }
  }
  for (int i = 0; i < count; ++i) {
    TColorSlot& slot = histogram.Slots[static_cast<size_t>(i)];
    slot.Uses = static_cast<int32_t>(std::min<int64_t>(slot.Uses + uses[static_cast<size_t>(i)], INT32_MAX));
  }
  if (!transparent)
    return;
  if (transparentUsed) {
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
  for (const auto& histogram : OwnTables)
    histogram->SourceMap->DoOptimize();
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
  for (const auto& histogram : Histograms) {
    std::array<uint8_t, TGIFColorMap::MaxColors> table{};
    for (const TColorSlot* slot : histogram->SlotList)
      table[static_cast<size_t>(slot->OldIndex)] = static_cast<uint8_t>(slot->NewIndex);
    for (TGIFSubImage* frame : histogram->FrameRefs) {
      TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
      const bool transparent = TransparencyUsed && frame->Transparent() && gce;
      const int oldTransparent = transparent ? gce->GetTransparentColorIndex() : -1;
      uint8_t* pixels = frame->Data();
      for (size_t i = 0; i < frame->DataSize(); ++i)
        pixels[i] = pixels[i] == oldTransparent ? NewTransparentIndex : table[pixels[i]];
      if (transparent)
        gce->SetTransparentColorIndex(NewTransparentIndex);
    }
  }
}

void TGIFImage::OptimizeColorMap()
{
  const TPainterHold hold = StopPainters();
  TColorMapOptimizer optimizer(*this);
  optimizer.Run();
}
