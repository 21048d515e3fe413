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

// The opened video stream keeps its frames after the file handle goes.
struct TAviToBitmap::VideoStream {
  std::shared_ptr<AviFrameSource> Source;
  TBitmap Picture;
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
  std::shared_ptr<AviFrameSource> source;
  int video = -1;
  bool opened = false;
  try {
    file = std::make_shared<AviFile>();
    opened = file->Open(path) == AviFile::Ok;
    for (int i = 0; opened && i < file->StreamCount() && video < 0; ++i)
      if (file->StreamAt(i).Header.fccType == streamtypeVIDEO)
        video = i;
    // Only described so far: the check of the frames starts with the video
    // stream's opening, when frames are to be read.
    if (video >= 0) {
      FCounting = std::make_unique<AviCounting>();
      source = std::make_shared<AviFrameSource>(path, FCounting.get(), FWaiting);
      FCounting.reset();
    }
  } catch (const std::bad_alloc&) {
    FCounting.reset();
    opened = false;
  }
  // Given up by the caller's wait (a close, another file): nothing to say.
  if (source && source->OpenAbandoned())
    return false;
  if (!opened) {
    ShowMessage(Txt("AviReaderCannotOpen"));
    return false;
  }
  FFile = std::move(file);
  FSource = std::move(source);
  FVideo = video;
  return true;
}

bool TAviToBitmap::ReadFileInfo(AVIFILEINFO& info)
{
  if (!FFile) {
    ShowMessage(Txt("AviReaderNoFileInfo"));
    return false;
  }
  info = FFile->FileInfo();
  // The frames the video stream has, as its reader counts them.
  if (FSource)
    info.dwLength = static_cast<uint32_t>(FSource->FrameCount());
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
  if (FSource && stream.Index == FVideo)
    info.dwLength = static_cast<uint32_t>(FSource->FrameCount());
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
  const bool video = FFile && FSource;
  bool noMemory = false;
  if (video) {
    try {
      FStream = std::make_unique<VideoStream>();
      FStream->Source = FSource;
      // Frames are to be read: their check starts now and runs beside the window.
      FSource->StartWalk();
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  }
  CloseFile();
  if (noMemory) {
    ShowMessage(Txt("AviReaderNoMemory"));
    return false;
  }
  if (!video) {
    ShowMessage(Txt("AviReaderNoVideo"));
    return false;
  }
  return true;
}

void TAviToBitmap::CloseFile() { FFile.reset(); }

void TAviToBitmap::CloseVideoStream() { FStream.reset(); }

int64_t TAviToBitmap::Checked() const { return FSource ? FSource->Settled() : 0; }
int64_t TAviToBitmap::CheckProgress() const { return FSource ? FSource->WalkProgress() : 0; }
int TAviToBitmap::DecodeProgress() const
{
  if (FCounting)
    return FCounting->Percent.load(std::memory_order_relaxed);
  return FSource ? FSource->DecodeProgress() : -1;
}
int TAviToBitmap::FrameCount() const { return FSource ? FSource->FrameCount() : 0; }
bool TAviToBitmap::CheckDone() const { return !FStream || FStream->Source->WalkDone(); }

bool TAviToBitmap::GetFrame(int index, TBitmap* target)
{
  // Keeps the windows answering while an export decodes frame after frame.
  if (Application)
    Application->ProcessMessages();
  FFrameAloneFailed = false;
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
  AviFrameSource& source = *s.Source;
  const bool direct = target->PixelFormat() == pf24bit && target->Width() == source.Width() &&
                      target->Height() == source.Height() && source.Width() > 0;
  AviFrameSource::Result result;
  try {
    result = source.Decode(index, direct ? *target : s.Picture, FWaiting);
  } catch (const std::exception&) {
    ShowMessage(Txt("AviReaderCannotLoadFrames"));
    return false;
  }
  FFrameAloneFailed = result == AviFrameSource::Failed;
  switch (result) {
  case AviFrameSource::Ok: break;
  case AviFrameSource::NoFrame:
  case AviFrameSource::Abandoned: return false;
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
