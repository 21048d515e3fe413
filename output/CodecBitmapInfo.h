#pragma once

#include <cstdint>

// A device-independent bitmap's info header, as the codec choice is given it.
struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// The one format block the codec choice works on: the header, biClrUsed
// colour entries (the fixed palette a new bitmap of that depth gets), then
// room for the image. Frees any older block first; false when the memory
// cannot be had (the block is then null).
bool BuildCodecBitmapInfo(int bits, int width, int height);
// The block (null when there is none) and, when bitsOut is given, where its
// image area starts.
BITMAPINFO* GetCodecBitmapInfo(uint8_t** bitsOut = nullptr);
// The block's size in bytes (0 when there is none).
uint32_t CodecBitmapInfoSize();
void FreeCodecBitmapInfo();
