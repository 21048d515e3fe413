/*
 * Finds chunks in a RIFF stream by walking their headers in order, without building an index. The
 * stream position is the only cursor: each descent starts from it and the next Descend or Read
 * goes on from where it stopped. DescendRiff takes the whole file as parent, and the chunk it
 * fills in then serves as the parent for Descend.
 */
#include "platform/RiffReader.h"

#include <cstring>

std::unique_ptr<RiffReader> RiffReader::Open(const QString& fileName)
{
  try {
    return std::make_unique<RiffReader>(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite));
  } catch (const EStreamError&) {
    return nullptr;
  }
}

RiffReader::RiffReader(std::unique_ptr<TStream> stream) : FStream(std::move(stream))
{
  // Measured once: Seek and Descend use this value as their limit, so later growth of the stream
  // goes unseen.
  FFileSize = FStream->Size();
  FStream->Seek(0, soFromBeginning);
}

namespace {
uint32_t Le32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

int RiffReader::Seek(int64_t offset)
{
  if (offset < 0 || offset > FFileSize)
    return MMIOERR_CANNOTSEEK;
  return FStream->Seek(offset, soFromBeginning) == offset ? 0 : MMIOERR_CANNOTSEEK;
}

int64_t RiffReader::Read(void* buffer, int64_t count)
{
  return count > 0 ? FStream->Read(buffer, count) : 0;
}

int RiffReader::DescendRiff(RiffChunk& chunk)
{
  if (const int error = Seek(0))
    return error;
  RiffChunk file;
  file.Size = static_cast<uint64_t>(FFileSize);
  return Descend(chunk, file, MakeFourCC('R', 'I', 'F', 'F'));
}

int RiffReader::Descend(RiffChunk& chunk, const RiffChunk& parent, uint32_t id)
{
  int64_t pos = FStream->Seek(0, soFromCurrent);
  // After data that ends at an odd offset, say 49, the next header is at 50.
  if (pos & 1)
    ++pos;
  // A parent that states more than the file holds ends with the file.
  const int64_t end = std::min(parent.End(), FFileSize);
  // Fewer than eight bytes left cannot hold a header, so that ends as not found, not as a read
  // error.
  while (pos + 8 <= end) {
    uint8_t header[12];
    if (Seek(pos) != 0 || Read(header, 8) != 8)
      return MMIOERR_CANNOTREAD;
    const uint32_t found = Le32(header);
    const uint64_t size = Le32(header + 4);
    const bool list = found == MakeFourCC('R', 'I', 'F', 'F') || found == MakeFourCC('L', 'I', 'S', 'T');
    if (found == id) {
      chunk.Id = found;
      chunk.Size = size;
      chunk.DataOffset = pos + 8;
      chunk.FormType = 0;
      // The form type is the first four bytes of the data: DataOffset and Size still include it,
      // while the position moves past it to the first inner chunk.
      if (list) {
        if (Read(header + 8, 4) != 4)
          return MMIOERR_CANNOTREAD;
        chunk.FormType = Le32(header + 8);
      }
      return 0;
    }
    // Sizes are 64-bit here, so a huge stated size cannot wrap around.
    pos += 8 + static_cast<int64_t>(size) + static_cast<int64_t>(size & 1);
  }
  return MMIOERR_CHUNKNOTFOUND;
}
