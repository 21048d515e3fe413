/*
 * Exercises the colour table of a GIF frame or of the whole image: growth, index checks, lookup,
 * conversion, copying and reordering by use. A table is filled through Add or an import, and its
 * sort flag, set by optimizing, changes how IndexOf searches and travels with Assign. Optimizing
 * counts the pixels that refer to each entry, so a frame needs its bounds and pixel data before
 * the call. It then rewrites table, pixels and transparent index together, so the picture looks
 * the same.
 */
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "tests/gif/GIFTestSupport.h"
#include "tests/common/GraphicTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GIFColorMap, GrowsInStepsUpTo256)
{
  TGIFImage image;
  TGIFSubImage frame(&image);
  TGIFColorMap& map = *frame.ColorMap();
  // A request is rounded up to a step (17 gives 32) and capped at 256, the most a one-byte pixel
  // can index.
  map.SetCapacity(17);
  EXPECT_EQ(map.Capacity(), 32);
  map.SetCapacity(300);
  EXPECT_EQ(map.Capacity(), 256);
  for (int i = 0; i < 256; ++i)
    map.Add(RGB(i, 0, 0));
  EXPECT_EQ(MessageOf<GIFException>([&] { map.Add(clWhite); }), GIFMessages::sTooManyColors);
  EXPECT_EQ(map.GetCount(), 256);

  TGIFLocalColorMap fresh(nullptr);
  fresh.Add(clRed);
  EXPECT_EQ(fresh.Capacity(), 16);
}

TEST(GIFColorMap, IndexChecks)
{
  TGIFImage image;
  WarningLog log(image);
  TGIFSubImage frame(&image);
  TGIFColorMap& map = *frame.ColorMap();
  // Reading from an empty table warns about the index first and then throws, as there is no colour
  // to fall back on.
  EXPECT_EQ(MessageOf<GIFException>([&] { map.GetColor(0); }), GIFMessages::sEmptyColorMap);
  EXPECT_EQ(log.messages, QStringList{GIFMessages::sBadColorIndex});
  map.Add(RGB(1, 2, 3));
  map.Add(RGB(4, 5, 6));
  map.Add(RGB(7, 8, 9));
  log.messages.clear();
  // With three colours, reading index 5 only warns and yields colour 0; writing or deleting out of
  // range throws instead.
  EXPECT_EQ(map.GetColor(5), RGB(1, 2, 3));
  EXPECT_EQ(log.messages, QStringList{GIFMessages::sBadColorIndex});
  EXPECT_EQ(MessageOf<GIFException>([&] { map.SetColor(3, clRed); }), GIFMessages::sBadColorIndex);
  EXPECT_EQ(MessageOf<GIFException>([&] { map.Delete(-1); }), GIFMessages::sBadColorIndex);
  map.Delete(0);
  EXPECT_EQ(map.GetColor(0), RGB(4, 5, 6));
  EXPECT_EQ(map.GetCount(), 2);
}

TEST(GIFColorMap, IndexOfSearchesByTheSortFlag)
{
  TGIFImage image;
  TGIFSubImage frame(&image);
  TGIFColorMap& map = *frame.ColorMap();
  map.Add(clRed);
  map.Add(clBlue);
  map.Add(clRed);
  // Red sits at 0 and 2; while the table is unsorted the last match is returned.
  EXPECT_EQ(map.IndexOf(clRed), 2);
  EXPECT_EQ(map.AddUnique(clBlue), 1);
  EXPECT_EQ(map.IndexOf(clLime), -1);

  // Sorting by use sets the flag; then the first occurrence wins.
  TGIFSubImage user(&image);
  user.ColorMap()->Assign(&map);
  // The first argument picks the field: 3 is the width, 4 the height. This makes a 3 by 1 frame,
  // whose pixels become 0, 0, 2.
  user.SetBounds(3, 3);
  user.SetBounds(4, 1);
  user.Data()[2] = 2; // red (0) twice, red (2) once
  ASSERT_TRUE(user.ColorMap()->DoOptimize());
  EXPECT_TRUE(user.ColorMap()->GetOptimized());
  EXPECT_EQ(user.ColorMap()->IndexOf(clRed), 0);
}

TEST(GIFColorMap, ConversionsAndImports)
{
  const TGIFColor rgb = TGIFColorMap::Color2RGB(0x00336699);
  EXPECT_EQ(rgb, (TGIFColor{0x99, 0x66, 0x33}));
  EXPECT_EQ(TGIFColorMap::RGB2Color(rgb), 0x00336699);

  TGIFLocalColorMap map(nullptr);
  // A quad stores blue first, so {1, 2, 3} turns into red 3, green 2, blue 1.
  const TRGBQuad quads[4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}};
  map.ImportColorTable(quads, 4);
  ASSERT_EQ(map.GetCount(), 4);
  EXPECT_EQ(map.Data()[0], (TGIFColor{3, 2, 1}));
  const HPALETTE palette = map.ExportPalette();
  ASSERT_EQ(GetPaletteSize(palette), 4);
  PALETTEENTRY entry;
  GetPaletteEntries(palette, 3, 1, &entry);
  EXPECT_EQ(entry, (PALETTEENTRY{12, 11, 10, PC_NOCOLLAPSE}));

  TGIFLocalColorMap back(nullptr);
  back.ImportPalette(palette);
  // The caller owns the exported handle. Deleting it before the checks shows that the import took
  // its own copy of the colours.
  DeleteObject(palette);
  EXPECT_EQ(back.GetCount(), 4);
  EXPECT_EQ(back.Data()[3], (TGIFColor{12, 11, 10}));
  TGIFLocalColorMap empty(nullptr);
  EXPECT_EQ(empty.ExportPalette(), nullptr);
}

