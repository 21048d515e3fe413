// Which colour-map index a frame's transparent colour has.
#include "output/UsedColorIndex.h"

#include "gif/GIFColorMap.h"
#include "gif/GIFSubImage.h"

#include <algorithm>

namespace {

bool PixelsUse(TGIFSubImage& frame, int index)
{
  // find gives the row's end when nothing matches, so any other result ends the scan at the first
  // pixel with this index.
  for (int y = 0; y < frame.Height(); ++y) {
    const uint8_t* row = frame.GetScanline(y);
    if (std::find(row, row + frame.Width(), static_cast<uint8_t>(index)) != row + frame.Width())
      return true;
  }
  return false;
}

} // namespace

int FindUsedColorIndex(TGIFSubImage* subImage, TColor colour)
{
  if (!subImage || !subImage->ColorMap() || subImage->Width() <= 0 || subImage->Height() <= 0)
    return -1;
  const TGIFColorMap& map = *subImage->ColorMap();
  // Equal entries can repeat: if 2 and 5 hold the colour and only 5 is drawn, 5 is returned.
  for (int i = 0; i < std::min(map.Count(), TGIFColorMap::MaxColors); ++i)
    if (map.GetColor(i) == colour && PixelsUse(*subImage, i))
      return i;
  return -1;
}
