/*
 * Supplies the list of filter names for the current edition, each paired with its action's member
 * pointer. The names come from one table kept in the Russian order. The Russian edition gets that
 * order as it stands, while the English list is sorted afresh on each call and then has one entry
 * moved. The caller receives its own vector and may change it without touching the table.
 */
#include "filters/FilterNameTable.h"

#include "app/AVIForm.h"
#include "platform/Edition.h"

#include <algorithm>
#include <iterator>

namespace {

// One filter with its name in both editions. The names are independent of the command hints:
// Inverse is "Негатив" here but "Инверсию" in its hint, so a change in one table does not carry
// over to the other.
struct NameRow {
  TAction* TAVIForm::*Action;
  const char* Russian;
  const char* English;
};

// In the Russian edition's order: alphabetical except "Деформация", with
// the Latin names at the end.
const NameRow kNames[] = {
    {&TAVIForm::Action3DGrid, "3D сетка", "3D grid"},
    {&TAVIForm::ActionLensFire, "Блик", "Lens fire"},
    {&TAVIForm::ActionWind, "Ветер", "Wind"},
    {&TAVIForm::ActionVideo, "Видео", "Video"},
    {&TAVIForm::ActionSwirl, "Вихрь", "Swirl"},
    {&TAVIForm::ActionRipple, "Волнистость", "Ripple"},
    {&TAVIForm::ActionWater, "Волны", "Water"},
    {&TAVIForm::ActionGamma, "Гамма коррекция", "Gamma"},
    {&TAVIForm::ActionGaussBlur, "Гауссово размытие", "Gauss blur"},
    {&TAVIForm::ActionGlassTile, "Зеркальные отражения", "Glasstile"},
    {&TAVIForm::ActionIllusion, "Иллюзия", "Illusion"},
    {&TAVIForm::ActionWarp, "Деформация", "Warp"},
    {&TAVIForm::ActionRain, "Капли дождя", "Rain drops"},
    {&TAVIForm::ActionTile, "Каскад", "Tile"},
    {&TAVIForm::ActionContrast, "Контрастность", "Contrast"},
    {&TAVIForm::ActionAutoContrast, "Контрастность(авто)", "Contrast(auto)"},
    {&TAVIForm::ActionTrace, "Контур", "Trace"},
    {&TAVIForm::ActionRibbon, "Лента", "Ribbon"},
    {&TAVIForm::ActionOil, "Мазки краски", "Oil paint"},
    {&TAVIForm::ActionMonochrome, "Монохромность", "Monochrome"},
    {&TAVIForm::ActionMarble, "Мрамор", "Marble"},
    {&TAVIForm::ActionMoire, "Муар", "Moire"},
    {&TAVIForm::ActionWatermark, "Наложение фона", "Watermark"},
    {&TAVIForm::ActionAutoColor, "Настройка цвета (авто)", "Auto color enhance"},
    {&TAVIForm::ActionSaturation, "Насыщенность", "Saturation"},
    {&TAVIForm::ActionInverse, "Негатив", "Inverse"},
    {&TAVIForm::ActionTileReflection, "Отражение в плитке", "Tile reflection"},
    {&TAVIForm::ActionGreyScale, "Оттенки серого", "Grayscale"},
    {&TAVIForm::ActionDetectEdge, "Очертания", "Detect edge"},
    {&TAVIForm::ActionPuzzle, "Пазлы", "Puzzle"},
    {&TAVIForm::ActionPosterized, "Пастарайз", "Posterize"},
    {&TAVIForm::ActionPixelate, "Пикселизация", "Pixelate"},
    {&TAVIForm::ActionHalftone, "Полутона", "Halftone"},
    {&TAVIForm::ActionThreshold, "Порог", "Threshold"},
    {&TAVIForm::ActionBlurRadial, "Радиальное размытие", "Blur radial"},
    {&TAVIForm::ActionSoften, "Размытие", "Soften"},
    {&TAVIForm::ActionSharpness, "Резкость", "Sharpness"},
    {&TAVIForm::ActionEmboss, "Рельеф", "Emboss"},
    {&TAVIForm::ActionFisheye, "Рыбий глаз", "Fish eye"},
    {&TAVIForm::ActionShake, "Рябь", "Shake"},
    {&TAVIForm::ActionAntiAlias, "Сглаживание", "Antialias"},
    {&TAVIForm::ActionSepia, "Сепиа", "Sepia"},
    {&TAVIForm::ActionSolorized, "Солорайз", "Solorize"},
    {&TAVIForm::ActionSphere, "Сфера", "Spherize"},
    {&TAVIForm::ActionTwist, "Твист", "Twist"},
    {&TAVIForm::ActionTexture, "Текстура", "Texturize"},
    {&TAVIForm::ActionShadow, "Тень", "Shadow"},
    {&TAVIForm::ActionColorTone, "Тональность", "Color tone"},
    {&TAVIForm::ActionIncrease, "Увеличение", "Increase"},
    {&TAVIForm::ActionFigure, "Фигурная деформация", "Figure"},
    {&TAVIForm::ActionFractal, "Фрактал", "Fractal"},
    {&TAVIForm::ActionCylinder, "Цилиндр", "Cylinder"},
    {&TAVIForm::ActionNoise, "Шум", "Noise"},
    {&TAVIForm::ActionLightness, "Яркость", "Lightness"},
    {&TAVIForm::ActionHLS, "HLS", "HLS"},
    {&TAVIForm::ActionRGB, "RGB", "RGB"},
    {&TAVIForm::ActionSplitLight, "Split light", "Split light"},
    {&TAVIForm::ActionTailor, "Tailor", "Tailor"},
};
// 58 is the 59 commands less Plasma. A new filter needs its row here and a new FilterListNameCount
// in the header.
static_assert(std::size(kNames) == FilterListNameCount, "every offered filter once");

} // namespace

std::vector<FilterListName> FilterListNames()
{
  const bool english = IsEnglishEdition();
  std::vector<FilterListName> names;
  names.reserve(std::size(kNames));
  for (const NameRow& row : kNames)
    names.push_back({row.Action, QString::fromUtf8(english ? row.English : row.Russian)});
  // The table already stands in the Russian order, and a plain sort would move "Деформация" and
  // the Latin names away from their places.
  if (!english)
    return names;
  // The English list is sorted as a sorted list box sorts, ignoring case,
  // except that "RGB" has always stood after "Ripple".
  std::stable_sort(names.begin(), names.end(), [](const FilterListName& a, const FilterListName& b) {
    // Compares by character code with case folded, not by the rules of a language, so the order is
    // the same on every system and "3D grid" comes first.
    return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
  });
  // Finds an entry by its exact spelling, case included, and gives end() when there is none.
  const auto byName = [&names](const char* name) {
    return std::find_if(names.begin(), names.end(),
                        [name](const FilterListName& n) { return n.Name == QLatin1String(name); });
  };
  const auto rgb = byName("RGB");
  const auto ripple = byName("Ripple");
  // The sort leaves "Rain drops", "RGB", "Ribbon", "Ripple", since g comes before i. The rotation
  // shifts "Ribbon" and "Ripple" one place forward and puts "RGB" where "Ripple" stood. Both names
  // must stay in the English column: with "Ripple" gone, ripple + 1 would lie beyond the end.
  if (rgb < ripple)
    std::rotate(rgb, rgb + 1, ripple + 1);
  return names;
}
