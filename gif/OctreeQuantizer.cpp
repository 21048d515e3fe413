/*
 * Reduces a picture's colours to a limited palette with an octree. AddPixels feeds each pixel to
 * AddColor, which walks or grows a path to a leaf and adds to its sums; when the leaves exceed the
 * limit, FoldDeepestNode merges children into their parent. FillColorTable then averages the
 * leaves, and MakePalette turns them into a handle. Nodes sit in one pool and are named by index;
 * folding returns slots to a free list for NewNode to reuse.
 */
#include "gif/OctreeQuantizer.h"

#include "gif/GIFTypes.h"

#include <algorithm>

TColorQuantizer::TColorQuantizer(int ColorLimit, int LeafDepth) : FColorLimit(ColorLimit), FLeafDepth(LeafDepth)
{
  // The leaves go into a 256-entry table and the levels into eight lists.
  if (ColorLimit > 256)
    throw GIFException(QStringLiteral("Color table overflow"));
  if (ColorLimit < 1)
    throw GIFException(QStringLiteral("Color table is empty"));
  if (LeafDepth < 0 || LeafDepth > 8)
    throw GIFException(QStringLiteral("Invalid Bits Per Pixel value"));
  // Every inner node has a leaf below it, so this many nodes never run out.
  FNodes.reserve(static_cast<size_t>(ColorLimit + 1) * static_cast<size_t>(LeafDepth + 1));
  // Generation 0 in a fresh entry never equals FGeneration, which starts at 1, so black does not
  // match an unused slot.
  FLeafCache.resize(size_t{1} << LeafCacheBits);
}

// Reuses a freed slot before growing the pool. Inner nodes go to the front of their level's list,
// so that FoldDeepestNode takes the newest first; leaves are counted instead.
int32_t TColorQuantizer::NewNode(int Level)
{
  int32_t index;
  if (!FFreeNodes.empty()) {
    index = FFreeNodes.back();
    FFreeNodes.pop_back();
    FNodes[index] = TOctreeNode{};
  } else {
    index = static_cast<int32_t>(FNodes.size());
    FNodes.emplace_back();
  }
  TOctreeNode& node = FNodes[index];
  node.IsLeafNode = Level == FLeafDepth;
  if (node.IsLeafNode) {
    ++FLeafTotal;
  } else {
    node.NextReducible = FReducibleLists[Level];
    FReducibleLists[Level] = index;
  }
  return index;
}

// Leaves FLeafTotal and the reducible lists as they are, so the caller must settle both; a fold
// frees only leaves, which are in no list.
void TColorQuantizer::FreeNode(int32_t Node)
{
  for (int32_t& child : FNodes[Node].Children) {
    if (child >= 0)
      FreeNode(child);
    child = -1;
  }
  FFreeNodes.push_back(Node);
}

void TColorQuantizer::AddColor(uint8_t Red, uint8_t Green, uint8_t Blue)
{
  const uint32_t color = (uint32_t{Red} << 16) | (uint32_t{Green} << 8) | Blue;
  // The product wraps at 32 bits and its top 12 bits pick one of 4096 slots; a new colour that
  // lands on a taken slot replaces it.
  TLeafCacheEntry& cached = FLeafCache[(color * 2654435761u) >> (32 - LeafCacheBits)];
  if (cached.Generation == FGeneration && cached.Color == color) {
    // A leaf that exists takes the colour without a new node, so no fold follows.
    TOctreeNode& leaf = FNodes[cached.Leaf];
    ++leaf.HitCount;
    leaf.RedTotal += Red;
    leaf.GreenTotal += Green;
    leaf.BlueTotal += Blue;
    return;
  }
  if (FRootNode < 0)
    FRootNode = NewNode(0);
  int32_t node = FRootNode;
  for (int level = 0; !FNodes[node].IsLeafNode; ++level) {
    const int shift = 7 - level;
    // One bit per channel picks the child: (200, 100, 50) goes to 4 at level 0 (bits 1, 0, 0) and
    // to 6 at level 1 (bits 1, 1, 0).
    const int child = (((Red >> shift) & 1) << 2) | (((Green >> shift) & 1) << 1) | ((Blue >> shift) & 1);
    int32_t next = FNodes[node].Children[child];
    if (next < 0) {
      next = NewNode(level + 1);
      FNodes[node].Children[child] = next;
    }
    node = next;
  }
  TOctreeNode& leaf = FNodes[node];
  ++leaf.HitCount;
  leaf.RedTotal += Red;
  leaf.GreenTotal += Green;
  leaf.BlueTotal += Blue;
  // Stored before folding: a fold raises FGeneration, and the entry goes stale with it, as its
  // leaf may be one of those freed.
  cached = {color, FGeneration, node};
  // A loop, since folding a node with one child leaves the leaf count unchanged.
  while (FLeafTotal > FColorLimit)
    FoldDeepestNode();
}

