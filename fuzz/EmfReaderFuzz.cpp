// Feeds arbitrary bytes, behind a EMF header, to the metafile reader and draws them.
#include "fuzz/FuzzSupport.h"
#include "fuzz/MetafileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzMetafile(data, size, MetafileKind::Emf);
  return 0;
}
