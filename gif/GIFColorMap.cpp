/*
 * Keeps a GIF colour table as a vector padded to a capacity, with a separate count of the entries
 * in use, and reads, writes, searches and reorders it. The base class does the table work and
 * reaches the pixels through virtual calls, which the global table answers for the image's frames
 * that use it and the local table for its one owning frame. Optimizing runs in a fixed order:
 * count pixel uses, sort, renumber the pixels, then replace the entries. Editing a colour ends in
 * Changed(), so that a palette made from the old colours is let go.
 */
#include "gif/GIFColorMap.h"

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>

void TGIFColorMap::Clear()
{
  Entries.clear();
  Entries.shrink_to_fit();
  EntryCount = 0;
  EntryCapacity = 0;
  IsSorted = false;
}

TGIFColor TGIFColorMap::Color2RGB(TColor color) { return {GetRValue(color), GetGValue(color), GetBValue(color)}; }

TColor TGIFColorMap::RGB2Color(const TGIFColor& color) { return RGB(color.Red, color.Green, color.Blue); }

int TGIFColorMap::GetBitsPerPixel() const { return BitsForColorCount(EntryCount); }

// Entries.size() always equals EntryCapacity, and the slots past EntryCount are spare. A request
// below the present capacity does nothing, so this never shrinks the table.
void TGIFColorMap::SetCapacity(int n)
{
  if (n < EntryCapacity)
    return;
  // Steps of 16, 32, 64, 96 and so on: n = 17 gives (17 + 31) / 32 * 32 = 32, and n = 33 gives 64.
  // The cap below holds a larger request at 256.
  int capacity = n <= 16 ? 16 : (n + 31) / 32 * 32;
  capacity = std::min(capacity, MaxColors);
  if (capacity == EntryCapacity)
    return;
  Entries.resize(static_cast<size_t>(capacity));
  EntryCapacity = capacity;
}

int TGIFColorMap::Add(TColor color)
{
  if (EntryCount >= MaxColors)
    RaiseGIFError(GIFMessages::sTooManyColors);
  if (EntryCount >= EntryCapacity)
    SetCapacity(EntryCount + 1);
  Entries[static_cast<size_t>(EntryCount)] = Color2RGB(color);
  IsSorted = false;
  const int index = EntryCount++;
  Changed();
  return index;
}

// Returns the index of an equal colour if there is one, so a full table raises an error only when
// the colour is new.
int TGIFColorMap::AddUnique(TColor color)
{
  const int index = IndexOf(color);
  return index >= 0 ? index : Add(color);
}

int TGIFColorMap::IndexOf(TColor color) const
{
  const TGIFColor rgb = Color2RGB(color);
  if (IsSorted) {
    // The most used colour comes first.
    for (int i = 0; i < EntryCount; ++i)
      if (Entries[static_cast<size_t>(i)] == rgb)
        return i;
  } else {
    // An unsorted table is searched from the end, so of two equal entries the later index is
    // returned; a sorted one returns the earlier.
    for (int i = EntryCount - 1; i >= 0; --i)
      if (Entries[static_cast<size_t>(i)] == rgb)
        return i;
  }
  return -1;
}

// Later entries move down by one, but pixels are not renumbered here: a pixel holding index + 1
// now names the colour that followed.
void TGIFColorMap::Delete(int index)
{
  if (index < 0 || index >= EntryCount)
    RaiseGIFError(GIFMessages::sBadColorIndex);
  std::copy(Entries.begin() + index + 1, Entries.begin() + EntryCount, Entries.begin() + index);
  --EntryCount;
  IsSorted = false;
  Changed();
}

// A bad index is only warned about and reads entry 0 instead; just an empty table, which has no
// entry 0, raises an error. SetColor and Delete raise in both cases.
TColor TGIFColorMap::GetColor(int index) const
{
  if (index < 0 || index >= EntryCount) {
    Warning(gsWarning, GIFMessages::sBadColorIndex);
    if (EntryCount == 0)
      RaiseGIFError(GIFMessages::sEmptyColorMap);
    index = 0;
  }
  return RGB2Color(Entries[static_cast<size_t>(index)]);
}

void TGIFColorMap::SetColor(int index, TColor color)
{
  if (index < 0 || index >= EntryCount)
    RaiseGIFError(GIFMessages::sBadColorIndex);
  Entries[static_cast<size_t>(index)] = Color2RGB(color);
  Changed();
}

void TGIFColorMap::ImportPalette(HPALETTE palette)
{
  Clear();
  // Asked for 0 entries with no buffer, GetPaletteEntries returns the size of the palette.
  const int count = std::min(GetPaletteEntries(palette, 0, 0, nullptr), MaxColors);
  if (count <= 0)
    return;
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(count));
  GetPaletteEntries(palette, 0, count, entries.data());
  SetCapacity(count);
  for (int i = 0; i < count; ++i)
    Entries[static_cast<size_t>(i)] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue};
  EntryCount = count;
  Changed();
}

