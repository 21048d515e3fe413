/*
 * Ties the rows of three GIF drop-down lists to library values, builds those lists, and converts a
 * bitmap through the GIF library for a preview. Paired arrays of names and values give a row its
 * meaning, so a row number is what passes between a list and the lookup functions. The conversion
 * reads no list itself: it works from the library's global defaults, which the caller has to set
 * first.
 */
#include "output/GifOptionBoxes.h"

#include "app/DialogLayout.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Bitmap.h"
#include "platform/ui/StdCtrls.h"

#include <array>

namespace {

// Row i here is the text of row i in kReductions, so the two arrays must be reordered together.
// The dialog's defaults button also selects row 6 by number.
constexpr std::array<const char*, 8> kReductionNames{"Netscape",  "Monochrome", "GrayScale", "WindowsGray",
                                                     "Windows20", "Windows256", "Quantize",  "QuantizeWindows"};
constexpr std::array<TColorReduction, 8> kReductions{rmNetscape,  rmMonochrome, rmGrayScale, rmWindowsGray,
                                                     rmWindows20, rmWindows256, rmQuantize,  rmQuantizeWindows};
constexpr std::array<const char*, 7> kDitherNames{"FloydSteinberg", "Stucki", "Sierra", "JaJuNi",
                                                  "SteveArche",     "Burkes", "Nearest"};
constexpr std::array<TDitherMode, 7> kDithers{dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI,
                                              dmSteveArche,     dmBurkes, dmNearest};
// Row n stands for n + 3 bits: row 0 is 3 bits or 8 colours, row 5 is 8 bits or 256 colours.
constexpr std::array<const char*, 6> kColorNames{"8", "16", "32", "64", "128", "256"};

template <class Names> void Fill(TComboBox* box, const Names& names)
{
  box->SetStyle(csDropDownList);
  box->Clear();
  for (const char* name : names)
    box->Items()->Add(QString::fromLatin1(name));
}

} // namespace

TColorReduction ReductionOfItem(int item)
{
  return item >= 0 && item < int(kReductions.size()) ? kReductions[size_t(item)] : rmQuantize;
}

TDitherMode DitherOfItem(int item)
{
  return item >= 0 && item < int(kDithers.size()) ? kDithers[size_t(item)] : dmNearest;
}

int BitsOfItem(int item) { return item >= 0 && item < int(kColorNames.size()) ? item + 3 : 8; }

int ItemOfReduction(int reduction)
{
  for (size_t i = 0; i < kReductions.size(); ++i)
    if (kReductions[i] == reduction)
      return int(i);
  return -1;
}

int ItemOfDither(int dither)
{
  for (size_t i = 0; i < kDithers.size(); ++i)
    if (kDithers[i] == dither)
      return int(i);
  return -1;
}

int ItemOfBits(int bits) { return bits >= 3 && bits <= 8 ? bits - 3 : -1; }

TComboBox* MakeLabelledBox(QWidget* parent, const char* name, const char* labelKey, int top, int labelWidth,
                           int boxWidth)
{
  auto* label = MakeControl<TLabel>(parent, "Label", 10, top + 3, labelWidth, 18);
  label->SetCaption(Txt(labelKey));
  auto* box = MakeControl<TComboBox>(parent, name, 10 + labelWidth, top, boxWidth, 24);
  box->SetStyle(csDropDownList);
  return box;
}

TGifBoxes TGifBoxes::Make(QWidget* parent, int top, int step, int labelWidth, int boxWidth)
{
  TGifBoxes boxes;
  boxes.Reduction = MakeLabelledBox(parent, "ComboReduction", "GifReduction", top, labelWidth, boxWidth);
  boxes.Dither = MakeLabelledBox(parent, "ComboDither", "GifDither", top + step, labelWidth, boxWidth);
  boxes.Color = MakeLabelledBox(parent, "ComboColor", "GifColors", top + 2 * step, labelWidth, boxWidth);
  Fill(boxes.Reduction, kReductionNames);
  Fill(boxes.Dither, kDitherNames);
  Fill(boxes.Color, kColorNames);
  return boxes;
}

TGifConversion ConvertWithGifDefaults(const TBitmap& picture)
{
  TGifConversion result;
  result.Picture = std::make_unique<TBitmap>();
  // An empty picture gives an empty bitmap and no colours, so Picture is never null in a returned
  // result.
  if (picture.Empty())
    return result;
  TGIFImage image;
  image.Assign(&picture);
  image.OptimizeColorMap();
  // The image's global table, or the first frame's own one.
  const TGIFColorMap* map = image.GetColorMap();
  // A global table with no entries counts as missing, and the frame's table is then used instead.
  // If neither exists, Colors stays empty.
  if ((!map || map->Count() == 0) && image.Images().Count() > 0)
    map = image.Images()[0]->GetActiveColorMap();
  if (map)
    for (int i = 0; i < map->Count(); ++i)
      result.Colors.push_back(map->GetColor(i));
  // The colours were read from the GIF image and not from this bitmap, because at 24 bits per
  // pixel a bitmap no longer carries a colour table.
  result.Picture->Assign(&image);
  result.Picture->SetPixelFormat(pf24bit);
  return result;
}
