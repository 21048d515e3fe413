#pragma once

#include "output/CodecBitmapInfo.h"
#include "platform/RiffReader.h"

#include <QString>

#include <cstdint>

class QWidget;

// What the codec list offers to set besides the codec.
constexpr unsigned ICMF_CHOOSE_KEYFRAME = 0x0001;
constexpr unsigned ICMF_CHOOSE_DATARATE = 0x0002;
constexpr uint32_t ICMF_COMPVARS_VALID = 0x0001;
// The list's entry for frames written without compression.
constexpr uint32_t kUncompressedHandler = MakeFourCC('D', 'I', 'B', ' ');

// The codec list's answer: the codec, its key-frame interval (0: none), its
// data rate in KB/s (0: none) and its quality (0..10000).
struct COMPVARS {
  uint32_t cbSize = 0;
  uint32_t dwFlags = 0;
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  int lKey = 0;
  int lDataRate = 0;
  int lQ = 0;
  // The encoder behind the choice, for ICGetInfo.
  QString Description;
  QString Driver;
};

// What ICGetInfo tells about the chosen codec.
struct ICINFO {
  uint32_t dwSize = 0;
  uint32_t fccHandler = 0;
  QString szDescription;
  QString szDriver;
};

// Our codec list: "without compression" first, then the encoders of this
// machine that can write a file at the format's size and depth (and the
// frame time), with key frames, quality and data rate. False when the user
// cancels or there is no format.
bool ICCompressorChoose(QWidget* owner, unsigned flags, const BITMAPINFO* format, COMPVARS& cv, const QString& title,
                        int periodMs);
// False when the choice has no encoder behind it.
bool ICGetInfo(const COMPVARS& cv, ICINFO& info);
void ICCompressorFree(COMPVARS& cv);
