// Feeds arbitrary bytes to the AVI reader as a file: the RIFF parse of the
// headers, the index or the walk through "movi", the stream records, and the
// decoders (uncompressed rows, RLE8 and the installed codecs) on a few
// frames, forward and back.
#include "fuzz/FileFuzz.h"
#include "fuzz/FuzzSupport.h"
#include "platform/AviFile.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString path = FuzzFile(data, size, "fuzz.avi");
  AviFile file;
  if (file.Open(path) != AviFile::Ok)
    return 0;
  (void)file.FileInfo();
  for (int i = 0; i < file.StreamCount(); ++i) {
    const AVISTREAMINFO info = file.StreamInfo(i);
    if (info.fccType != streamtypeVIDEO)
      continue;
    FuzzRun([&] {
      AviFrameSource source(file, i);
      TBitmap picture;
      for (int frame : {0, 2, 1, 0})
        source.Decode(frame, picture);
    });
  }
  return 0;
}
