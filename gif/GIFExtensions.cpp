#include "gif/GIFExtensions.h"

#include "gif/GIFAppExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFLookAhead.h"
#include "gif/GIFMessages.h"
#include "gif/GIFStreamIO.h"
#include "platform/Streams.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {
using TLabelEntry = std::pair<uint8_t, TGIFExtensionClass>;

std::vector<TLabelEntry>& LabelRegistry()
{
  static std::vector<TLabelEntry> registry = {
      {0x01, TGIFTextExtension::StaticClass()},
      {0xF9, TGIFGraphicControlExtension::StaticClass()},
      {0xFE, TGIFCommentExtension::StaticClass()},
      {0xFF, TGIFApplicationExtension::StaticClass()},
  };
  return registry;
}

template <class T> std::unique_ptr<TGIFExtension> CreateFor(TGIFSubImage* frame)
{
  return std::make_unique<T>(frame);
}

// The first block of an extension, read by its stated size as other readers
// read it: the size byte, then that many bytes, the first `capacity` of
// them kept in out (the rest of out zero). Answers the stated size; false
// in `complete` when the stream ended inside the block.
int ReadStatedBlock(TStream& stream, uint8_t* out, size_t capacity, bool& complete)
{
  std::fill(out, out + capacity, uint8_t{0});
  uint8_t size = 0;
  complete = TryReadByte(stream, size);
  if (!complete || size == 0)
    return size;
  uint8_t block[255];
  const int64_t got = std::max<int64_t>(0, stream.Read(block, size));
  std::memcpy(out, block, std::min(static_cast<size_t>(got), capacity));
  complete = got == size;
  return size;
}

// With the stream at a control block's size byte: whether the block is a
// record of 4 bytes whose size byte or terminator is damaged. So it is when
// the block read by its stated size runs past the end or into bytes that
// begin no block, while the record as written (size byte, 4 bytes,
// terminator) is followed by a block or the end.
bool DamagedFourByteRecord(TStream& stream)
{
  TGIFLookAhead look(stream);
  const int64_t at = look.Start;
  const int size = look.At(at);
  if (size < 0 || (size == 4 && look.At(at + 5) == 0))
    return false;
  return look.At(at + 5) >= 0 && !look.SubBlocksAt(at + 1 + size) && look.BlockOrEndAt(at + 6);
}

// Data sub-blocks up to the terminator, passed over; false when the stream
// ended first. Other readers take them after the first block whatever its
// size, an empty one included.
bool SkipDataSubBlocks(TStream& stream)
{
  uint8_t length = 0;
  uint8_t block[255];
  while (TryReadByte(stream, length)) {
    if (length == 0)
      return true;
    if (stream.Read(block, length) != length)
      return false;
  }
  return false;
}
} // namespace

TGIFExtensionClass DefaultFindSubExtension(TGIFExtensionClass self, TStream&) { return self; }

// Extension base

TGIFExtension::TGIFExtension(TGIFSubImage* frame)
    : TGIFItem(frame ? frame->Image() : nullptr), ParentFrame(frame)
{
}

TGIFExtension::~TGIFExtension()
{
  if (ParentFrame && ParentFrame->GetExtensions())
    ParentFrame->GetExtensions()->Remove(this);
}

void TGIFExtension::SaveToStream(TStream& stream)
{
  PutStreamByte(stream, 0x21);
  PutStreamByte(stream, GetExtensionType());
}

uint8_t TGIFExtension::DoReadFromStream(TStream& stream)
{
  uint8_t bytes[2];
  ReadExact(stream, bytes, 2);
  if (bytes[0] != 0x21)
    RaiseGIFError(GIFMessages::sBadExtensionLabel);
  return bytes[1];
}

void TGIFExtension::LoadFromStream(TStream& stream)
{
  if (DoReadFromStream(stream) != GetExtensionType())
    RaiseGIFError(GIFMessages::sBadExtensionInstance);
}

bool TGIFExtension::NextSubBlock(TStream& stream, uint8_t& length) const
{
  if (TryReadByte(stream, length))
    return length != 0;
  Warning(gsWarning, GIFMessages::sOutOfData);
  return false;
}

void TGIFExtension::RegisterExtension(uint8_t label, TGIFExtensionClass extensionClass)
{
  LabelRegistry().emplace_back(label, extensionClass);
}

TGIFExtensionClass TGIFExtension::FindExtension(TStream& stream)
{
  const int64_t start = stream.Position();
  uint8_t label = 0;
  if (!TryReadByte(stream, label))
    return nullptr;
  TGIFExtensionClass result = nullptr;
  const auto& registry = LabelRegistry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (it->first == label) {
      result = it->second;
      break;
    }
  // Every ask reads further, so this ends at the end of the stream at the latest.
  while (result) {
    TGIFExtensionClass sub = result->FindSubExtension(result, stream);
    if (sub == result)
      break;
    result = sub;
  }
  stream.SetPosition(start);
  return result;
}

