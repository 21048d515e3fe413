// Feeds arbitrary bytes to the AVI reader as a file: the RIFF parse of the
// headers and the stream records, libavformat's demuxer (its indexes or its
// walk through "movi"), the decode of the whole stream that checks every
// picture, and the decoders at the first and last frames and at places the
// input's own bytes pick, as the converter's commands reach them: forward,
// back and by jumps.
#include "fuzz/FileFuzz.h"
#include "fuzz/FuzzSupport.h"
#include "platform/AviFile.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"

#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString path = FuzzFile(data, size, "fuzz.avi");
  AviFile file;
  try {
    if (file.Open(path) != AviFile::Ok)
      return 0;
  } catch (const std::bad_alloc&) {
    return 0; // refused, as the converter refuses it
  }
  (void)file.FileInfo();
  for (int i = 0; i < file.StreamCount(); ++i)
    (void)file.StreamInfo(i);
  // The jumps: a few numbers from the input's last bytes.
  uint32_t seed = 2166136261u;
  for (size_t i = size > 16 ? size - 16 : 0; i < size; ++i)
    seed = (seed ^ data[i]) * 16777619u;
  FuzzRun([&] {
    AviFrameSource source(path);
    TBitmap picture;
    const int count = source.FrameCount();
    if (count <= 0)
      return;
    const int last = count - 1;
    int places[] = {0, last, last - 1, 1, 0, 0, 0, last};
    for (int k = 4; k < 7; ++k) {
      seed = seed * 1103515245u + 12345u;
      places[k] = static_cast<int>((seed >> 8) % static_cast<uint32_t>(count));
    }
    for (int frame : places)
      if (frame >= 0)
        source.Decode(frame, picture);
  });
  return 0;
}