void TColorQuantizer::AddPixels(TDIBReader& Reader)
{
  const int width = Reader.TargetBitmap().Width();
  const int height = Reader.TargetBitmap().Height();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = Reader.RowPointer(y);
    for (int x = 0; x < width; ++x, row += 3)
      AddColor(row[2], row[1], row[0]);
  }
}

void TColorQuantizer::FoldDeepestNode()
{
  // No inner node lies below the level found, so its children are all leaves and their sums hold
  // everything beneath.
  int level = FLeafDepth - 1;
  while (level > 0 && FReducibleLists[level] < 0)
    --level;
  if (level < 0 || FReducibleLists[level] < 0)
    return; // only a tree of one leaf is left; cannot happen with a limit of 1 or more
  const int32_t index = FReducibleLists[level];
  ++FGeneration;
  TOctreeNode& node = FNodes[index];
  FReducibleLists[level] = node.NextReducible;
  node.NextReducible = -1;
  uint64_t red = 0, green = 0, blue = 0;
  int children = 0;
  for (int32_t& child : node.Children) {
    if (child < 0)
      continue;
    const TOctreeNode& c = FNodes[child];
    node.HitCount += c.HitCount;
    red += c.RedTotal;
    green += c.GreenTotal;
    blue += c.BlueTotal;
    ++children;
    FreeNode(child);
    child = -1;
  }
  node.RedTotal = red;
  node.GreenTotal = green;
  node.BlueTotal = blue;
  node.IsLeafNode = true;
  // Three merged leaves become one: the total falls by 2.
  FLeafTotal -= children - 1;
}

void TColorQuantizer::CollectLeaves(int32_t Node, std::array<TRGBQuad, 256>& Table, int& Count) const
{
  const TOctreeNode& node = FNodes[Node];
  if (node.IsLeafNode) {
    if (Count >= 256)
      return;
    const uint64_t hits = node.HitCount;
    auto average = [hits](uint64_t total) { return static_cast<uint8_t>(hits ? total / hits : 0); };
    Table[Count++] = {average(node.BlueTotal), average(node.GreenTotal), average(node.RedTotal), 0};
    return;
  }
  for (int32_t child : node.Children)
    if (child >= 0)
      CollectLeaves(child, Table, Count);
}

int TColorQuantizer::FillColorTable(std::array<TRGBQuad, 256>& Table) const
{
  int count = 0;
  if (FRootNode >= 0)
    CollectLeaves(FRootNode, Table, count);
  return count;
}

HPALETTE TColorQuantizer::MakePalette(bool WindowsColors) const
{
  std::array<TRGBQuad, 256> table{};
  FillColorTable(table);
  std::vector<PALETTEENTRY> entries(static_cast<size_t>(WindowsColors ? 256 : FColorLimit));
  int start = 0;
  if (WindowsColors) {
    GetPaletteEntries(DefaultPalette(), 0, 10, entries.data());
    GetPaletteEntries(DefaultPalette(), 10, 10, entries.data() + 246);
    start = 10;
  }
  // Windows colours leave room for 236, between the ten at each end; a larger limit is cut.
  const int count = std::min(FColorLimit, WindowsColors ? 236 : FColorLimit);
  for (int i = 0; i < count; ++i)
    entries[start + i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return CreatePalette(entries.data(), static_cast<int>(entries.size()));
}

HPALETTE OctreePaletteFromReader(TDIBReader& Reader, int ColorLimit, int LeafDepth, bool WindowsColors)
{
  TColorQuantizer quantizer(WindowsColors ? 236 : ColorLimit, LeafDepth);
  quantizer.AddPixels(Reader);
  return quantizer.MakePalette(WindowsColors);
}

HPALETTE OctreePaletteFromBitmap(TBitmap& Bitmap, int ColorLimit, int LeafDepth, bool WindowsColors)
{
  TDIBReader reader(Bitmap, pf24bit);
  return OctreePaletteFromReader(reader, ColorLimit, LeafDepth, WindowsColors);
}
