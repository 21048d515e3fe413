#include "gif/GIFAppExtensions.h"

#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
using TAppEntry = std::pair<TGIFApplicationRec, TGIFExtensionClass>;

std::vector<TAppEntry>& AppRegistry()
{
  static std::vector<TAppEntry> registry = {
      {TGIFApplicationExtension::MakeRecord("NETSCAPE", "2.0"), TGIFAppExtNSLoop::StaticClass()},
      {TGIFApplicationExtension::MakeRecord("ANIMEXTS", "1.0"), TGIFAppExtNSLoop::StaticClass()},
  };
  return registry;
}

template <class T> std::unique_ptr<TGIFExtension> CreateFor(TGIFSubImage* frame)
{
  return std::make_unique<T>(frame);
}

// Text into a fixed field: a shorter text is padded with spaces and ended by
// one 0 byte; a longer one is cut.
template <size_t N> void SetField(std::array<uint8_t, N>& field, const QString& text)
{
  const QByteArray bytes = text.toLatin1();
  const size_t length = static_cast<size_t>(bytes.size());
  if (length < N)
    field.fill(' ');
  std::copy_n(bytes.constData(), std::min(length, N), field.begin());
  if (length < N)
    field[length] = 0;
}

template <size_t N> QString GetField(const std::array<uint8_t, N>& field)
{
  const auto end = std::find(field.begin(), field.end(), 0);
  return QString::fromLatin1(reinterpret_cast<const char*>(field.data()), end - field.begin());
}

void PackRecord(const TGIFApplicationRec& rec, uint8_t* bytes)
{
  std::copy(rec.Identifier.begin(), rec.Identifier.end(), bytes);
  std::copy(rec.Authentication.begin(), rec.Authentication.end(), bytes + 8);
}

TGIFApplicationRec UnpackRecord(const uint8_t* bytes)
{
  TGIFApplicationRec rec;
  std::copy_n(bytes, 8, rec.Identifier.begin());
  std::copy_n(bytes + 8, 3, rec.Authentication.begin());
  return rec;
}
} // namespace

// Application extension

TGIFExtensionClass TGIFApplicationExtension::StaticClass()
{
  // The generic class reads no data itself; a block that no registered class
  // takes (an unusual block size among them) is kept as unknown data.
  static const TGIFExtensionClassRec rec = {"TGIFApplicationExtension", &CreateFor<TGIFUnknownAppExtension>,
                                            &TGIFApplicationExtension::FindSubExtension};
  return &rec;
}

TGIFApplicationRec TGIFApplicationExtension::MakeRecord(const char* identifier, const char* authentication)
{
  TGIFApplicationRec rec;
  std::copy_n(identifier, std::min<size_t>(8, std::strlen(identifier)), rec.Identifier.begin());
  std::copy_n(authentication, std::min<size_t>(3, std::strlen(authentication)), rec.Authentication.begin());
  return rec;
}

void TGIFApplicationExtension::RegisterExtension(const TGIFApplicationRec& id, TGIFExtensionClass extensionClass)
{
  AppRegistry().emplace_back(id, extensionClass);
}

TGIFExtensionClass TGIFApplicationExtension::FindSubExtension(TGIFExtensionClass self, TStream& stream)
{
  const int64_t start = stream.Position();
  uint8_t size = 0;
  if (!TryReadByte(stream, size))
    return nullptr;
  uint8_t bytes[11];
  if (size == 10)
    return stream.Read(bytes, 10) == 10 ? TGIFUnknownAppExtension::StaticClass() : nullptr;
  if (size == 11 && stream.Read(bytes, 11) == 11) {
    const TGIFApplicationRec id = UnpackRecord(bytes);
    const auto& registry = AppRegistry();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
      if (it->first == id)
        return it->second;
    return TGIFUnknownAppExtension::StaticClass();
  }
  stream.SetPosition(start);
  return self;
}

QString TGIFApplicationExtension::GetIdentifier() const { return GetField(AppRecord.Identifier); }

void TGIFApplicationExtension::SetIdentifier(const QString& text) { SetField(AppRecord.Identifier, text); }

QString TGIFApplicationExtension::GetAuthentication() const { return GetField(AppRecord.Authentication); }

void TGIFApplicationExtension::SetAuthentication(const QString& text) { SetField(AppRecord.Authentication, text); }

void TGIFApplicationExtension::SaveToStream(TStream& stream)
{
  TGIFExtension::SaveToStream(stream);
  uint8_t bytes[12];
  bytes[0] = 11;
  PackRecord(AppRecord, bytes + 1);
  WriteExact(stream, bytes, 12);
  SaveData(stream);
}

void TGIFApplicationExtension::LoadFromStream(TStream& stream)
{
  TGIFExtension::LoadFromStream(stream);
  const uint8_t size = GetStreamByte(stream);
  uint8_t bytes[11] = {};
  if (size < 10) {
    // Too short for an identifier: no application can be told from it.
    // Passed over by its stated size and the sub-blocks after it, as other
    // readers pass it, and the frames after it read.
    SkipBytes(stream, size);
    uint8_t length = 0;
    while (NextSubBlock(stream, length))
      SkipBytes(stream, length);
    Warning(gsWarning, GIFMessages::sBadBlockSize);
    Passed = true;
    return;
  }
  if (size == 10) {
    ReadExact(stream, bytes, 10);
  } else {
    ReadExact(stream, bytes, 11);
    SkipBytes(stream, size - 11);
  }
  AppRecord = UnpackRecord(bytes);
  LoadData(stream);
}

