/*
 * Holds one table that ties each editor filter's two captions and its form action to a small
 * function that runs the pixel routine. A caller gets the whole table or looks up a row by
 * caption, then calls the row's function with a bitmap, the parameter slots and an optional
 * pattern picture. The function picks the slots its routine needs, converts them where necessary
 * and changes the bitmap in place. Filters with several variants go through RunSelected, which
 * chooses the routine by a type slot.
 */
#include "editor/EditorFilterTable.h"

#include "app/AVIForm.h"
#include "filters/pixels/ArtisticFilters.h"
#include "filters/pixels/ColorModelFilters.h"
#include "filters/pixels/ConvolutionFilters.h"
#include "filters/pixels/DisplaceFilters.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/EdgeFilters.h"
#include "filters/pixels/FractalFilter.h"
#include "filters/pixels/LensFlare.h"
#include "filters/pixels/MarbleFilters.h"
#include "filters/pixels/StylizeFilters.h"
#include "filters/pixels/TileFilters.h"
#include "filters/pixels/ToneFilters.h"
#include "platform/Edition.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace {

using S = TFilterParamSlots;

// Runs the routine the type value picks; a value none answers to runs none.
template <size_t N, typename... Args>
void RunSelected(const std::array<void (*)(TBitmap&, Args...), N>& routines, int type, TBitmap& b, Args... args)
{
  // Both ends are checked before indexing: with four routines, types 0 to 3 run one, while -1 or 4
  // leaves the bitmap untouched and reports nothing to the caller.
  if (type >= 0 && static_cast<size_t>(type) < N)
    routines[type](b, args...);
}

// Rows whose routine reads none of the slots.
#define PLAIN(routine) [](TBitmap& b, const S&, const TBitmap*) { routine(b); }
// Rows whose routine reads the listed slots, in this order.
#define SLOTS(routine, ...) [](TBitmap& b, const S& s, const TBitmap*) { routine(b, __VA_ARGS__); }

// Expands to the first three initialisers of a row, so their order must match the fields of
// EditorFilter. The action name is pasted before any macro expansion, which lets 3DGrid, not an
// identifier by itself, become Action3DGrid, and keeps RGB as written even if a macro of that name
// exists.
#define ROW(russian, english, action) russian, english, &TAVIForm::Action##action

