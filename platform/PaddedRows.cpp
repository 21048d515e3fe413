/*
 * Keeps one FFmpeg-allocated buffer of padded picture rows, replaced only when a larger one is
 * needed.
 */
#include "platform/PaddedRows.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

TPaddedRows::~TPaddedRows() { av_free(FData); }

bool TPaddedRows::Reserve(size_t rowBytes, int height)
{
  // Rounds up to 64, then adds 64 spare: 100 bytes give 192, and so do 128.
  FStride = (rowBytes + 63) / 64 * 64 + 64;
  const size_t need = FStride * static_cast<size_t>(height) + AV_INPUT_BUFFER_PADDING_SIZE;
  if (FSize >= need)
    return true;
  av_free(FData);
  FData = static_cast<uint8_t*>(av_mallocz(need));
  FSize = FData ? need : 0;
  return FData != nullptr;
}
