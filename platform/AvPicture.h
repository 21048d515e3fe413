#pragma once

#include "platform/PaddedRows.h"

#include <cstddef>
#include <cstdint>

struct AVFrame;
struct SwsContext;

// A digest of a decoded picture: its size, kind and every byte of its
// planes (two pictures with the same digest are taken to be the same).
uint64_t AvPictureDigest(const AVFrame* frame);
// The same digest, taken while the picture's planes are copied into `into`
// (made for the picture's format and size, as av_frame_copy's target).
uint64_t AvPictureCopyDigest(const AVFrame* from, AVFrame* into);

// The decoder marked the picture as damaged (a missing reference, concealed
// errors): it is not shown.
bool AvPictureDamaged(const AVFrame* frame);

// Turns decoded pictures into 24-bit rows as players built on libav do by
// default (the command-line tool's conversion), keeping its scaler for the
// next picture of the same kind.
class AvRowConverter {
public:
  AvRowConverter() = default;
  AvRowConverter(const AvRowConverter&) = delete;
  AvRowConverter& operator=(const AvRowConverter&) = delete;
  ~AvRowConverter();

  // The picture into rows of width * 3 bytes, stride apart. libswscale
  // writes into a buffer of its own with the padding it needs and only the
  // picture's bytes are copied, so nothing past width * 3 of a row is
  // touched. False when the picture is not of that size or cannot be converted.
  bool Convert(const AVFrame* frame, uint8_t* rows, ptrdiff_t stride, int width, int height);

private:
  SwsContext* FScaler = nullptr;
  int FWidth = 0, FHeight = 0, FFormat = -1, FSpace = -1, FRange = -1;
  TPaddedRows FRows;
};
