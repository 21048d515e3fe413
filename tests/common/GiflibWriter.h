#pragma once

#include <gif_lib.h>

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Writes a GIF of one width x height picture with giflib, as another
// program would: a 256-entry global table, the picture's indices row by
// row, and a control block naming `transparent` as the transparent entry.
inline void WriteOneFrameGifWithGiflib(const QString& path, int width, int height, const GifColorType (&colours)[256],
                                       const std::vector<GifByteType>& indices, int transparent)
{
  int error = 0;
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
  EXPECT_NE(gif, nullptr);
  if (!gif)
    return;
  gif->SWidth = width;
  gif->SHeight = height;
  gif->SColorResolution = 8;
  gif->SBackGroundColor = 0;
  gif->SColorMap = GifMakeMapObject(256, colours);
  SavedImage* image = GifMakeSavedImage(gif, nullptr);
  image->ImageDesc = {0, 0, width, height, false, nullptr};
  image->RasterBits = static_cast<GifByteType*>(std::malloc(indices.size()));
  std::memcpy(image->RasterBits, indices.data(), indices.size());
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, transparent};
  EGifGCBToSavedExtension(&control, gif, 0);
  // Writing closes the file but leaves the picture and its colours to us.
  SavedImage* images = gif->SavedImages;
  ColorMapObject* map = gif->SColorMap;
  EXPECT_EQ(EGifSpew(gif), GIF_OK);
  GifFreeExtensions(&images[0].ExtensionBlockCount, &images[0].ExtensionBlocks);
  std::free(images[0].RasterBits);
  std::free(images);
  GifFreeMapObject(map);
}
