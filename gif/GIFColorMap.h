#pragma once

#include "gif/GIFTypes.h"
#include "platform/Bitmap.h"
#include "platform/Palette.h"

#include <array>
#include <vector>

class TStream;

// A GIF colour table: up to 256 entries of red, green, blue. The header owns
// the global table, each frame its local one; a table is never shared.
class TGIFColorMap : public TPersistent {
public:
  static constexpr int MaxColors = 256;

  TGIFColorMap() = default;
  ~TGIFColorMap() override = default;
  TGIFColorMap(const TGIFColorMap&) = delete;
  TGIFColorMap& operator=(const TGIFColorMap&) = delete;
  const char* ClassName() const override { return "TGIFColorMap"; }

  void Clear();
  static TGIFColor Color2RGB(TColor color);
  static TColor RGB2Color(const TGIFColor& color);

  int GetCount() const { return EntryCount; }
  int Count() const { return EntryCount; }
  int Capacity() const { return EntryCapacity; }
  bool GetOptimized() const { return IsSorted; }
  // The entries (Count() of them).
  const TGIFColor* Data() const { return Entries.data(); }
  int GetBitsPerPixel() const;

  void SetCapacity(int n);
  int Add(TColor color);
  int AddUnique(TColor color);
  int IndexOf(TColor color) const;
  void Delete(int index);
  TColor GetColor(int index) const;
  void SetColor(int index, TColor color);

  void ImportPalette(HPALETTE palette);
  void ImportColorMap(const TGIFColor* colors, int count);
  void ImportColorTable(const TRGBQuad* quads, int count);
  // The caller owns the handle; none for an empty table.
  HPALETTE ExportPalette() const;

  void Assign(const TPersistent* source) override;

  void LoadFromStream(TStream& stream, int count);
  // The entries, then black ones up to 2^bits entries, bits being the
  // table's own or minBits, whichever is more.
  void SaveToStream(TStream& stream, int minBits = 0) const;

  // Sorts the table by use, drops colours no pixel uses and renumbers the
  // pixels; false for tables of 0 or 1 entries.
  bool DoOptimize();

  virtual void Warning(TGIFSeverity severity, const QString& message) const = 0;
  // Use counts of every entry over the pixels that use this table.
  virtual void BuildHistogram(std::array<TUsageCount, MaxColors>& histogram) = 0;
  // Replaces every pixel p that uses this table by translation[p].
  virtual void MapImages(const std::array<int, MaxColors>& translation) = 0;
  virtual bool Optimize() = 0;
  // Drops the palettes and bitmaps built from the old table.
  virtual void Changed() = 0;

protected:
  friend class TGIFHeader;
  friend class TGIFSubImage;
  friend class TColorMapOptimizer;
  friend class TMergeTrial;
  void CountPixels(std::array<TUsageCount, MaxColors>& histogram, const uint8_t* pixels, size_t size) const;
  static void MapPixels(const std::array<int, MaxColors>& translation, uint8_t* pixels, size_t size);
  static void MapTransparentIndex(const std::array<int, MaxColors>& translation, TGIFSubImage* frame);
  void SetSorted(bool value) { IsSorted = value; }

  std::vector<TGIFColor> Entries;
  int EntryCount = 0;
  int EntryCapacity = 0;
  bool IsSorted = false;
};

class TGIFGlobalColorMap : public TGIFColorMap {
public:
  explicit TGIFGlobalColorMap(TGIFHeader* header) : OwnerHeader(header) {}
  const char* ClassName() const override { return "TGIFGlobalColorMap"; }

  void Warning(TGIFSeverity severity, const QString& message) const override;
  void BuildHistogram(std::array<TUsageCount, MaxColors>& histogram) override;
  void MapImages(const std::array<int, MaxColors>& translation) override;
  bool Optimize() override;
  void Changed() override;

private:
  TGIFImage* Image() const;
  TGIFHeader* OwnerHeader;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
  explicit TGIFLocalColorMap(TGIFSubImage* frame) : OwnerFrame(frame) {}
  const char* ClassName() const override { return "TGIFLocalColorMap"; }

  void Warning(TGIFSeverity severity, const QString& message) const override;
  void BuildHistogram(std::array<TUsageCount, MaxColors>& histogram) override;
  void MapImages(const std::array<int, MaxColors>& translation) override;
  bool Optimize() override;
  void Changed() override;

private:
  TGIFSubImage* OwnerFrame;
};
