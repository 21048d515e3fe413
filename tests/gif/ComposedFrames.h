#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

// The frames of a file read by giflib as a viewer shows them: each drawn
// over the previous one, its transparent pixels letting the previous show
// through. One 0xRRGGBB value per pixel of the logical screen.
inline std::vector<std::vector<uint32_t>> ComposeGiflibFrames(const GifFileType& gif)
{
  std::vector<uint32_t> canvas(static_cast<size_t>(gif.SWidth) * static_cast<size_t>(gif.SHeight), 0);
  std::vector<std::vector<uint32_t>> frames;
  for (int i = 0; i < gif.ImageCount; ++i) {
    const SavedImage& image = gif.SavedImages[i];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif.SColorMap;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(const_cast<GifFileType*>(&gif), i, &control);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor || !map || index >= map->ColorCount)
          continue;
        const GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>((d.Top + y) * gif.SWidth + d.Left + x)] =
            (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      }
    frames.push_back(canvas);
  }
  return frames;
}
