/*
 * Holds the logical screen record and the global colour table, and reads and writes them as the
 * start of a GIF; a second small class handles the closing byte. Saving calls Prepare itself, so
 * the packed byte is worked out afresh from the table and the owning image. Loading stores the
 * record after its size check, then loads or clears the table as the top bit of the packed byte
 * says.
 */
#pragma once

#include "gif/GIFColorMap.h"
#include "gif/GIFItem.h"

#include <memory>

// The file header: signature, version, logical screen descriptor and the
// global colour table.
class TGIFHeader : public TGIFItem {
public:
  explicit TGIFHeader(TGIFImage* image);
  ~TGIFHeader() override;
  const char* ClassName() const override { return "TGIFHeader"; }

  void Clear();
  // A colour map as source resets the screen record as well as replacing the table.
  void Assign(const TPersistent* source) override;
  TGIFVersion GetVersion() const override;

  TGIFGlobalColorMap* ColorMap() const { return GlobalMap.get(); }
  const TLogicalScreenRec& ScreenRec() const { return ScreenRecord; }
  uint16_t GetWidth() const { return ScreenRecord.ScreenWidth; }
  uint16_t GetHeight() const { return ScreenRecord.ScreenHeight; }
  void SetWidth(uint16_t value) { ScreenRecord.ScreenWidth = value; }
  void SetHeight(uint16_t value) { ScreenRecord.ScreenHeight = value; }
  uint8_t GetAspectRatio() const { return ScreenRecord.AspectRatio; }
  void SetAspectRatio(uint8_t value) { ScreenRecord.AspectRatio = value; }

  TColor GetBackgroundColor() const;
  void SetBackgroundColor(TColor color);
  uint8_t GetBackgroundColorIndex() const { return ScreenRecord.BackgroundColorIndex; }
  void SetBackgroundColorIndex(int index);
  int GetBitsPerPixel() const { return GlobalMap->GetBitsPerPixel(); }
  // One less than the bits, as the packed byte stores it: 8 bits give 7.
  int GetColorResolution() const { return GetBitsPerPixel() - 1; }

  // Recomputes the packed byte of the screen descriptor.
  void Prepare();
  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;

private:
  TLogicalScreenRec ScreenRecord;
  std::unique_ptr<TGIFGlobalColorMap> GlobalMap;
};

// The trailer byte 0x3B, made for the moment of loading or saving.
class TGIFTrailer : public TGIFItem {
public:
  using TGIFItem::TGIFItem;
  const char* ClassName() const override { return "TGIFTrailer"; }
  void SaveToStream(TStream& stream) override;
  void LoadFromStream(TStream& stream) override;
};
