/*
 * Lets tests read and write GIF data through giflib, as a second opinion on the library under
 * test. One reader opens a file or a byte vector and slurps it whole, keeping giflib's error
 * codes. Another walks the records one at a time and keeps the frames completed before any damage.
 * For data in memory giflib calls back with its UserData pointer, which leads to the source and
 * its read position.
 */
#include "tests/gif/GiflibAdapter.h"

#include <algorithm>
#include <cstring>
#include <utility>

// FBytes is set before the body because DGifOpen already reads the header through Read.
GiflibFile::GiflibFile(const Bytes& bytes) : FBytes(&bytes)
{
  gif = DGifOpen(this, &GiflibFile::Read, &openError);
  Slurp();
}

GiflibFile::GiflibFile(const QString& fileName)
{
  gif = DGifOpenFileName(fileName.toLocal8Bit().constData(), &openError);
  Slurp();
}

GiflibFile::~GiflibFile()
{
  int error = 0;
  if (gif)
    DGifCloseFile(gif, &error);
}

void GiflibFile::Slurp()
{
  // After a failed open gif is null and there is nothing to slurp; openError tells the reason.
  if (gif && DGifSlurp(gif) != GIF_OK)
    slurpError = gif->Error;
}

int GiflibFile::Read(GifFileType* gif, GifByteType* buffer, int count)
{
  auto* file = static_cast<GiflibFile*>(gif->UserData);
  // FAt never passes the size, so the subtraction cannot wrap. With 10 bytes, FAt 8 and count 5 it
  // hands over 2, then 0, which giflib takes as a failed read.
  const size_t n = std::min(static_cast<size_t>(count), file->FBytes->size() - file->FAt);
  std::memcpy(buffer, file->FBytes->data() + file->FAt, n);
  file->FAt += n;
  return static_cast<int>(n);
}

std::vector<Bytes> GiflibWholeFrames(const Bytes& bytes)
{
  std::vector<Bytes> frames;
  struct TSource {
    const Bytes& Data;
    size_t At = 0;
  } source{bytes};
  const auto read = [](GifFileType* gif, GifByteType* buffer, int count) {
    auto* from = static_cast<TSource*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(count), from->Data.size() - from->At);
    std::memcpy(buffer, from->Data.data() + from->At, n);
    from->At += n;
    return static_cast<int>(n);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  if (!gif)
    return frames;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  bool reading = true;
  while (reading && DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK)
        break;
      const int width = gif->Image.Width, height = gif->Image.Height;
      Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
      // Rows in the order the data holds them, as DGifSlurp takes them.
      std::vector<int> rows;
      if (gif->Image.Interlace) {
        // The four interlace passes: for height 10 the rows come as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
          for (int y = first; y < height; y += step)
            rows.push_back(y);
      } else {
        for (int y = 0; y < height; ++y)
          rows.push_back(y);
      }
      for (const int y : rows)
        if (DGifGetLine(gif, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width) != GIF_OK) {
          // Ends the outer loop as well and keeps the unfinished frame out of the result.
          reading = false;
          break;
        }
      if (reading)
        frames.push_back(std::move(pixels));
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      // The sub-blocks after the first, even an empty first one, as DGifSlurp reads them.
      reading = DGifGetExtension(gif, &code, &block) == GIF_OK;
      // A null block marks the end of the extension; after a failed call the && keeps giflib from
      // being called again.
      do
        reading = reading && DGifGetExtensionNext(gif, &block) == GIF_OK;
      while (reading && block);
    }
  }
  DGifCloseFile(gif, &error);
  return frames;
}

namespace {
int WriteMemory(GifFileType* gif, const GifByteType* buffer, int count)
{
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + count);
  // Giflib takes any other number as a write error.
  return count;
}
} // namespace

// Giflib keeps the address of out, so the vector must stay in place until the caller has closed
// the writer.
GifFileType* OpenGiflibWriter(Bytes& out, int* error) { return EGifOpen(&out, WriteMemory, error); }
