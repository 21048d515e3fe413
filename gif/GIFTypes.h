#pragma once

#include "platform/Exceptions.h"
#include "platform/Types.h"

#include <QString>

#include <cstdint>
#include <functional>

// Basic types of the GIF library: enumerations, the byte records of the file
// and the library's exception.

enum TGIFVersion : uint8_t { gvUnknown, gv87a, gv89a };
enum TGIFSeverity : uint8_t { gsInfo, gsWarning, gsError };
enum TDisposalMethod : uint8_t { dmNone, dmNoDisposal, dmBackground, dmPrevious };
enum TGIFCompression : uint8_t { gcLZW, gcRLE };
enum TColorReduction : uint8_t {
  rmNone,
  rmWindows20,
  rmWindows256,
  rmWindowsGray,
  rmMonochrome,
  rmGrayScale,
  rmNetscape,
  rmQuantize,
  rmQuantizeWindows,
  rmPalette
};
enum TDitherMode : uint8_t { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };

enum TGIFOptimizeOption : uint8_t { ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors };
// Bit n set = option n chosen.
using TGIFOptimizeOptions = uint8_t;

constexpr TGIFOptimizeOptions GIFOptimizeOption(TGIFOptimizeOption option)
{
  return static_cast<TGIFOptimizeOptions>(1u << option);
}
constexpr bool HasOptimizeOption(TGIFOptimizeOptions set, TGIFOptimizeOption option)
{
  return (set & GIFOptimizeOption(option)) != 0;
}

enum TGIFDrawOption : uint8_t {
  goAsync,
  goTransparent,
  goAnimate,
  goLoop,
  goLoopContinously,
  goValidateCanvas,
  goDirectDraw,
  goClearOnLoop,
  goTile,
  goDither,
  goAutoDither
};
// Bit n set = option n chosen.
using TGIFDrawOptions = uint16_t;

constexpr uint16_t GIFOption(TGIFDrawOption option) { return static_cast<uint16_t>(1u << option); }
constexpr bool HasGIFOption(TGIFDrawOptions set, TGIFDrawOption option) { return (set & GIFOption(option)) != 0; }

struct TGIFVersionRec {
  char Text[3];
};

// The logical screen descriptor, field for field as in the file (7 bytes).
struct TLogicalScreenRec {
  uint16_t ScreenWidth = 0;
  uint16_t ScreenHeight = 0;
  uint8_t PackedFields = 0;
  uint8_t BackgroundColorIndex = 0;
  uint8_t AspectRatio = 0;
};

// The image descriptor of a frame, field for field as in the file (10 bytes).
struct TImageDescriptor {
  uint8_t Separator = 0x2C;
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t PackedFields = 0;
};

// One colour table entry, in the order of the file.
struct TGIFColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const TGIFColor&, const TGIFColor&) = default;
};

// One histogram entry of a colour map.
struct TUsageCount {
  int32_t Count = 0;
  int32_t Index = 0;
};

VELTO_DECLARE_EXCEPTION(GIFException, EInvalidGraphic)

// Receives the library's warnings; they never stop the operation.
using TGIFWarning = std::function<void(TObject* Sender, TGIFSeverity Severity, const QString& Message)>;

class TGIFImage;
class TGIFSubImage;
class TGIFHeader;
class TGIFColorMap;
class TGIFGlobalColorMap;
class TGIFLocalColorMap;
class TGIFExtension;
class TGIFGraphicControlExtension;
