#pragma once

#include "gif/ColorLookup.h"
#include "gif/GIFTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Walks a picture's pixels row by row, in a serpentine: rows run left to
// right and right to left in turn, starting left to right. This base converts
// each pixel to its nearest palette entry with no error diffusion.
//
// Calling order per picture: for each row from the top, while CurrentColumn()
// lies in 0..RowWidth()-1, ConvertPixel (or SkipPixel) for the pixel at that
// column; then StartNextRow. ConvertRow does one whole row that way.
class TDitherEngine {
public:
  TDitherEngine(int RowWidth, TColorLookup& Lookup);
  virtual ~TDitherEngine() = default;
  TDitherEngine(const TDitherEngine&) = delete;
  TDitherEngine& operator=(const TDitherEngine&) = delete;

  // The palette index of the pixel at CurrentColumn and the colour that index
  // shows; moves CurrentColumn one step.
  virtual int ConvertPixel(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B);
  // Moves CurrentColumn one step; the error state stays as it is, so the
  // converted pixels of a row share their errors as if side by side.
  void SkipPixel() { FCurrentColumn += FStepDirection; }
  virtual void StartNextRow();
  // Converts the rest of the current row and starts the next. Bgr holds the
  // row's pixels as blue, green, red bytes; Indices receives one byte per
  // pixel, both addressed by column.
  virtual void ConvertRow(const uint8_t* Bgr, uint8_t* Indices);

  TColorLookup& ColorLookup() const { return FColorLookup; }
  int RowWidth() const { return FRowWidth; }
  int StepDirection() const { return FStepDirection; }
  int CurrentColumn() const { return FCurrentColumn; }

protected:
  TColorLookup& FColorLookup;
  int FRowWidth;
  int FStepDirection = 1;
  int FCurrentColumn = 0;
};

// Floyd-Steinberg: 7/16 to the next pixel in scan direction; on the next row
// 3/16 behind, 5/16 below and 1/16 ahead. One row of error cells per channel
// plus three running values, so each cell is written once per row.
class TFloydSteinbergDitherer final : public TDitherEngine {
public:
  TFloydSteinbergDitherer(int RowWidth, TColorLookup& Lookup);
  int ConvertPixel(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
  void StartNextRow() override;
  void ConvertRow(const uint8_t* Bgr, uint8_t* Indices) override;

  struct TRunning {
    int Cursor = 0; // cell of the column behind the pixel being converted
    std::array<int32_t, 3> Carry{}, Pending1{}, Pending2{};
  };

private:
  std::vector<int32_t> FErrors; // RowWidth + 2 cells of red, green, blue
  TRunning FState;
};

// Ditherers with a fixed kernel over two to four rows of error cells.
class TKernelDitherer : public TDitherEngine {
public:
  int ConvertPixel(uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t& R, uint8_t& G, uint8_t& B) override;
  void StartNextRow() override;
  void ConvertRow(const uint8_t* Bgr, uint8_t* Indices) override;

  enum class TKernel { Stucki, Sierra, JaJuNi, SteveArche, Burkes };

protected:
  TKernelDitherer(int RowWidth, TColorLookup& Lookup, TKernel Kernel);

private:
  TKernel FKernel;
  int FRowCount;
  int FGuard;          // pixel column x is cell x + FGuard of every row
  int FCursor;         // cell of the pixel being converted
  std::vector<int32_t> FStorage;
  std::array<int32_t*, 4> FRows{}; // current row first; cells of red, green, blue
};

// Stucki, Sierra and Jarvis-Judice-Ninke: five columns over three rows.
class TStuckiDitherer final : public TKernelDitherer {
public:
  TStuckiDitherer(int RowWidth, TColorLookup& Lookup) : TKernelDitherer(RowWidth, Lookup, TKernel::Stucki) {}
};
class TSierraDitherer final : public TKernelDitherer {
public:
  TSierraDitherer(int RowWidth, TColorLookup& Lookup) : TKernelDitherer(RowWidth, Lookup, TKernel::Sierra) {}
};
class TJaJuNiDitherer final : public TKernelDitherer {
public:
  TJaJuNiDitherer(int RowWidth, TColorLookup& Lookup) : TKernelDitherer(RowWidth, Lookup, TKernel::JaJuNi) {}
};
// Stevenson-Arce: seven columns over four rows.
class TSteveArcheDitherer final : public TKernelDitherer {
public:
  TSteveArcheDitherer(int RowWidth, TColorLookup& Lookup) : TKernelDitherer(RowWidth, Lookup, TKernel::SteveArche)
  {
  }
};
// Burkes: five columns over two rows.
class TBurkesDitherer final : public TKernelDitherer {
public:
  TBurkesDitherer(int RowWidth, TColorLookup& Lookup) : TKernelDitherer(RowWidth, Lookup, TKernel::Burkes) {}
};

// The ditherer of a dither mode; nullptr for a value outside the enumeration.
std::unique_ptr<TDitherEngine> CreateDitherer(TDitherMode Mode, int RowWidth, TColorLookup& Lookup);
