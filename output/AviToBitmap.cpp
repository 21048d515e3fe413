#include "output/AviToBitmap.h"

#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

#include <algorithm>
#include <exception>
#include <new>

// The opened video stream keeps the file's data alive after the file handle goes.
struct TAviToBitmap::VideoStream {
  std::shared_ptr<AviFile> File;
  AviFrameSource Source;
  TBitmap Picture;
  VideoStream(std::shared_ptr<AviFile> file, int index) : File(std::move(file)), Source(*File, index) {}
};

TAviToBitmap::TAviToBitmap() = default;

TAviToBitmap::~TAviToBitmap()
{
  CloseFile();
  FGetFrame = false;
  CloseVideoStream();
}

bool TAviToBitmap::Open(const QString& path)
{
  // A file whose index or data asks for more memory than there is cannot
  // be opened; it must not take the program with it.
  std::shared_ptr<AviFile> file;
  bool opened = false;
  try {
    file = std::make_shared<AviFile>();
    opened = file->Open(path) == AviFile::Ok;
  } catch (const std::bad_alloc&) {
    opened = false;
  }
  if (!opened) {
    ShowMessage(Txt("AviReaderCannotOpen"));
    return false;
  }
  FFile = std::move(file);
  return true;
}

bool TAviToBitmap::ReadFileInfo(AVIFILEINFO& info)
{
  if (!FFile) {
    ShowMessage(Txt("AviReaderNoFileInfo"));
    return false;
  }
  info = FFile->FileInfo();
  return true;
}

bool TAviToBitmap::GetStream(PAVISTREAM& stream, int index)
{
  if (!FFile || index < 0 || index >= FFile->StreamCount())
    return false;
  stream.Index = index;
  return true;
}

bool TAviToBitmap::ReadStreamInfo(PAVISTREAM stream, AVISTREAMINFO& info)
{
  if (!FFile || !stream || stream.Index >= FFile->StreamCount()) {
    ShowMessage(Txt("AviReaderNoStreamInfo"));
    return false;
  }
  info = FFile->StreamInfo(stream.Index);
  return true;
}

bool TAviToBitmap::ReadVideoFormat(PAVISTREAM stream, uint8_t (&format)[40])
{
  if (!FFile || !stream || stream.Index >= FFile->StreamCount())
    return false;
  const std::vector<uint8_t>& f = FFile->StreamAt(stream.Index).Format;
  if (f.size() > sizeof format)
    return false;
  std::memset(format, 0, sizeof format);
  std::copy(f.begin(), f.end(), format);
  return true;
}

void TAviToBitmap::ReleaseStream(PAVISTREAM& stream) { stream.Index = -1; }

bool TAviToBitmap::OpenVideoStream()
{
  int video = -1;
  if (FFile)
    for (int i = 0; i < FFile->StreamCount() && video < 0; ++i)
      if (FFile->StreamAt(i).Header.fccType == streamtypeVIDEO)
        video = i;
  bool noMemory = false;
  if (video >= 0) {
    try {
      FStream = std::make_unique<VideoStream>(FFile, video);
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  }
  CloseFile();
  if (noMemory) {
    ShowMessage(Txt("AviReaderNoMemory"));
    return false;
  }
  if (video < 0) {
    ShowMessage(Txt("AviReaderNoVideo"));
    return false;
  }
  return true;
}

void TAviToBitmap::CloseFile() { FFile.reset(); }

void TAviToBitmap::CloseVideoStream() { FStream.reset(); }

bool TAviToBitmap::GetFrame(int index, TBitmap* target)
{
  // Keeps the windows answering while an export decodes frame after frame.
  if (Application)
    Application->ProcessMessages();
  if (!FStream || !target || FGetFrame)
    return false;
  FGetFrame = true;
  struct Closer {
    bool& Open;
    ~Closer() { Open = false; }
  } closer{FGetFrame};
  VideoStream& s = *FStream;
  // A target of the picture's own size and format takes the picture as it
  // is made (a failed decode leaves it as it was); any other is drawn on.
  const bool direct = target->PixelFormat() == pf24bit && target->Width() == s.Source.Width() &&
                      target->Height() == s.Source.Height() && s.Source.Width() > 0;
  AviFrameSource::Result result;
  try {
    result = s.Source.Decode(index, direct ? *target : s.Picture);
  } catch (const std::exception&) {
    ShowMessage(Txt("AviReaderCannotLoadFrames"));
    return false;
  }
  switch (result) {
  case AviFrameSource::Ok: break;
  case AviFrameSource::NoFrame: return false;
  // Never another frame's picture in its place.
  case AviFrameSource::Failed: ShowMessage(Txt("AviReaderCannotLoadFrames")); return false;
  case AviFrameSource::Unsupported: ShowMessage(Txt("AviReaderUnsupportedDib")); return false;
  case AviFrameSource::NoMemory: ShowMessage(Txt("AviReaderNoMemory")); return false;
  }
  const int w = target->Width(), h = target->Height();
  if (!direct && w > 0 && h > 0)
    target->Canvas()->StretchDraw(TRect{0, 0, w, h}, &s.Picture);
  return true;
}
