#include "frames/FrameSource.h"

#include "platform/Exceptions.h"

#include <zstd.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <new>

namespace {

// zstd's fastest level: photo pixels pack to about half, screen shots and
// GIF frames to a few per cent, at several hundred MB a second each way.
constexpr int kPackLevel = 1;

std::vector<uint8_t> Pack(const TBitmap& picture)
{
  const uint8_t* bits = picture.Bits();
  const size_t size = static_cast<size_t>(picture.BytesPerLine()) * static_cast<size_t>(picture.Height());
  std::vector<uint8_t> packed(ZSTD_compressBound(size));
  const size_t written = ZSTD_compress(packed.data(), packed.size(), bits, size, kPackLevel);
  if (ZSTD_isError(written))
    throw std::bad_alloc(); // zstd fails only when it cannot get memory
  packed.resize(written);
  packed.shrink_to_fit();
  return packed;
}

} // namespace

struct TFrameSource::TData {
  TPictureKind Kind = TPictureKind::Other; // Other: packed pixels
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Bytes;
  // The decoded picture while anyone (the cache included) holds it; guarded
  // by the cache's lock.
  mutable std::weak_ptr<const TBitmap> Decoded;

  std::shared_ptr<const TBitmap> Decode() const
  {
    auto picture = std::make_shared<TBitmap>();
    if (Kind == TPictureKind::Other) {
      picture->SetPixelFormat(pf24bit);
      picture->SetSize(Width, Height);
      const size_t size = static_cast<size_t>(picture->BytesPerLine()) * static_cast<size_t>(Height);
      const size_t got = ZSTD_decompress(picture->Bits(), size, Bytes.data(), Bytes.size());
      if (ZSTD_isError(got) || got != size)
        throw EInvalidGraphic(QStringLiteral("A frame's stored picture is damaged"));
    } else {
      DecodePictureBytes(Kind, Bytes, *picture);
      picture->SetPixelFormat(pf24bit);
    }
    return picture;
  }
};

namespace {

// The pictures used last, most recent first. A source's decoded picture
// lives while the cache or anyone else holds it.
class TDecodedCache {
public:
  // The picture slot still holds, else decoded stored in it (none when
  // decoded is null); either way the picture used last.
  std::shared_ptr<const TBitmap> Keep(std::weak_ptr<const TBitmap>& slot, std::shared_ptr<const TBitmap> decoded)
  {
    std::lock_guard lock(Mutex);
    std::shared_ptr<const TBitmap> picture = slot.lock();
    if (!picture) {
      if (!decoded)
        return nullptr;
      picture = std::move(decoded);
      slot = picture;
    }
    auto at = std::find(Recent.begin(), Recent.end(), picture);
    if (at != Recent.end())
      Recent.erase(at);
    Recent.push_front(picture);
    if (Recent.size() > static_cast<size_t>(TFrameSource::kCachedPictures))
      Recent.pop_back();
    return picture;
  }

private:
  std::mutex Mutex;
  std::deque<std::shared_ptr<const TBitmap>> Recent;
};

TDecodedCache& Cache()
{
  static TDecodedCache cache;
  return cache;
}

} // namespace

TFrameSource::TFrameSource(const TBitmap& picture)
{
  auto data = std::make_shared<TData>();
  data->Width = picture.Width();
  data->Height = picture.Height();
  if (picture.PixelFormat() == pf24bit) {
    data->Bytes = Pack(picture);
  } else {
    TBitmap copy;
    copy.Assign(picture);
    copy.SetPixelFormat(pf24bit);
    data->Bytes = Pack(copy);
  }
  FData = std::move(data);
}

TFrameSource::TFrameSource(std::unique_ptr<TBitmap> picture)
{
  picture->SetPixelFormat(pf24bit);
  auto data = std::make_shared<TData>();
  data->Width = picture->Width();
  data->Height = picture->Height();
  data->Bytes = Pack(*picture);
  // The picture just kept is the one its frame is rendered from next.
  Cache().Keep(data->Decoded, std::move(picture));
  FData = std::move(data);
}

TFrameSource::TFrameSource(TPictureKind kind, std::vector<uint8_t> bytes, std::unique_ptr<TBitmap> picture)
{
  picture->SetPixelFormat(pf24bit);
  auto data = std::make_shared<TData>();
  data->Kind = kind;
  data->Width = picture->Width();
  data->Height = picture->Height();
  data->Bytes = std::move(bytes);
  const size_t pixels = static_cast<size_t>(picture->BytesPerLine()) * static_cast<size_t>(picture->Height());
  if (data->Bytes.size() > pixels / 4) {
    std::vector<uint8_t> packed = Pack(*picture);
    if (packed.size() < data->Bytes.size()) {
      data->Kind = TPictureKind::Other;
      data->Bytes = std::move(packed);
    }
  }
  data->Bytes.shrink_to_fit();
  Cache().Keep(data->Decoded, std::move(picture));
  FData = std::move(data);
}

int TFrameSource::Width() const { return FData->Width; }
int TFrameSource::Height() const { return FData->Height; }
size_t TFrameSource::StoredBytes() const { return FData->Bytes.size(); }

std::shared_ptr<const TBitmap> TFrameSource::Picture() const
{
  if (auto picture = Cache().Keep(FData->Decoded, nullptr))
    return picture;
  // Decoded outside the lock: another thread may decode the same picture
  // meanwhile, and the first one stored is the one both use.
  return Cache().Keep(FData->Decoded, FData->Decode());
}
