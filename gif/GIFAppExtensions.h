#pragma once

#include "gif/GIFExtensions.h"

#include <array>
#include <memory>
#include <vector>

// Application record, as in the file (11 bytes).
struct TGIFApplicationRec {
  std::array<uint8_t, 8> Identifier{};
  std::array<uint8_t, 3> Authentication{};
  friend bool operator==(const TGIFApplicationRec&, const TGIFApplicationRec&) = default;
};

// An application extension (label 0xFF): the block size 11, the identifier
// record, then the application's data sub-blocks. The subclasses read and
// write the data; which one reads a block is found from its identifier.
class TGIFApplicationExtension : public TGIFExtension {
public:
  explicit TGIFApplicationExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}
  const char* ClassName() const override { return "TGIFApplicationExtension"; }
  // Resolves a block to the class registered for its identifier. A block
  // this class cannot tell is read by TGIFUnknownAppExtension.
  static TGIFExtensionClass StaticClass();
  uint8_t GetExtensionType() const override { return 0xFF; }

  QString GetIdentifier() const;
  void SetIdentifier(const QString& text);
  QString GetAuthentication() const;
  void SetAuthentication(const QString& text);
  const TGIFApplicationRec& Record() const { return AppRecord; }

  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;

  // The application registry: later registrations win.
  static void RegisterExtension(const TGIFApplicationRec& id, TGIFExtensionClass extensionClass);
  static TGIFApplicationRec MakeRecord(const char* identifier, const char* authentication);
  // The FindSubExtension of every application class.
  static TGIFExtensionClass FindSubExtension(TGIFExtensionClass self, TStream& stream);

protected:
  virtual void SaveData(TStream& stream) = 0;
  virtual void LoadData(TStream& stream) = 0;
  TGIFApplicationRec AppRecord;
};

// One data sub-block.
class TGIFBlock : public TObject {
public:
  explicit TGIFBlock(int size) : Bytes(static_cast<size_t>(size)) {}
  const char* ClassName() const override { return "TGIFBlock"; }
  uint8_t ByteCount() const { return static_cast<uint8_t>(Bytes.size()); }
  const std::vector<uint8_t>& Data() const { return Bytes; }
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);

private:
  std::vector<uint8_t> Bytes;
};

// The data of an application nobody registered, kept to be written back
// byte for byte.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
  explicit TGIFUnknownAppExtension(TGIFSubImage* frame) : TGIFApplicationExtension(frame) {}
  const char* ClassName() const override { return "TGIFUnknownAppExtension"; }
  static TGIFExtensionClass StaticClass();
  const std::vector<std::unique_ptr<TGIFBlock>>& Blocks() const { return DataBlocks; }

protected:
  void SaveData(TStream& stream) override;
  void LoadData(TStream& stream) override;

private:
  std::vector<std::unique_ptr<TGIFBlock>> DataBlocks;
};

// The looping extension ("NETSCAPE2.0", also read as "ANIMEXTS1.0").
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
  // Identifier "NETSCAPE", authentication "2.0", loop count 0 (for ever).
  explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
  const char* ClassName() const override { return "TGIFAppExtNSLoop"; }
  static TGIFExtensionClass StaticClass();
  // A block whose first data sub-block states no loop count is read as
  // unknown data instead, and written back byte for byte.
  static TGIFExtensionClass FindSubExtension(TGIFExtensionClass self, TStream& stream);

  // Repeat count, 0 = for ever.
  uint16_t LoopCount = 0;
  // Buffer size hint, 0 = none (not written).
  uint32_t BufferBytes = 0;
  uint16_t Loops() const { return LoopCount; }
  void SetLoops(uint16_t value) { LoopCount = value; }
  uint32_t BufferSize() const { return BufferBytes; }
  void SetBufferSize(uint32_t value) { BufferBytes = value; }

protected:
  void SaveData(TStream& stream) override;
  void LoadData(TStream& stream) override;

private:
  // The data sub-blocks as read from a file, and the values read from them:
  // written back as they were while the values stand.
  std::vector<std::vector<uint8_t>> ReadSubBlocks;
  uint16_t ReadLoopCount = 0;
  uint32_t ReadBufferBytes = 0;
};
