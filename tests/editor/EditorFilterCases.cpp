/*
 * Builds the expected side of the editor's filter tests: a table that pairs the captions of each
 * filter with a direct call of its pixel routine, and a function that loads the main window with
 * test values. Each table entry reads its arguments from the form at the moment it runs, so the
 * values have to be set first. Where a filter has several variants, the table names one routine
 * outright, and the type set by the second function has to select that same variant in the editor.
 * The two functions must therefore be changed together.
 */
#include "tests/editor/EditorFilterCases.h"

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

// Some routines read no value, so the main window goes unused there.
#define CASE(russian, english, ...)                                                                                    \
  {                                                                                                                    \
    russian, english, [](TBitmap& b, [[maybe_unused]] const TAVIForm& f) { __VA_ARGS__; }                              \
  }

// The editor looks a filter up by its caption, so the captions here have to match its own letter
// for letter. They are UTF-8, and the tests decode them as such. A filter added to the editor
// needs an entry here as well, because a test compares the size of this table with
// EditorFilterCount.
const std::vector<EditorFilterCase>& EditorFilterCases()
{
  // Built on the first call and kept until the program ends, so callers may hold references to the
  // entries. The lambdas capture nothing and get bitmap and form as arguments, so one table serves
  // every form a test creates.
  static const std::vector<EditorFilterCase> cases = {
      CASE("Сглаживание", "Antialias", FilterAntiAlias(b, f.FAntiAliasValue)),
      CASE("Гамма коррекция", "Gamma", FilterGamma(b, f.FGammaValue)),
      CASE("Гауссово размытие", "Gauss blur", FilterGaussBlur(b, f.FGaussBlurValue)),
      CASE("HLS", "HLS", FilterHLS(b, f.FHLSValue1, f.FHLSValue2, f.FHLSValue3)),
      // Type 2: the third marble routine.
      CASE("Мрамор", "Marble", FilterMarble3(b, f.FMarbleTurbulence, f.FMarbleScale * 0.1)),
      CASE("Муар", "Moire", FilterMoire(b, f.FMoireValue)),
      CASE("Шум", "Noise", FilterNoise(b, f.FNoiseType, f.FNoiseValue)),
      CASE("Пикселизация", "Pixelate", FilterPixelate(b, f.FPixelateValue)),
      CASE("Пастарайз", "Posterize", FilterPosterized(b, f.FPosterizedValue)),
      CASE("Пазлы", "Puzzle", FilterPuzzle(b, f.FPuzzleParam1, f.FPuzzleParam2)),
      // Type 1: the triangle.
      CASE("Волнистость", "Ripple", FilterRippleTriangle(b, f.FRippleValue)),
      CASE("RGB", "RGB", FilterRGB(b, f.FRGBRed, f.FRGBGreen, f.FRGBBlue)),
      // Direction 2: up and right.
      CASE("Тень", "Shadow", FilterShadowUpRight(b, f.FShadowValue)),
      CASE("Рябь", "Shake", FilterShake(b, f.FShakeDirection, f.FShakeValue)),
      CASE("Сфера", "Spherize", FilterSphere(b, f.FSphereParam1, f.FSphereParam2)),
      CASE("Солорайз", "Solorize", FilterSolorized(b, f.FSolorizedValue)),
      CASE("Вихрь", "Swirl", FilterSwirl(b, f.FSwirlValue)),
      CASE("Tailor", "Tailor", FilterTailor(b, f.FTailorParam1, f.FTailorParam2)),
      CASE("Текстура", "Texturize", FilterTexture(b, f.FTextureType, f.FTextureValue)),
      CASE("Каскад", "Tile", FilterTile(b, f.FTileValue)),
      CASE("Контур", "Trace", FilterTrace(b, f.FTraceValue)),
      CASE("Деформация", "Warp", FilterWarp(b, f.FWarpValue)),
      CASE("Твист", "Twist", FilterTwist(b, f.FTwistValue)),
      CASE("Размытие", "Soften", FilterSoften(b, f.FSoftenType, f.FSoftenValue)),
      CASE("Волны", "Water", FilterWater(b, f.FWaterAmplitude, f.FWaterFrequency, true, false)),
      CASE("Ветер", "Wind", FilterWind(b, f.FWindValue)),
      CASE("Негатив", "Inverse", FilterInverse(b)),
      CASE("Оттенки серого", "Grayscale", FilterGreyScale(b)),
      CASE("Рыбий глаз", "Fish eye", FilterFishEye(b, f.FFisheyeRadius, f.FFisheyeZoom * 0.001, true)),
      CASE("Мазки краски", "Oil paint", FilterOilPaint(b, f.FOilParam1, static_cast<uint8_t>(f.FOilParam2))),
      CASE("Капли дождя", "Rain drops", FilterRainDrops(b, f.FRainParam1, f.FRainParam2)),
      CASE("Split light", "Split light", FilterSplitLight(b, f.FSplitLightValue)),
      CASE("Контрастность(авто)", "Contrast(auto)", FilterAutoContrast(b)),
      CASE("Цилиндр", "Cylinder", FilterCylinder(b, f.FCylinderValue)),
      CASE("Иллюзия", "Illusion", FilterIllusion(b, f.FIllusionValue)),
      CASE("Лента", "Ribbon", FilterRibbon(b, f.FRibbonParam1, f.FRibbonParam2)),
      CASE("Порог", "Threshold", FilterThreshold(b, f.FThresholdValue)),
      CASE("Тональность", "Color tone",
           FilterColorTone(b, f.FColorToneRed + f.FColorToneGreen * 256 + f.FColorToneBlue * 65536)),
      CASE("3D сетка", "3D grid", Filter3DGrid(b, f.F3DGridParam1, f.F3DGridParam2)),
      CASE("Видео", "Video", FilterVideo(b, f.FVideoType, f.FVideoValue)),
      CASE("Сепиа", "Sepia", FilterSepia(b, f.FSepiaValue)),
      CASE("Монохромность", "Monochrome", FilterMonochrome(b)),
      CASE("Яркость", "Lightness", FilterLightness(b, f.FLightnessValue)),
      CASE("Контрастность", "Contrast", FilterContrast(b, f.FContrastValue)),
      CASE("Насыщенность", "Saturation", FilterSaturation(b, f.FSaturationValue)),
      CASE("Фигурная деформация", "Figure", FilterFigure(b, f.FFigureType, f.FFigureValue)),
      CASE("Полутона", "Halftone", FilterHalftone(b)),
      CASE("Очертания", "Detect edge", FilterDetectEdge(b, f.FDetectEdgeType, f.FDetectEdgeValue)),
      CASE("Фрактал", "Fractal", FilterFractal(b, f.FFractalValue)),
      CASE("Зеркальные отражения", "Glasstile", FilterGlassTile(b, f.FGlassTileParam1, f.FGlassTileParam2)),
      CASE("Радиальное размытие", "Blur radial", FilterBlurRadial(b, f.FBlurRadialValue)),
      CASE("Настройка цвета (авто)", "Auto color enhance", FilterAutoColor(b)),
      CASE("Наложение фона", "Watermark", FilterWatermark(b, *f.FBackBitmap, f.FWatermarkLevel, true)),
      CASE("Отражение в плитке", "Tile reflection",
           FilterTileReflection(b, f.FTileReflectionParam1, f.FTileReflectionParam2, f.FTileReflectionParam3)),
      CASE("Блик", "Lens fire", FilterLensFire(b, f.FLensFireParam1, f.FLensFireParam2)),
      CASE("Резкость", "Sharpness", FilterSharpness(b, f.FSharpnessType, f.FSharpnessValue)),
      CASE("Рельеф", "Emboss", FilterEmboss(b, f.FEmbossType, f.FEmbossValue)),
      CASE("Увеличение", "Increase", FilterIncrease(b, f.FIncreaseType, f.FIncreaseValue)),
  };
  return cases;
}