// Data sub-block

void TGIFBlock::SaveToStream(TStream& stream) const
{
  PutStreamByte(stream, ByteCount());
  WriteExact(stream, Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

void TGIFBlock::LoadFromStream(TStream& stream) { ReadExact(stream, Bytes.data(), static_cast<int64_t>(Bytes.size())); }

// Unknown application

TGIFExtensionClass TGIFUnknownAppExtension::StaticClass()
{
  // Told from the identifier already: asked again, it reads the data as
  // they stand.
  static const TGIFExtensionClassRec rec = {"TGIFUnknownAppExtension", &CreateFor<TGIFUnknownAppExtension>,
                                            &DefaultFindSubExtension};
  return &rec;
}

void TGIFUnknownAppExtension::LoadData(TStream& stream)
{
  DataBlocks.clear();
  uint8_t length = 0;
  while (NextSubBlock(stream, length)) {
    auto block = std::make_unique<TGIFBlock>(length);
    block->LoadFromStream(stream);
    DataBlocks.push_back(std::move(block));
  }
}

void TGIFUnknownAppExtension::SaveData(TStream& stream)
{
  for (const auto& block : DataBlocks)
    block->SaveToStream(stream);
  PutStreamByte(stream, 0);
}

// Looping extension

TGIFExtensionClass TGIFAppExtNSLoop::StaticClass()
{
  static const TGIFExtensionClassRec rec = {"TGIFAppExtNSLoop", &CreateFor<TGIFAppExtNSLoop>,
                                            &TGIFAppExtNSLoop::FindSubExtension};
  return &rec;
}

TGIFExtensionClass TGIFAppExtNSLoop::FindSubExtension(TGIFExtensionClass self, TStream& stream)
{
  // Asked at the first data sub-block. Other readers take a loop count from
  // that sub-block alone. One that is no loop sub-block (none at all, or one
  // of another kind) states no count: such a block is kept as it stands, so
  // that every reader finds in the file written what it found in the file
  // read, and it is no loop here.
  uint8_t length = 0, id = 0;
  if (!TryReadByte(stream, length))
    return nullptr;
  if (length == 0)
    return TGIFUnknownAppExtension::StaticClass();
  if (!TryReadByte(stream, id))
    return self;
  return (id & 7) == 1 ? self : TGIFUnknownAppExtension::StaticClass();
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame)
{
  SetIdentifier(QStringLiteral("NETSCAPE"));
  SetAuthentication(QStringLiteral("2.0"));
}

void TGIFAppExtNSLoop::SaveData(TStream& stream)
{
  // A block read from a file goes back as it was read while its values
  // stand: its sub-blocks may say more than the count (a loop sub-block
  // longer than its count, a second count), and other readers differ on
  // such; written as read, each finds in it what it found before.
  if (!ReadSubBlocks.empty() && LoopCount == ReadLoopCount && BufferBytes == ReadBufferBytes) {
    for (const std::vector<uint8_t>& data : ReadSubBlocks) {
      PutStreamByte(stream, static_cast<uint8_t>(data.size()));
      WriteExact(stream, data.data(), static_cast<int64_t>(data.size()));
    }
    PutStreamByte(stream, 0);
    return;
  }
  uint8_t loop[4] = {3, 1, 0, 0};
  PutLE16(loop + 2, LoopCount);
  WriteExact(stream, loop, 4);
  if (BufferBytes != 0) {
    const uint8_t buffer[6] = {5, 2, static_cast<uint8_t>(BufferBytes), static_cast<uint8_t>(BufferBytes >> 8),
                               static_cast<uint8_t>(BufferBytes >> 16), static_cast<uint8_t>(BufferBytes >> 24)};
    WriteExact(stream, buffer, 6);
  }
  PutStreamByte(stream, 0);
}

void TGIFAppExtNSLoop::LoadData(TStream& stream)
{
  ReadSubBlocks.clear();
  uint8_t length = 0;
  bool loopRead = false, loopShort = false, bufferShort = false;
  while (NextSubBlock(stream, length)) {
    std::vector<uint8_t> data(length);
    ReadExact(stream, data.data(), length);
    // The first byte tells the field; a sub-block too short for its field
    // leaves the field unset, as other readers leave it.
    const uint8_t id = data[0];
    if ((id & 7) == 1) {
      if (length >= 3) {
        // Other readers take the count of the first sub-block only.
        if (ReadSubBlocks.empty()) {
          LoopCount = GetLE16(&data[1]);
          loopRead = true;
        }
      } else {
        loopShort = true;
      }
    } else if ((id & 7) == 2) {
      if (length >= 5)
        BufferBytes = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2]) << 8) |
                      (static_cast<uint32_t>(data[3]) << 16) | (static_cast<uint32_t>(data[4]) << 24);
      else
        bufferShort = true;
    }
    ReadSubBlocks.push_back(std::move(data));
  }
  if (loopShort || bufferShort)
    Warning(gsWarning, GIFMessages::sInvalidData);
  // A first sub-block too short for its count says nothing of looping: kept,
  // the block would be written back with a count of 0, "for ever", so it is
  // passed over.
  if (!loopRead) {
    Passed = true;
    ReadSubBlocks.clear();
    return;
  }
  ReadLoopCount = LoopCount;
  ReadBufferBytes = BufferBytes;
}