// Extension list

void TGIFExtensionList::LoadFromStream(TStream& stream, TGIFSubImage* parent)
{
  uint8_t b = 0;
  if (!TryReadByte(stream, b))
    return;
  while (b != 0x2C && b != 0x3B) {
    if (b != 0x21) {
      Warning(gsWarning, GIFMessages::sBadExtensionLabel);
      break;
    }
    TGIFExtensionClass extensionClass = TGIFExtension::FindExtension(stream);
    if (!extensionClass) {
      // Other readers pass over a label they do not know; so do we, keeping
      // the block to write it back.
      Warning(gsWarning, GIFMessages::sUnknownExtension);
      extensionClass = TGIFUnknownExtension::StaticClass();
    }
    stream.Seek(-1, soFromCurrent);
    std::unique_ptr<TGIFExtension> extension = extensionClass->Create(parent);
    extension->LoadFromStream(stream);
    if (!extension->PassedOver())
      Add(extension.release());
    if (!TryReadByte(stream, b))
      return;
  }
  stream.Seek(-1, soFromCurrent);
}

// Graphic control extension

TGIFExtensionClass TGIFGraphicControlExtension::StaticClass()
{
  static const TGIFExtensionClassRec rec = {"TGIFGraphicControlExtension", &CreateFor<TGIFGraphicControlExtension>,
                                            &DefaultFindSubExtension};
  return &rec;
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame) : TGIFExtension(frame)
{
  if (frame && !frame->ControlExtension)
    frame->ControlExtension = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
  if (!ParentFrame)
    return;
  if (GetTransparent())
    ParentFrame->HasTransparency = false;
  if (ParentFrame->ControlExtension == this)
    ParentFrame->ControlExtension = nullptr;
}

TDisposalMethod TGIFGraphicControlExtension::GetDisposal() const
{
  return static_cast<TDisposalMethod>((ControlRecord.PackedFields >> 2) & 0x07);
}

void TGIFGraphicControlExtension::SetDisposal(TDisposalMethod method)
{
  ControlRecord.PackedFields =
      static_cast<uint8_t>((ControlRecord.PackedFields & ~0x1C) | ((static_cast<unsigned>(method) & 0x07) << 2));
}

void TGIFGraphicControlExtension::SetTransparent(bool value)
{
  if (value)
    ControlRecord.PackedFields |= 0x01;
  else
    ControlRecord.PackedFields &= static_cast<uint8_t>(~0x01);
  if (ParentFrame)
    ParentFrame->HasTransparency = value;
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index)
{
  const TGIFColorMap* map = ParentFrame ? ParentFrame->GetActiveColorMap() : nullptr;
  if (map && map->GetCount() > 0 && (index < 0 || index >= map->GetCount())) {
    Warning(gsWarning, GIFMessages::sBadColorIndex);
    index = 0;
  }
  ControlRecord.TransparentColorIndex = static_cast<uint8_t>(index);
}

TColor TGIFGraphicControlExtension::GetTransparentColor() const
{
  return ParentFrame->GetActiveColorMap()->GetColor(ControlRecord.TransparentColorIndex);
}

void TGIFGraphicControlExtension::SetTransparentColor(TColor color)
{
  ControlRecord.TransparentColorIndex = static_cast<uint8_t>(ParentFrame->GetActiveColorMap()->AddUnique(color));
}

void TGIFGraphicControlExtension::SetUserInput(bool value)
{
  if (value)
    ControlRecord.PackedFields |= 0x02;
  else
    ControlRecord.PackedFields &= static_cast<uint8_t>(~0x02);
}

void TGIFGraphicControlExtension::SaveToStream(TStream& stream)
{
  TGIFExtension::SaveToStream(stream);
  uint8_t bytes[6] = {ControlRecord.BlockSize, ControlRecord.PackedFields, 0, 0, ControlRecord.TransparentColorIndex,
                      ControlRecord.Terminator};
  PutLE16(bytes + 2, ControlRecord.DelayTime);
  WriteExact(stream, bytes, 6);
}

