#include "output/FindUsedColorIndex.h"

#include "frames/FrameModel.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFSubImage.h"

#include <array>

int FindUsedColorIndex(TGIFSubImage* subImage, TColor colour)
{
  if (!subImage || !subImage->ColorMap())
    return -1;
  const TGIFColorMap& map = *subImage->ColorMap();
  bool listed = false;
  for (int i = 0; i < map.Count() && i < 256 && !listed; ++i)
    listed = map.GetColor(i) == colour;
  if (!listed)
    return -1;
  // One pass over the pixels answers every entry at once; the first used
  // entry in map order is the same one a scan per entry finds.
  std::array<bool, 256> used{};
  const size_t size = static_cast<size_t>(subImage->Width()) * static_cast<size_t>(subImage->Height());
  if (const uint8_t* pixels = size ? subImage->Data() : nullptr)
    for (size_t p = 0; p < size; ++p)
      used[pixels[p]] = true;
  for (int i = 0; i < map.Count() && i < 256; ++i)
    if (used[static_cast<size_t>(i)] && map.GetColor(i) == colour)
      return i;
  return -1;
}

void MarkTransparentColor(TGIFGraphicControlExtension& control, TGIFSubImage& frame, const GIFOPTIONS& options)
{
  if (!options.GIFTransparent)
    return;
  const int index = FindUsedColorIndex(&frame, options.TransparentColor);
  if (index >= 0 && index <= 255) {
    control.SetTransparent(true);
    control.SetTransparentColorIndex(index);
  }
}
