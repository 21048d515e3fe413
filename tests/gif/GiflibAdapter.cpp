#include "tests/gif/GiflibAdapter.h"

#include <algorithm>
#include <cstring>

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
  if (gif && DGifSlurp(gif) != GIF_OK)
    slurpError = gif->Error;
}

int GiflibFile::Read(GifFileType* gif, GifByteType* buffer, int count)
{
  auto* file = static_cast<GiflibFile*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), file->FBytes->size() - file->FAt);
  std::memcpy(buffer, file->FBytes->data() + file->FAt, n);
  file->FAt += n;
  return static_cast<int>(n);
}

namespace {
int WriteMemory(GifFileType* gif, const GifByteType* buffer, int count)
{
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + count);
  return count;
}
} // namespace

GifFileType* OpenGiflibWriter(Bytes& out, int* error) { return EGifOpen(&out, WriteMemory, error); }
