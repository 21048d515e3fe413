#pragma once

#include "gif/GIFItem.h"

#include <QStringList>

#include <memory>
#include <vector>

class TGIFExtension;

// A class reference of the extension family: it makes an extension for a
// frame and, for application extensions, looks further into the stream to
// find the class that handles the data.
struct TGIFExtensionClassRec {
  const char* Name;
  std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage* frame);
  // Answers the class that reads the block (the class itself when it knows
  // no better), or none; reads from the stream's position on.
  const TGIFExtensionClassRec* (*FindSubExtension)(const TGIFExtensionClassRec* self, TStream& stream);
};
using TGIFExtensionClass = const TGIFExtensionClassRec*;

// A GIF89a extension block: 0x21, the label byte, then its own bytes. It
// belongs to the frame that follows it.
class TGIFExtension : public TGIFItem {
public:
  // Not put into the frame's list: the creator appends it with Extensions().Add.
  explicit TGIFExtension(TGIFSubImage* frame);
  // Unlinks itself from its frame's list.
  ~TGIFExtension() override;
  const char* ClassName() const override { return "TGIFExtension"; }

  TGIFSubImage* Subimage() const { return ParentFrame; }
  TGIFVersion GetVersion() const override { return gv89a; }
  virtual uint8_t GetExtensionType() const = 0;

  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;

  // The label registry: later registrations win.
  static void RegisterExtension(uint8_t label, TGIFExtensionClass extensionClass);
  // With the stream just after the 0x21: the class for the block, or none;
  // the stream is left where it was.
  static TGIFExtensionClass FindExtension(TStream& stream);

  // After LoadFromStream: the block said nothing that could be kept (an
  // application block too short for its identifier, a looping block too
  // short for its count) and was passed over; the loader drops it.
  bool PassedOver() const { return Passed; }

protected:
  // Reads 0x21 and the label; answers the label.
  uint8_t DoReadFromStream(TStream& stream);
  // Reads the length byte of the next data sub-block: false at the
  // terminator, and at the end of the data, which is warned of (the block
  // was cut short before its terminator).
  bool NextSubBlock(TStream& stream, uint8_t& length) const;
  TGIFSubImage* ParentFrame;
  bool Passed = false;
};

// Graphic control record, as in the file (6 bytes).
struct TGIFGCERec {
  uint8_t BlockSize = 4;
  uint8_t PackedFields = 0;
  uint16_t DelayTime = 0;
  uint8_t TransparentColorIndex = 0;
  uint8_t Terminator = 0;
};

// Delay, disposal and transparency of a frame (label 0xF9).
class TGIFGraphicControlExtension : public TGIFExtension {
public:
  // Becomes the frame's control extension when the frame has none yet.
  explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
  ~TGIFGraphicControlExtension() override;
  const char* ClassName() const override { return "TGIFGraphicControlExtension"; }
  static TGIFExtensionClass StaticClass();
  uint8_t GetExtensionType() const override { return 0xF9; }

  uint16_t GetDelay() const { return ControlRecord.DelayTime; }
  void SetDelay(uint16_t hundredths) { ControlRecord.DelayTime = hundredths; }
  TDisposalMethod GetDisposal() const;
  void SetDisposal(TDisposalMethod method);
  bool GetTransparent() const { return (ControlRecord.PackedFields & 0x01) != 0; }
  void SetTransparent(bool value);
  uint8_t GetTransparentColorIndex() const { return ControlRecord.TransparentColorIndex; }
  void SetTransparentColorIndex(int index);
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor color);
  bool GetUserInput() const { return (ControlRecord.PackedFields & 0x02) != 0; }
  void SetUserInput(bool value);
  const TGIFGCERec& Record() const { return ControlRecord; }

  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;

private:
  TGIFGCERec ControlRecord;
};

// Plain text record, as in the file (13 bytes).
struct TGIFPlainTextExtensionRec {
  uint8_t BlockSize = 12;
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t CellWidth = 0;
  uint8_t CellHeight = 0;
  uint8_t TextFGColorIndex = 0;
  uint8_t TextBGColorIndex = 0;
};

// Text drawn over a frame (label 0x01); read and written back unchanged.
class TGIFTextExtension : public TGIFExtension {
public:
  explicit TGIFTextExtension(TGIFSubImage* frame);
  const char* ClassName() const override { return "TGIFTextExtension"; }
  static TGIFExtensionClass StaticClass();
  uint8_t GetExtensionType() const override { return 0x01; }

  // 1 = grid left, 2 = top, 3 = width, 4 = height.
  uint16_t GetBounds(int index) const;
  void SetBounds(int index, uint16_t value);
  // 1 = cell width, 2 = cell height.
  uint8_t GetCharWidthHeight(int index) const;
  void SetCharWidthHeight(int index, uint8_t value);
  // 1 = foreground, 2 = background.
  uint8_t GetColorIndex(int index) const;
  void SetColorIndex(int index, uint8_t value);
  TColor GetForegroundColor() const;
  void SetForegroundColor(TColor color);
  TColor GetBackgroundColor() const;
  void SetBackgroundColor(TColor color);
  QStringList& Text() { return TextLines; }
  const TGIFPlainTextExtensionRec& Record() const { return PlainTextRecord; }

  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;

private:
  QStringList TextLines;
  TGIFPlainTextExtensionRec PlainTextRecord;
};

// A comment (label 0xFE).
class TGIFCommentExtension : public TGIFExtension {
public:
  explicit TGIFCommentExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}
  const char* ClassName() const override { return "TGIFCommentExtension"; }
  static TGIFExtensionClass StaticClass();
  uint8_t GetExtensionType() const override { return 0xFE; }
  QStringList& Text() { return TextLines; }

  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;

private:
  QStringList TextLines;
};

// An extension of a label nobody registered: its data sub-blocks are kept
// and written back byte for byte, as other readers pass such blocks over.
class TGIFUnknownExtension : public TGIFExtension {
public:
  explicit TGIFUnknownExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}
  const char* ClassName() const override { return "TGIFUnknownExtension"; }
  static TGIFExtensionClass StaticClass();
  uint8_t GetExtensionType() const override { return Label; }
  const std::vector<std::vector<uint8_t>>& Blocks() const { return DataBlocks; }

  void SaveToStream(TStream& stream) override;
  // Takes whatever label the block has.
  void LoadFromStream(TStream& stream) override;

private:
  uint8_t Label = 0;
  std::vector<std::vector<uint8_t>> DataBlocks;
};

// Text as data sub-blocks: each line in pieces of at most 255 bytes, then a
// 0 byte. Text is stored byte for byte (Latin-1), NUL bytes included.
void WriteTextSubBlocks(TStream& stream, const QStringList& lines);
// False when the data ended before the terminator (the lines read are kept).
bool ReadTextSubBlocks(TStream& stream, QStringList& lines);

// The class that reads extension blocks whose own class cannot be told.
TGIFExtensionClass DefaultFindSubExtension(TGIFExtensionClass self, TStream& stream);
