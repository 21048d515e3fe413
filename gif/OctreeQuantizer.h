#pragma once

#include "gif/DIBAccess.h"

#include <array>
#include <cstdint>
#include <vector>

// One node of the colour tree. Nodes live in the quantizer's pool and link
// to each other by pool index (-1 = none).
struct TOctreeNode {
  bool IsLeafNode = false;
  uint64_t HitCount = 0; // 64 bits, so that no picture size can overflow the sums
  uint64_t RedTotal = 0, GreenTotal = 0, BlueTotal = 0;
  int32_t NextReducible = -1;
  std::array<int32_t, 8> Children{-1, -1, -1, -1, -1, -1, -1, -1};
};

// Octree colour quantizer: every pixel goes down the tree by the bits of its
// channels, most significant first; while there are more leaves than the
// limit, the inner node created last on the deepest level is folded into a
// leaf holding the sums of its children.
class TColorQuantizer {
public:
  // ColorLimit must lie in 1..256 (the colour table's size; raises
  // GIFException "Color table overflow" above it and "Color table is empty"
  // below) and LeafDepth in 0..8 ("Invalid Bits Per Pixel value").
  TColorQuantizer(int ColorLimit, int LeafDepth);

  // Adds every pixel of the reader's 24-bit bitmap, rows from the top.
  void AddPixels(TDIBReader& Reader);
  // Adds one colour, folding nodes until the leaves fit the limit again.
  void AddColor(uint8_t Red, uint8_t Green, uint8_t Blue);
  // Writes one (blue, green, red, 0) entry per leaf, depth first, children
  // in index order; each channel is the leaf's truncated average. Returns the
  // number of entries written; the rest of the table is left alone.
  int FillColorTable(std::array<TRGBQuad, 256>& Table) const;
  // A new palette of ColorLimit quantized colours from entry 0, or with
  // WindowsColors 256 entries: the 20 default colours at 0..9 and 246..255,
  // the quantized ones from entry 10. Entries no leaf fills are black.
  HPALETTE MakePalette(bool WindowsColors) const;

  int LeafTotal() const { return FLeafTotal; }
  int ColorLimit() const { return FColorLimit; }
  int LeafDepth() const { return FLeafDepth; }

private:
  int32_t NewNode(int Level);
  void FreeNode(int32_t Node);
  void FoldDeepestNode();
  void CollectLeaves(int32_t Node, std::array<TRGBQuad, 256>& Table, int& Count) const;

  std::vector<TOctreeNode> FNodes;
  std::vector<int32_t> FFreeNodes;
  int32_t FRootNode = -1;
  int FLeafTotal = 0;
  std::array<int32_t, 8> FReducibleLists{-1, -1, -1, -1, -1, -1, -1, -1};
  int FColorLimit;
  int FLeafDepth;
  // Recently met colours and their leaves, so that a colour already in the
  // tree skips the walk. A fold frees nodes: it starts a new generation, and
  // entries of older generations no longer count.
  struct TLeafCacheEntry {
    uint32_t Color = 0;
    uint64_t Generation = 0;
    int32_t Leaf = -1;
  };
  static constexpr int LeafCacheBits = 12;
  std::vector<TLeafCacheEntry> FLeafCache;
  uint64_t FGeneration = 1;
};

// A palette of the picture's colours: with WindowsColors, 256 entries with
// the 20 default colours at 0..9 and 246..255 and 236 quantized colours
// between; otherwise ColorLimit entries of quantized colours. Entries no leaf
// fills are black. Returns a new handle owned by the caller.
HPALETTE OctreePaletteFromReader(TDIBReader& Reader, int ColorLimit, int LeafDepth, bool WindowsColors);
// The same over a bitmap, which is converted to 24 bits per pixel first.
HPALETTE OctreePaletteFromBitmap(TBitmap& Bitmap, int ColorLimit, int LeafDepth, bool WindowsColors);
