#include "gif/GIFHeader.h"

#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFSettings.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>

TGIFHeader::TGIFHeader(TGIFImage* image) : TGIFItem(image), GlobalMap(std::make_unique<TGIFGlobalColorMap>(this))
{
  Clear();
}

TGIFHeader::~TGIFHeader() = default;

void TGIFHeader::Clear()
{
  GlobalMap->Clear();
  ScreenRecord = TLogicalScreenRec();
}

void TGIFHeader::Assign(const TPersistent* source)
{
  if (const auto* header = dynamic_cast<const TGIFHeader*>(source)) {
    if (header == this)
      return;
    GlobalMap->Assign(header->GlobalMap.get());
    ScreenRecord = header->ScreenRecord;
    return;
  }
  if (const auto* map = dynamic_cast<const TGIFColorMap*>(source)) {
    Clear();
    GlobalMap->Assign(map);
    return;
  }
  TGIFItem::Assign(source);
}

TGIFVersion TGIFHeader::GetVersion() const
{
  return GlobalMap->GetOptimized() || ScreenRecord.AspectRatio != 0 ? gv89a : gv87a;
}

TColor TGIFHeader::GetBackgroundColor() const { return GlobalMap->GetColor(ScreenRecord.BackgroundColorIndex); }

void TGIFHeader::SetBackgroundColor(TColor color) { SetBackgroundColorIndex(GlobalMap->AddUnique(color)); }

void TGIFHeader::SetBackgroundColorIndex(int index)
{
  if (GlobalMap->GetCount() > 0 && (index < 0 || index >= GlobalMap->GetCount())) {
    Warning(gsWarning, GIFMessages::sBadColorIndex);
    index = 0;
  }
  ScreenRecord.BackgroundColorIndex = static_cast<uint8_t>(index);
}

void TGIFHeader::Prepare()
{
  uint8_t packed = 0;
  const bool hasTable = GlobalMap->GetCount() > 0;
  if (hasTable) {
    packed |= 0x80;
    if (GlobalMap->GetOptimized())
      packed |= 0x08;
  }
  const int resolution = OwnerImage ? OwnerImage->GetColorResolution() : GetColorResolution();
  packed |= static_cast<uint8_t>((resolution & 0x07) << 4);
  // The size field describes the table that follows; with no table it
  // announces the largest table of the frames.
  // A table too short for the indices the frames hold is written padded
  // with black up to what they need (damaged files hold such indices).
  const int bits = hasTable ? std::max(GlobalMap->GetBitsPerPixel(), OwnerImage ? OwnerImage->GlobalIndexBits() : 0)
                            : (OwnerImage ? OwnerImage->GetBitsPerPixel() : 0);
  packed |= static_cast<uint8_t>((bits - 1) & 0x07);
  ScreenRecord.PackedFields = packed;
}

void TGIFHeader::SaveToStream(TStream& stream)
{
  const TGIFVersion version = OwnerImage ? OwnerImage->GetVersion() : gvUnknown;
  // Only an image without frames has no version: say so, not which
  // version is missing.
  if (version == gvUnknown)
    RaiseGIFError(GIFMessages::sNoFrames);
  uint8_t bytes[6 + LogicalScreenRecSize] = {'G', 'I', 'F'};
  std::copy_n(GIFVersions[version].Text, 3, bytes + 3);
  Prepare();
  PackScreenRec(ScreenRecord, bytes + 6);
  WriteExact(stream, bytes, sizeof(bytes));
  if (ScreenRecord.PackedFields & 0x80)
    GlobalMap->SaveToStream(stream, (ScreenRecord.PackedFields & 0x07) + 1);
}

void TGIFHeader::LoadFromStream(TStream& stream)
{
  const int64_t start = stream.Position();
  uint8_t signature[6] = {};
  const auto upper = [](uint8_t c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; };
  // Whether the bytes read, as many of the three as there are, begin "GIF".
  const auto beginsGIF = [&signature, &upper](int64_t got) {
    for (int64_t i = 0; i < std::min<int64_t>(got, 3); ++i)
      if (upper(signature[i]) != "GIF"[i])
        return false;
    return true;
  };
  int64_t got = stream.Read(signature, 6);
  if (!beginsGIF(got)) {
    // Some containers store a 4-byte length before the GIF.
    stream.SetPosition(start + 4);
    got = stream.Read(signature, 6);
    // A file too short to hold a signature there, when what it has does not
    // begin one either, is no GIF: it is not a GIF cut short.
    if (got < 3 || !beginsGIF(got))
      RaiseGIFError(GIFMessages::sBadSignature);
  }
  if (got < 6)
    RaiseDataEnded();
  uint8_t screen[LogicalScreenRecSize];
  ReadExact(stream, screen, LogicalScreenRecSize);
  const TLogicalScreenRec declared = UnpackScreenRec(screen);
  CheckGIFPictureSize(declared.ScreenWidth, declared.ScreenHeight);
  ScreenRecord = declared;
  if (ScreenRecord.PackedFields & 0x80)
    GlobalMap->LoadFromStream(stream, 2 << (ScreenRecord.PackedFields & 0x07));
  else
    GlobalMap->Clear();
}

void TGIFTrailer::SaveToStream(TStream& stream) { PutStreamByte(stream, 0x3B); }

void TGIFTrailer::LoadFromStream(TStream& stream)
{
  uint8_t b = 0;
  if (TryReadByte(stream, b) && b != 0x3B)
    Warning(gsWarning, GIFMessages::sBadTrailer);
}