void TGIFGraphicControlExtension::LoadFromStream(TStream& stream)
{
  TGIFExtension::LoadFromStream(stream);
  // The record's fields from its 4 bytes; the size and terminator are
  // written back as 4 and 0 whatever was read.
  const auto take = [this](const uint8_t* fields, bool transparency) {
    ControlRecord = TGIFGCERec();
    ControlRecord.PackedFields = fields[0];
    ControlRecord.DelayTime = GetLE16(fields + 1);
    ControlRecord.TransparentColorIndex = fields[3];
    if (transparency && GetTransparent() && ParentFrame)
      ParentFrame->HasTransparency = true;
  };
  // The record as nearly every file has it, read at once.
  uint8_t record[6];
  const int64_t read = std::max<int64_t>(0, stream.Read(record, 6));
  if (read == 6 && record[0] == 4 && record[5] == 0) {
    take(record + 1, true);
    return;
  }
  stream.Seek(-read, soFromCurrent);
  if (DamagedFourByteRecord(stream)) {
    // The record as it is written with a damaged size byte or terminator:
    // read as this reader always read it.
    ReadExact(stream, record, 6);
    take(record + 1, true);
    Warning(gsWarning, GIFMessages::sBadControlBlockSize);
    return;
  }
  // Otherwise by its stated size and the sub-blocks after it, as other
  // readers read it, so a block of another size (damage, or another
  // extension's label changed) no longer takes the next blocks' bytes and
  // every frame after it reads. Only a block of 4 bytes is a record: one
  // of another size says nothing, as other readers take it, and the frame
  // keeps the defaults.
  uint8_t fields[4];
  bool complete = false;
  const int size = ReadStatedBlock(stream, fields, sizeof fields, complete);
  // A short record keeps what arrived.
  const uint8_t none[4] = {};
  take(size == 4 || !complete ? fields : none, false);
  if (!complete || !SkipDataSubBlocks(stream)) {
    Warning(gsWarning, GIFMessages::sOutOfData);
    return;
  }
  if (size != 4)
    Warning(gsWarning, GIFMessages::sBadControlBlockSize);
  else if (GetTransparent() && ParentFrame)
    ParentFrame->HasTransparency = true;
}

// Plain text extension

TGIFExtensionClass TGIFTextExtension::StaticClass()
{
  static const TGIFExtensionClassRec rec = {"TGIFTextExtension", &CreateFor<TGIFTextExtension>,
                                            &DefaultFindSubExtension};
  return &rec;
}

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}

uint16_t TGIFTextExtension::GetBounds(int index) const
{
  switch (index) {
  case 1: return PlainTextRecord.Left;
  case 2: return PlainTextRecord.Top;
  case 3: return PlainTextRecord.Width;
  case 4: return PlainTextRecord.Height;
  default: return 0;
  }
}

void TGIFTextExtension::SetBounds(int index, uint16_t value)
{
  switch (index) {
  case 1: PlainTextRecord.Left = value; break;
  case 2: PlainTextRecord.Top = value; break;
  case 3: PlainTextRecord.Width = value; break;
  case 4: PlainTextRecord.Height = value; break;
  default: break;
  }
}

uint8_t TGIFTextExtension::GetCharWidthHeight(int index) const
{
  return index == 1 ? PlainTextRecord.CellWidth : index == 2 ? PlainTextRecord.CellHeight : 0;
}

void TGIFTextExtension::SetCharWidthHeight(int index, uint8_t value)
{
  if (index == 1)
    PlainTextRecord.CellWidth = value;
  else if (index == 2)
    PlainTextRecord.CellHeight = value;
}

uint8_t TGIFTextExtension::GetColorIndex(int index) const
{
  return index == 1 ? PlainTextRecord.TextFGColorIndex : index == 2 ? PlainTextRecord.TextBGColorIndex : 0;
}

void TGIFTextExtension::SetColorIndex(int index, uint8_t value)
{
  if (index == 1)
    PlainTextRecord.TextFGColorIndex = value;
  else if (index == 2)
    PlainTextRecord.TextBGColorIndex = value;
}

TColor TGIFTextExtension::GetForegroundColor() const
{
  return ParentFrame->GetActiveColorMap()->GetColor(PlainTextRecord.TextFGColorIndex);
}

void TGIFTextExtension::SetForegroundColor(TColor color)
{
  PlainTextRecord.TextFGColorIndex = static_cast<uint8_t>(ParentFrame->GetActiveColorMap()->AddUnique(color));
}

TColor TGIFTextExtension::GetBackgroundColor() const
{
  return ParentFrame->GetActiveColorMap()->GetColor(PlainTextRecord.TextBGColorIndex);
}

void TGIFTextExtension::SetBackgroundColor(TColor color)
{
  PlainTextRecord.TextBGColorIndex = static_cast<uint8_t>(ParentFrame->GetActiveColorMap()->AddUnique(color));
}