// The lambdas capture nothing: everything a filter needs arrives through the arguments, and the
// slots are read only. Some rows convert a slot on the way, so a fish-eye zoom of 1500 reaches its
// routine as 1.5, and on/off slots become bool by comparison with 0. A slot must be listed in the
// position where its routine expects it, because swapping two integers would still compile.
const EditorFilter kFilters[] = {
    {ROW("Сглаживание", "Antialias", AntiAlias), SLOTS(FilterAntiAlias, s.FAntiAliasValue)},
    {ROW("Гамма коррекция", "Gamma", Gamma), SLOTS(FilterGamma, s.FGammaValue)},
    {ROW("Гауссово размытие", "Gauss blur", GaussBlur), SLOTS(FilterGaussBlur, s.FGaussBlurValue)},
    {ROW("HLS", "HLS", HLS), SLOTS(FilterHLS, s.FHLSValue1, s.FHLSValue2, s.FHLSValue3)},
    {ROW("Мрамор", "Marble", Marble),
     [](TBitmap& b, const S& s, const TBitmap*) {
       // The position is the meaning of the type slot: 0 runs FilterMarble1 and 5 runs
       // FilterMarble6, so reordering the array would change what existing values select.
       static constexpr std::array<void (*)(TBitmap&, int, double), 6> marble = {
           FilterMarble1, FilterMarble2, FilterMarble3, FilterMarble4, FilterMarble5, FilterMarble6};
       // A scale slot of 15 is passed as 1.5. The argument types must match the array's int and
       // double exactly, as the template deduces them from both places.
       RunSelected(marble, s.FMarbleType, b, s.FMarbleTurbulence, s.FMarbleScale * 0.1);
     }},
    {ROW("Муар", "Moire", Moire), SLOTS(FilterMoire, s.FMoireValue)},
    {ROW("Шум", "Noise", Noise), SLOTS(FilterNoise, s.FNoiseType, s.FNoiseValue)},
    {ROW("Пикселизация", "Pixelate", Pixelate), SLOTS(FilterPixelate, s.FPixelateValue)},
    {ROW("Пастарайз", "Posterize", Posterized), SLOTS(FilterPosterized, s.FPosterizedValue)},
    {ROW("Пазлы", "Puzzle", Puzzle), SLOTS(FilterPuzzle, s.FPuzzleParam1, s.FPuzzleParam2)},
    {ROW("Волнистость", "Ripple", Ripple),
     [](TBitmap& b, const S& s, const TBitmap*) {
       // Types 0 and 1 select the tooth and triangle routines, 2 and 3 the two random ones.
       static constexpr std::array<void (*)(TBitmap&, int), 4> ripple = {FilterRippleTooth, FilterRippleTriangle,
                                                                         FilterRippleRandom1, FilterRippleRandom2};
       // The type only selects the routine; the value is the one parameter passed on to it.
       RunSelected(ripple, s.FRippleType, b, s.FRippleValue);
     }},
    {ROW("RGB", "RGB", RGB), SLOTS(FilterRGB, s.FRGBRed, s.FRGBGreen, s.FRGBBlue)},
    {ROW("Тень", "Shadow", Shadow),
     [](TBitmap& b, const S& s, const TBitmap*) {
       // The direction counts up before down within left, then within right: 1 is down-left, 2 is
       // up-right.
       static constexpr std::array<void (*)(TBitmap&, int), 4> shadow = {FilterShadowUpLeft, FilterShadowDownLeft,
                                                                         FilterShadowUpRight, FilterShadowDownRight};
       // A direction outside 0 to 3 draws no shadow.
       RunSelected(shadow, s.FShadowDirection, b, s.FShadowValue);
     },
     6},
    {ROW("Рябь", "Shake", Shake), SLOTS(FilterShake, s.FShakeDirection, s.FShakeValue)},
    {ROW("Сфера", "Spherize", Sphere), SLOTS(FilterSphere, s.FSphereParam1, s.FSphereParam2)},
    {ROW("Солорайз", "Solorize", Solorized), SLOTS(FilterSolorized, s.FSolorizedValue)},
    {ROW("Вихрь", "Swirl", Swirl), SLOTS(FilterSwirl, s.FSwirlValue)},
    {ROW("Tailor", "Tailor", Tailor), SLOTS(FilterTailor, s.FTailorParam1, s.FTailorParam2)},
    {ROW("Текстура", "Texturize", Texture), SLOTS(FilterTexture, s.FTextureType, s.FTextureValue)},
    {ROW("Каскад", "Tile", Tile), SLOTS(FilterTile, s.FTileValue)},
    {ROW("Контур", "Trace", Trace), SLOTS(FilterTrace, s.FTraceValue)},
    {ROW("Деформация", "Warp", Warp), SLOTS(FilterWarp, s.FWarpValue)},
    {ROW("Твист", "Twist", Twist), SLOTS(FilterTwist, s.FTwistValue)},
    {ROW("Размытие", "Soften", Soften), SLOTS(FilterSoften, s.FSoftenType, s.FSoftenValue)},
    {ROW("Волны", "Water", Water),
     SLOTS(FilterWater, s.FWaterAmplitude, s.FWaterFrequency, s.FWaterSinCos != 0, s.FWaterAxis != 0)},
    {ROW("Ветер", "Wind", Wind), SLOTS(FilterWind, s.FWindValue)},
    {ROW("Негатив", "Inverse", Inverse), PLAIN(FilterInverse)},
    {ROW("Оттенки серого", "Grayscale", GreyScale), PLAIN(FilterGreyScale)},
    {ROW("Рыбий глаз", "Fish eye", Fisheye),
     SLOTS(FilterFishEye, s.FFisheyeRadius, s.FFisheyeZoom * 0.001, s.FFisheyeInvert != 0), 6},
    {ROW("Мазки краски", "Oil paint", Oil), SLOTS(FilterOilPaint, s.FOilParam1, static_cast<uint8_t>(s.FOilParam2))},
    {ROW("Капли дождя", "Rain drops", Rain), SLOTS(FilterRainDrops, s.FRainParam1, s.FRainParam2)},
    {ROW("Split light", "Split light", SplitLight), SLOTS(FilterSplitLight, s.FSplitLightValue)},
    {ROW("Контрастность(авто)", "Contrast(auto)", AutoContrast), PLAIN(FilterAutoContrast)},
    {ROW("Цилиндр", "Cylinder", Cylinder), SLOTS(FilterCylinder, s.FCylinderValue)},
    {ROW("Иллюзия", "Illusion", Illusion), SLOTS(FilterIllusion, s.FIllusionValue)},
    {ROW("Лента", "Ribbon", Ribbon), SLOTS(FilterRibbon, s.FRibbonParam1, s.FRibbonParam2)},
    {ROW("Порог", "Threshold", Threshold), SLOTS(FilterThreshold, s.FThresholdValue)},
    // One colour value: red in the low byte, then green, then blue.
    {ROW("Тональность", "Color tone", ColorTone),
     SLOTS(FilterColorTone, s.FColorToneRed + s.FColorToneGreen * 256 + s.FColorToneBlue * 65536)},
    {ROW("3D сетка", "3D grid", 3DGrid), SLOTS(Filter3DGrid, s.F3DGridParam1, s.F3DGridParam2)},
    {ROW("Видео", "Video", Video), SLOTS(FilterVideo, s.FVideoType, s.FVideoValue)},
    {ROW("Сепиа", "Sepia", Sepia), SLOTS(FilterSepia, s.FSepiaValue)},
    {ROW("Монохромность", "Monochrome", Monochrome), PLAIN(FilterMonochrome)},
    {ROW("Яркость", "Lightness", Lightness), SLOTS(FilterLightness, s.FLightnessValue)},
    {ROW("Контрастность", "Contrast", Contrast), SLOTS(FilterContrast, s.FContrastValue)},
    {ROW("Насыщенность", "Saturation", Saturation), SLOTS(FilterSaturation, s.FSaturationValue)},
    {ROW("Фигурная деформация", "Figure", Figure), SLOTS(FilterFigure, s.FFigureType, s.FFigureValue)},
    {ROW("Полутона", "Halftone", Halftone), PLAIN(FilterHalftone)},
    {ROW("Очертания", "Detect edge", DetectEdge), SLOTS(FilterDetectEdge, s.FDetectEdgeType, s.FDetectEdgeValue)},
    {ROW("Фрактал", "Fractal", Fractal), SLOTS(FilterFractal, s.FFractalValue)},
    {ROW("Зеркальные отражения", "Glasstile", GlassTile),
     SLOTS(FilterGlassTile, s.FGlassTileParam1, s.FGlassTileParam2)},
    {ROW("Радиальное размытие", "Blur radial", BlurRadial), SLOTS(FilterBlurRadial, s.FBlurRadialValue)},
    {ROW("Настройка цвета (авто)", "Auto color enhance", AutoColor), PLAIN(FilterAutoColor)},
    // The pattern picture comes first; without one there is nothing to lay over.
    {ROW("Наложение фона", "Watermark", Watermark),
     [](TBitmap& b, const S& s, const TBitmap* pattern) {
       // This is the one row that uses the third argument; the others leave it unnamed, so callers
       // may pass null for them. Here null leaves the bitmap as it was.
       if (pattern)
         FilterWatermark(b, *pattern, s.FWatermarkLevel, s.FWatermarkInvert != 0);
     }},
    {ROW("Отражение в плитке", "Tile reflection", TileReflection),
     SLOTS(FilterTileReflection, s.FTileReflectionParam1, s.FTileReflectionParam2, s.FTileReflectionParam3)},
    {ROW("Блик", "Lens fire", LensFire), SLOTS(FilterLensFire, s.FLensFireParam1, s.FLensFireParam2)},
    {ROW("Резкость", "Sharpness", Sharpness), SLOTS(FilterSharpness, s.FSharpnessType, s.FSharpnessValue)},
    {ROW("Рельеф", "Emboss", Emboss), SLOTS(FilterEmboss, s.FEmbossType, s.FEmbossValue)},
    {ROW("Увеличение", "Increase", Increase), SLOTS(FilterIncrease, s.FIncreaseType, s.FIncreaseValue)},
};
// Adding or removing a row stops the build until EditorFilterCount is changed to match.
static_assert(std::size(kFilters) == EditorFilterCount, "every filter the editor applies once");

#undef ROW
#undef SLOTS
#undef PLAIN

} // namespace

// The span refers to the static table itself, so it stays valid while the program runs and nothing
// is copied.
std::span<const EditorFilter> EditorFilters() { return kFilters; }

// The captions are stored as UTF-8 bytes and decoded on each call, with the edition deciding which
// of the two is used.
QString EditorFilterCaption(const EditorFilter& filter)
{
  return QString::fromUtf8(IsEnglishEdition() ? filter.EnglishCaption : filter.Caption);
}

// Finds the row whose caption in the running edition equals the given text. The match is exact,
// case included: "Gamma" finds its row in the English edition but gives null in the other, where
// the caption is Russian. Text kept from one edition may therefore not be found in the other.
const EditorFilter* FindEditorFilter(const QString& caption)
{
  // The first match wins, so captions have to stay distinct within each language or a later row
  // could not be reached by name.
  for (const EditorFilter& filter : kFilters)
    if (caption == EditorFilterCaption(filter))
      return &filter;
  // An unknown caption is an ordinary result, not an error, so the caller has to test for null
  // before using the row.
  return nullptr;
}
