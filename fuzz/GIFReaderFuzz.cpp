// Feeds arbitrary bytes to the GIF reader, and writes back what it read.
#include "gif/GIFImage.h"
#include "platform/Streams.h"

#include <cstddef>
#include <cstdint>

// Frames of more than 32 MB are refused here (the reader then raises), so
// huge dimensions do not count as the fuzzer's out-of-memory findings.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=32"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  TMemoryStream stream;
  stream.Write(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  TGIFImage image;
  image.OnWarning = [](TObject*, TGIFSeverity, const QString&) {};
  try {
    image.LoadFromStream(stream);
  } catch (const GIFException&) {
  }
  try {
    TMemoryStream out;
    image.SaveToStream(out);
  } catch (const GIFException&) {
    // No frames, or a pixel outside its colour table.
  }
  return 0;
}
