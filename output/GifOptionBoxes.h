#pragma once

#include "gif/GIFTypes.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

class TBitmap;
class QWidget;
class TComboBox;

// The three drop-down lists of the GIF option dialogs and what their items
// stand for. The reduction list:
//   Netscape, Monochrome, GrayScale, WindowsGray, Windows20, Windows256,
//   Quantize, QuantizeWindows;
// the dither list: FloydSteinberg, Stucki, Sierra, JaJuNi, SteveArche,
// Burkes, Nearest; the colour list: 8 .. 256 colours for 3 .. 8 bits.
TColorReduction ReductionOfItem(int item);
TDitherMode DitherOfItem(int item);
int BitsOfItem(int item);
// The item of a value, -1 for a value that has none (rmNone, rmPalette).
int ItemOfReduction(int reduction);
int ItemOfDither(int dither);
int ItemOfBits(int bits);

// A drop-down list with its label ("Метод:" ...) on its left, in a group.
TComboBox* MakeLabelledBox(QWidget* parent, const char* name, const char* labelKey, int top, int labelWidth,
                           int boxWidth);

// The reduction, dither and colour-count lists with their labels, filled,
// one under the other from top, step pixels apart.
struct TGifBoxes {
  TComboBox* Reduction = nullptr;
  TComboBox* Dither = nullptr;
  TComboBox* Color = nullptr;
  static TGifBoxes Make(QWidget* parent, int top, int step, int labelWidth, int boxWidth);
};

// A new bitmap holding a GIF conversion of the picture made with the GIF
// library's four defaults of the moment (as a new image takes them), 24
// bits per pixel, with the converted image's colour table in table order.
struct TGifConversion {
  std::unique_ptr<TBitmap> Picture;
  std::vector<TColor> Colors;
};
TGifConversion ConvertWithGifDefaults(const TBitmap& picture);
