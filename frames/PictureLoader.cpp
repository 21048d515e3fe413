#include "frames/PictureLoader.h"

#include "frames/FrameSource.h"
#include "frames/PictureDecode.h"
#include "platform/CodecLimits.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

namespace {

const char* MessageKey(TPictureKind kind)
{
  switch (kind) {
  case TPictureKind::Bmp: return "PictureNotBmp";
  case TPictureKind::Metafile: return "PictureNotMetafile";
  case TPictureKind::Jpeg: return "PictureNotJpeg";
  case TPictureKind::Png: return "PictureNotPng";
  default: return "PictureNotIco";
  }
}

// Runs a decode, showing the error box for a picture that does not decode:
// false after it.
template <class Decode>
bool DecodedOrBoxShown(const QString& path, Decode decode)
{
  try {
    decode();
  } catch (const EPictureTooLarge&) {
    ShowPictureError(path, true);
    return false;
  } catch (const EInvalidGraphic&) {
    ShowPictureError(path, false);
    return false;
  }
  return true;
}

} // namespace

void DecodePictureFile(const QString& path, TBitmap& bitmap) { DecodePicture(PictureKindOf(path), path, bitmap); }

void ShowPictureError(const QString& path, bool tooLarge)
{
  // Refused for its size, not for its content: saying "not a PNG" would mislead.
  Application->MessageBox(Txt(tooLarge ? "PictureTooLarge" : MessageKey(PictureKindOf(path))),
                          Txt("PictureErrorCaption"), MB_OK | MB_ICONERROR);
}

bool LoadPictureFile(const QString& path, TBitmap& bitmap)
{
  return DecodedOrBoxShown(path, [&] { DecodePictureFile(path, bitmap); });
}

std::unique_ptr<TFrameSource> DecodeFrameSource(const QString& path)
{
  const TPictureKind kind = PictureKindOf(path);
  auto picture = std::make_unique<TBitmap>();
  if (kind == TPictureKind::Jpeg || kind == TPictureKind::Png) {
    // The file's own bytes are several times smaller than its pixels and
    // decode to exactly them again.
    TMemoryStream data;
    data.LoadFromFile(path);
    DecodePictureBytes(kind, data.Bytes(), *picture);
    picture->SetPixelFormat(pf24bit);
    return std::make_unique<TFrameSource>(kind, std::vector<uint8_t>(data.Bytes()), std::move(picture));
  }
  DecodePicture(kind, path, *picture);
  if (kind == TPictureKind::Other)
    return nullptr;
  picture->SetPixelFormat(pf24bit);
  return std::make_unique<TFrameSource>(std::move(picture));
}

bool LoadFrameSource(const QString& path, std::unique_ptr<TFrameSource>& source)
{
  source.reset();
  return DecodedOrBoxShown(path, [&] { source = DecodeFrameSource(path); });
}