void TGIFTextExtension::SaveToStream(TStream& stream)
{
  TGIFExtension::SaveToStream(stream);
  const TGIFPlainTextExtensionRec& r = PlainTextRecord;
  uint8_t bytes[13] = {r.BlockSize, 0, 0, 0, 0, 0, 0, 0, 0, r.CellWidth, r.CellHeight, r.TextFGColorIndex,
                       r.TextBGColorIndex};
  PutLE16(bytes + 1, r.Left);
  PutLE16(bytes + 3, r.Top);
  PutLE16(bytes + 5, r.Width);
  PutLE16(bytes + 7, r.Height);
  WriteExact(stream, bytes, 13);
  WriteTextSubBlocks(stream, TextLines);
}

void TGIFTextExtension::LoadFromStream(TStream& stream)
{
  TGIFExtension::LoadFromStream(stream);
  // By its stated size, as the control block: a block of another size than
  // 12 is no record, and the text sub-blocks follow it whatever its size.
  uint8_t bytes[12];
  bool complete = false;
  const int size = ReadStatedBlock(stream, bytes, sizeof bytes, complete);
  if (!complete)
    RaiseDataEnded();
  TGIFPlainTextExtensionRec& r = PlainTextRecord;
  r = TGIFPlainTextExtensionRec();
  if (size == 12) {
    r.Left = GetLE16(bytes);
    r.Top = GetLE16(bytes + 2);
    r.Width = GetLE16(bytes + 4);
    r.Height = GetLE16(bytes + 6);
    r.CellWidth = bytes[8];
    r.CellHeight = bytes[9];
    r.TextFGColorIndex = bytes[10];
    r.TextBGColorIndex = bytes[11];
  } else {
    Warning(gsWarning, GIFMessages::sBadTextBlockSize);
  }
  if (!ReadTextSubBlocks(stream, TextLines))
    Warning(gsWarning, GIFMessages::sOutOfData);
}

// Comment extension

TGIFExtensionClass TGIFCommentExtension::StaticClass()
{
  static const TGIFExtensionClassRec rec = {"TGIFCommentExtension", &CreateFor<TGIFCommentExtension>,
                                            &DefaultFindSubExtension};
  return &rec;
}

void TGIFCommentExtension::SaveToStream(TStream& stream)
{
  // A comment without a byte would be a lone terminator, which some readers
  // refuse; it says nothing, so it is left out.
  if (std::all_of(TextLines.cbegin(), TextLines.cend(), [](const QString& line) { return line.isEmpty(); }))
    return;
  TGIFExtension::SaveToStream(stream);
  WriteTextSubBlocks(stream, TextLines);
}

void TGIFCommentExtension::LoadFromStream(TStream& stream)
{
  TGIFExtension::LoadFromStream(stream);
  if (!ReadTextSubBlocks(stream, TextLines))
    Warning(gsWarning, GIFMessages::sOutOfData);
}

// Unknown extension

TGIFExtensionClass TGIFUnknownExtension::StaticClass()
{
  static const TGIFExtensionClassRec rec = {"TGIFUnknownExtension", &CreateFor<TGIFUnknownExtension>,
                                            &DefaultFindSubExtension};
  return &rec;
}

void TGIFUnknownExtension::SaveToStream(TStream& stream)
{
  TGIFExtension::SaveToStream(stream);
  for (const auto& block : DataBlocks) {
    PutStreamByte(stream, static_cast<uint8_t>(block.size()));
    WriteExact(stream, block.data(), static_cast<int64_t>(block.size()));
  }
  PutStreamByte(stream, 0);
}

void TGIFUnknownExtension::LoadFromStream(TStream& stream)
{
  Label = DoReadFromStream(stream);
  DataBlocks.clear();
  // A block cut off before its terminator is damaged, not unknown.
  for (uint8_t length = GetStreamByte(stream); length != 0; length = GetStreamByte(stream)) {
    std::vector<uint8_t> block(length);
    ReadExact(stream, block.data(), length);
    DataBlocks.push_back(std::move(block));
  }
}

// Text sub-blocks

void WriteTextSubBlocks(TStream& stream, const QStringList& lines)
{
  for (const QString& line : lines) {
    const QByteArray bytes = line.toLatin1();
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
      const auto n = static_cast<uint8_t>(std::min<qsizetype>(255, bytes.size() - at));
      PutStreamByte(stream, n);
      WriteExact(stream, bytes.constData() + at, n);
    }
  }
  PutStreamByte(stream, 0);
}

bool ReadTextSubBlocks(TStream& stream, QStringList& lines)
{
  lines.clear();
  uint8_t length = 0;
  char buffer[256];
  while (TryReadByte(stream, length)) {
    if (length == 0)
      return true;
    ReadExact(stream, buffer, length);
    // Every byte is kept, a NUL among them: a comment is data to pass on.
    lines.append(QString::fromLatin1(buffer, length));
  }
  return false;
}