#undef CASE

// Numbers do repeat from one filter to another, but the values passed to one routine differ among
// themselves, so two swapped arguments change the result. Call it again after a new main window is
// made, since the values live in that window.
void SetDistinctFilterValues(TAVIForm& f)
{
  f.FAntiAliasValue = 3;
  f.FGammaValue = 12;
  f.FGaussBlurValue = 2;
  // Each comma here joins separate assignments into one statement, so that a filter's values stay
  // on one line.
  f.FHLSValue1 = 20, f.FHLSValue2 = 5, f.FHLSValue3 = 12;
  // Type 2 has to stay in step with the table, which calls FilterMarble3 directly. The scale is
  // stored in tenths: 7 reaches the routine as 0.7.
  f.FMarbleTurbulence = 3, f.FMarbleScale = 7, f.FMarbleType = 2;
  f.FMoireValue = 7;
  f.FNoiseType = 1, f.FNoiseValue = 40;
  f.FPixelateValue = 4;
  f.FPosterizedValue = 3;
  f.FPuzzleParam1 = 3, f.FPuzzleParam2 = 4;
  // Type 1 selects the triangle that the table calls. Another type would make the editor run a
  // different routine from the expected one.
  f.FRippleType = 1, f.FRippleValue = 3;
  // Green is negative, so that lowering a channel is covered as well as raising it.
  f.FRGBRed = 30, f.FRGBGreen = -20, f.FRGBBlue = 10;
  // Direction 2 corresponds to FilterShadowUpRight in the table.
  f.FShadowDirection = 2, f.FShadowValue = 3;
  f.FShakeDirection = 1, f.FShakeValue = 3;
  f.FSphereParam1 = 30, f.FSphereParam2 = 60;
  f.FSolorizedValue = 100;
  f.FSwirlValue = 6;
  f.FTailorParam1 = 3, f.FTailorParam2 = 6;
  f.FTextureType = 1, f.FTextureValue = 6;
  f.FTileValue = 2;
  f.FTraceValue = 2;
  f.FWarpValue = 4;
  f.FTwistValue = 3;
  f.FSoftenType = 2, f.FSoftenValue = 30;
  // The table passes true and false as its last two arguments, which stand for the 1 and the 0 set
  // here. Changing either flag means changing that call too.
  f.FWaterAmplitude = 4, f.FWaterFrequency = 6, f.FWaterSinCos = 1, f.FWaterAxis = 0;
  f.FWindValue = 3;
  // The zoom is stored in thousandths, so 700 arrives as 0.7, and the 1 corresponds to the fixed
  // true in the table's call.
  f.FFisheyeRadius = 60, f.FFisheyeZoom = 700, f.FFisheyeInvert = 1;
  // The second value is narrowed to uint8_t for the call, so it has to stay within 0 to 255 to
  // arrive unchanged.
  f.FOilParam1 = 5, f.FOilParam2 = 3;
  f.FRainParam1 = 20, f.FRainParam2 = 4;
  f.FSplitLightValue = 2;
  f.FCylinderValue = 20;
  f.FIllusionValue = 5;
  f.FRibbonParam1 = 30, f.FRibbonParam2 = 70;
  f.FThresholdValue = 90;
  // The table packs the three into one colour with red in the low byte: 200 + 100 * 256 + 50 *
  // 65536 = 3302600, or 0x3264C8. Each has to stay within 0 to 255, or it would spill into the
  // next byte.
  f.FColorToneRed = 200, f.FColorToneGreen = 100, f.FColorToneBlue = 50;
  f.F3DGridParam1 = 6, f.F3DGridParam2 = 40;
  f.FVideoType = 1, f.FVideoValue = 30;
  f.FSepiaValue = 20;
  f.FLightnessValue = 60;
  f.FContrastValue = 150;
  f.FSaturationValue = 180;
  f.FFigureType = 2, f.FFigureValue = 30;
  f.FDetectEdgeType = 1, f.FDetectEdgeValue = 30;
  f.FFractalValue = 2;
  f.FGlassTileParam1 = 5, f.FGlassTileParam2 = 7;
  f.FBlurRadialValue = 6;
  // The 1 corresponds to the true in the table's call. That call also blends in the form's
  // FBackBitmap, which this function does not set, so the form must already have one.
  f.FWatermarkLevel = 60, f.FWatermarkInvert = 1;
  f.FTileReflectionParam1 = 30, f.FTileReflectionParam2 = 5, f.FTileReflectionParam3 = 10;
  f.FLensFireParam1 = 3, f.FLensFireParam2 = 5;
  f.FSharpnessType = 1, f.FSharpnessValue = 30;
  f.FEmbossType = 2, f.FEmbossValue = 30;
  f.FIncreaseType = 1, f.FIncreaseValue = 3;
}