void TGIFColorMap::ImportColorMap(const TGIFColor* colors, int count)
{
  Clear();
  count = std::min(count, MaxColors);
  if (count <= 0)
    return;
  SetCapacity(count);
  std::copy_n(colors, count, Entries.begin());
  EntryCount = count;
  Changed();
}

void TGIFColorMap::ImportColorTable(const TRGBQuad* quads, int count)
{
  Clear();
  count = std::min(count, MaxColors);
  if (count <= 0)
    return;
  SetCapacity(count);
  for (int i = 0; i < count; ++i)
    Entries[static_cast<size_t>(i)] = {quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue};
  EntryCount = count;
  Changed();
}

HPALETTE TGIFColorMap::ExportPalette() const
{
  if (EntryCount == 0)
    return nullptr;
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(EntryCount));
  for (int i = 0; i < EntryCount; ++i) {
    const TGIFColor& c = Entries[static_cast<size_t>(i)];
    entries[static_cast<size_t>(i)] = {c.Red, c.Green, c.Blue, PC_NOCOLLAPSE};
  }
  return CreatePalette(entries.data(), EntryCount);
}

// Copies between global and local tables alike, as the cast is to their common base. The owner is
// not copied, so Changed() reaches this table's own image or frame.
void TGIFColorMap::Assign(const TPersistent* source)
{
  if (const auto* map = dynamic_cast<const TGIFColorMap*>(source)) {
    if (map == this)
      return;
    Entries = map->Entries;
    EntryCount = map->EntryCount;
    EntryCapacity = map->EntryCapacity;
    IsSorted = map->IsSorted;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}

void TGIFColorMap::LoadFromStream(TStream& stream, int count)
{
  Clear();
  if (count < 0 || count > MaxColors)
    RaiseGIFError(GIFMessages::sTooManyColors);
  SetCapacity(count);
  ReadExact(stream, Entries.data(), 3 * static_cast<int64_t>(count));
  // Set only after the read, so a read that throws leaves a count of 0 instead of entries that
  // were never filled.
  EntryCount = count;
}

void TGIFColorMap::SaveToStream(TStream& stream, int minBits) const
{
  if (EntryCount == 0)
    return;
  static_assert(sizeof(TGIFColor) == 3);
  // The clamp keeps the written table between 2 and 256 entries. With 3 bits the table has 8
  // entries and takes 24 bytes, however few are in use.
  std::vector<TGIFColor> table(static_cast<size_t>(1) << std::clamp(std::max(GetBitsPerPixel(), minBits), 1, 8));
  std::copy_n(Entries.begin(), EntryCount, table.begin());
  WriteExact(stream, table.data(), 3 * static_cast<int64_t>(table.size()));
}

// Adds to the counts already in the histogram, so several frames can be summed by repeated calls.
// The histogram must still be in index order, before any sorting. Sums are made in 64 bits and
// stop at INT32_MAX.
void TGIFColorMap::CountPixels(std::array<TUsageCount, MaxColors>& histogram, const uint8_t* pixels,
                               size_t size) const
{
  // A pixel outside the table counts for nothing.
  std::array<int64_t, MaxColors> counts{};
  for (size_t i = 0; i < size; ++i)
    ++counts[pixels[i]];
  for (int i = 0; i < EntryCount; ++i)
    histogram[static_cast<size_t>(i)].Count = static_cast<int32_t>(
        std::min<int64_t>(histogram[static_cast<size_t>(i)].Count + counts[static_cast<size_t>(i)], INT32_MAX));
}

void TGIFColorMap::MapPixels(const std::array<int, MaxColors>& translation, uint8_t* pixels, size_t size)
{
  for (size_t i = 0; i < size; ++i)
    pixels[i] = static_cast<uint8_t>(translation[pixels[i]]);
}

// Must go with MapPixels under the same translation, or the frame's transparent pixels would turn
// opaque and another colour transparent.
void TGIFColorMap::MapTransparentIndex(const std::array<int, MaxColors>& translation, TGIFSubImage* frame)
{
  TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
  if (frame->Transparent() && gce)
    gce->SetTransparentColorIndex(translation[gce->GetTransparentColorIndex()]);
}

namespace {
// Sorts by use, highest first: the class library's list quicksort (middle
// pivot), so equal counts end in the same order as there.
void SortByUse(std::array<TUsageCount, TGIFColorMap::MaxColors>& pairs, int low, int high)
{
  int i = low;
  do {
    i = low;
    int j = high;
    // Held by value, since the swaps below may move the pivot's pair.
    const int32_t pivot = pairs[static_cast<size_t>((low + high) / 2)].Count;
    do {
      while (pairs[static_cast<size_t>(i)].Count > pivot)
        ++i;
      while (pairs[static_cast<size_t>(j)].Count < pivot)
        --j;
      // Equal counts are swapped too, so the sort is not stable. Letting i == j through moves both
      // indices past each other and ends the loop.
      if (i <= j) {
        std::swap(pairs[static_cast<size_t>(i)], pairs[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion, the right part by the next round of the outer loop.
    if (low < j)
      SortByUse(pairs, low, j);
    low = i;
  } while (i < high);
}
} // namespace

bool TGIFColorMap::DoOptimize()
{
  if (EntryCount <= 1)
    return false;
  IsSorted = true;
  std::array<TUsageCount, MaxColors> pairs{};
  BuildHistogram(pairs);
  SortByUse(pairs, 0, EntryCount - 1);

  bool unchanged = true;
  for (int i = 0; i < EntryCount; ++i)
    if (pairs[static_cast<size_t>(i)].Index != i)
      unchanged = false;
  if (unchanged)
    return true;

  std::array<int, MaxColors> translation{};
  for (int i = 0; i < MaxColors; ++i)
    translation[static_cast<size_t>(i)] = i;
  // Turns the sorted order into an old-to-new map. Counts 5, 0, 9 sort to the old indices 2, 0, 1,
  // so translation[2] = 0, translation[0] = 1 and translation[1] = 2.
  for (int i = 0; i < EntryCount; ++i)
    translation[static_cast<size_t>(pairs[static_cast<size_t>(i)].Index)] = i;
  MapImages(translation);

  // Made as long as the old vector, spare slots included, so that EntryCapacity stays true.
  std::vector<TGIFColor> sorted(Entries.size());
  int used = EntryCount;
  for (int i = 0; i < EntryCount; ++i) {
    sorted[static_cast<size_t>(i)] = Entries[static_cast<size_t>(pairs[static_cast<size_t>(i)].Index)];
    // Counts fall from here on, so the first 0 marks where the unused colours begin. For counts 9,
    // 5, 0 the table is cut to 2 entries.
    if (used == EntryCount && pairs[static_cast<size_t>(i)].Count == 0)
      used = i;
  }
  Entries = std::move(sorted);
  EntryCount = used;
  Changed();
  return true;
}

// Global table

TGIFImage* TGIFGlobalColorMap::Image() const { return OwnerHeader ? OwnerHeader->Image() : nullptr; }

void TGIFGlobalColorMap::Warning(TGIFSeverity severity, const QString& message) const
{
  if (TGIFImage* image = Image())
    image->Warning(const_cast<TGIFGlobalColorMap*>(this), severity, message);
}

void TGIFGlobalColorMap::BuildHistogram(std::array<TUsageCount, MaxColors>& histogram)
{
  for (int i = 0; i < MaxColors; ++i)
    histogram[static_cast<size_t>(i)] = {0, i};
  TGIFImage* image = Image();
  if (!image)
    return;
  for (int f = 0; f < image->Images().GetCount(); ++f) {
    TGIFSubImage* frame = image->Images().GetImage(f);
    if (frame->GetActiveColorMap() == this)
      CountPixels(histogram, frame->Data(), frame->DataSize());
  }
}

void TGIFGlobalColorMap::MapImages(const std::array<int, MaxColors>& translation)
{
  TGIFImage* image = Image();
  if (!image)
    return;
  for (int f = 0; f < image->Images().GetCount(); ++f) {
    TGIFSubImage* frame = image->Images().GetImage(f);
    // The same test as in BuildHistogram: a frame drawn with its own table must keep its indices.
    if (frame->GetActiveColorMap() != this)
      continue;
    MapPixels(translation, frame->Data(), frame->DataSize());
    MapTransparentIndex(translation, frame);
  }
}

bool TGIFGlobalColorMap::Optimize()
{
  TGIFImage* image = Image();
  // Without frames every count would be 0, and DoOptimize would cut a table of two or more colours
  // to nothing.
  if (!image || image->Images().GetCount() == 0)
    return false;
  return DoOptimize();
}

void TGIFGlobalColorMap::Changed()
{
  if (TGIFImage* image = Image())
    image->SetPalette(nullptr);
}

// Local table

void TGIFLocalColorMap::Warning(TGIFSeverity severity, const QString& message) const
{
  if (OwnerFrame && OwnerFrame->Image())
    OwnerFrame->Image()->Warning(const_cast<TGIFLocalColorMap*>(this), severity, message);
}

void TGIFLocalColorMap::BuildHistogram(std::array<TUsageCount, MaxColors>& histogram)
{
  for (int i = 0; i < MaxColors; ++i)
    histogram[static_cast<size_t>(i)] = {0, i};
  if (OwnerFrame)
    CountPixels(histogram, OwnerFrame->Data(), OwnerFrame->DataSize());
}

// TColorMapOptimizer optimizes several local tables at once on different threads, so this must
// change nothing beyond the owning frame.
void TGIFLocalColorMap::MapImages(const std::array<int, MaxColors>& translation)
{
  if (!OwnerFrame)
    return;
  MapPixels(translation, OwnerFrame->Data(), OwnerFrame->DataSize());
  MapTransparentIndex(translation, OwnerFrame);
}

bool TGIFLocalColorMap::Optimize() { return DoOptimize(); }

void TGIFLocalColorMap::Changed()
{
  if (OwnerFrame)
    OwnerFrame->SetPalette(nullptr);
}