TEST(GIFColorMap, AssignCopiesAndDropsTheFramePalette)
{
  TGIFImage image;
  TGIFSubImage* frame = AddFrame(image, 1, 1, 2, {});
  // Asking for the palette now makes one exist for the 2-colour table, so a stale one would fail
  // the size check after Assign.
  ASSERT_NE(frame->GetPalette(), nullptr);

  TGIFLocalColorMap source(nullptr);
  for (int i = 0; i < 5; ++i)
    source.Add(RGB(i, i, i));
  TGIFSubImage holder(&image);
  holder.ColorMap()->Assign(&source);
  holder.SetBounds(3, 5);
  holder.SetBounds(4, 1);
  // Each of the five indices is used once, so optimizing drops none of them.
  for (int i = 0; i < 5; ++i)
    holder.Data()[i] = static_cast<uint8_t>(4 - i);
  holder.ColorMap()->DoOptimize(); // sorted now
  ASSERT_TRUE(holder.ColorMap()->GetOptimized());

  frame->ColorMap()->Assign(holder.ColorMap());
  EXPECT_EQ(frame->ColorMap()->GetCount(), 5);
  EXPECT_TRUE(frame->ColorMap()->GetOptimized());
  // The frame's palette was rebuilt from the new table.
  EXPECT_EQ(GetPaletteSize(frame->GetPalette()), 5);
  EXPECT_THROW(frame->ColorMap()->Assign(&image), EConvertError);
}

TEST(GIFColorMap, OptimizeSortsByUseAndDropsUnused)
{
  TGIFImage image;
  // Colour 0 unused, 1 used twice, 2 once, 3 three times; index 1 transparent.
  TGIFSubImage* frame = AddFrame(image, 6, 1, 4, {3, 1, 2, 3, 1, 3});
  auto gce = std::make_unique<TGIFGraphicControlExtension>(frame);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(1);
  frame->Extensions().Add(std::move(gce));
  const std::vector<TGIFColor> before(frame->ColorMap()->Data(), frame->ColorMap()->Data() + 4);

  // The use counts 0, 2, 1, 3 give the order 3, 1, 2: old index 3 becomes 0, while 1 and 2 keep
  // their places, and so does the transparent index.
  ASSERT_TRUE(frame->ColorMap()->Optimize());
  ASSERT_EQ(frame->ColorMap()->GetCount(), 3);
  EXPECT_EQ(frame->ColorMap()->Data()[0], before[3]);
  EXPECT_EQ(frame->ColorMap()->Data()[1], before[1]);
  EXPECT_EQ(frame->ColorMap()->Data()[2], before[2]);
  EXPECT_EQ(FramePixels(*frame), (Bytes{0, 1, 2, 0, 1, 0}));
  EXPECT_EQ(frame->GraphicControlExtension()->GetTransparentColorIndex(), 1);

  // Already in order of use: only the sort flag changes.
  const Bytes pixels = FramePixels(*frame);
  ASSERT_TRUE(frame->ColorMap()->Optimize());
  EXPECT_EQ(FramePixels(*frame), pixels);
  EXPECT_EQ(frame->ColorMap()->GetCount(), 3);

  TGIFLocalColorMap single(nullptr);
  single.Add(clRed);
  EXPECT_FALSE(single.DoOptimize());
}

TEST(GIFColorMap, GlobalOptimizeCountsFramesWithoutLocalTables)
{
  TGIFImage image;
  for (int i = 0; i < 3; ++i)
    image.GetColorMap()->Add(RGB(10 * i, 0, 0));
  EXPECT_FALSE(image.GetColorMap()->Optimize()); // no frames
  // A colour count of 0 leaves the frame without a local table, so its pixels index the global
  // one.
  AddFrame(image, 2, 1, 0, {2, 2});
  AddFrame(image, 2, 1, 0, {1, 2});
  TGIFSubImage* own = AddFrame(image, 2, 1, 2, {0, 0}); // its own table: not counted
  // Index 2 is used three times and index 1 once, so they become 0 and 1. Had the third frame
  // counted, colour 0 would have stayed and its pixels would have been renumbered.
  ASSERT_TRUE(image.GetColorMap()->Optimize());
  EXPECT_EQ(image.GetColorMap()->GetCount(), 2);
  EXPECT_EQ(FramePixels(*image.Images()[0]), (Bytes{0, 0}));
  EXPECT_EQ(FramePixels(*image.Images()[1]), (Bytes{1, 0}));
  EXPECT_EQ(FramePixels(*own), (Bytes{0, 0}));
}

} // namespace
