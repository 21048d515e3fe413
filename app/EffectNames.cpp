// The texts behind the filter dialogs' captions and the customiser's rows.
#include "app/EffectNames.h"

#include "platform/Edition.h"

#include <array>
#include <iterator>
#include <vector>

namespace {

// Keeps the filter names in Russian and English in one fixed table and serves them as QString
// texts in one language at a time. InitEffectNames converts the column of the current edition into
// a single shared list, and the reader functions hand out spans that look straight into that list
// without copying. Filling must therefore come before reading, and a span taken earlier must not
// be used once the list is filled again or freed. Before filling and after freeing, the readers
// return empty spans.
struct NamePair {
  const char* Russian;
  const char* English;
};

// The dialogs' blocks, then the customiser's categories, each in index
// order. Some Russian texts differ from the same filter's command caption
// ("Пастерайз", "Гауссова размытие", "Контрастность(авто)"): each row keeps
// the text its table has always shown.
constexpr NamePair kNames[] = {
    // one-slider dialog
    {"Контур", "Trace"},
    {"Каскад", "Tile"},
    {"Солорайз", "Solorize image"},
    {"Пастарайз", "Posterize image"},
    {"Гамма коррекция", "Gamma correction"},
    {"Муар", "Moire"},
    {"Пикселизация", "Pixelate"},
    {"Вихрь", "Swirl"},
    {"Деформация", "Warp"},
    {"Сглаживание", "Antialias"},
    {"Ветер", "Wind"},
    {"Гауссово размытие", "Gauss blur"},
    {"Твист", "Twist"},
    {"Цилиндр", "Cylinder"},
    {"Иллюзия", "Illusion"},
    {"Порог", "Threshold"},
    {"Сепиа", "Sepia"},
    {"Контрастность", "Contrast"},
    {"Яркость", "Lightness"},
    {"Насыщенность", "Saturation"},
    {"Split light", "Split light"},
    {"Фрактал", "Fractal"},
    {"Радиальное размытие", "Blur radial"},
    // two-slider dialog
    {"Tailor", "Tailor"},
    {"Сфера", "Spherize"},
    {"Пазлы", "Puzzle"},
    {"Мазки краски", "Oil paint"},
    {"Капли дождя", "Rain drops"},
    {"Лента", "Ribbon"},
    {"3D сетка", "3D grid"},
    {"Зеркальные отражения", "Glasstile"},
    {"Блик", "Lens fire"},
    // type-and-slider dialog; number 6 serves no filter
    {"Текстура", "Texturize"},
    {"Размытие", "Soften"},
    {"Шум", "Noise"},
    {"Рябь", "Shake"},
    {"Тень", "Shadow"},
    {"Волнистость", "Ripple"},
    {"", " "},
    {"Видео", "Video"},
    {"Фигурная деформация", "Figure"},
    {"Резкость", "Sharpness"},
    {"Рельеф", "Emboss"},
    {"Очертания", "Detect Edge"},
    {"Увеличение", "Increase"},
    // colour dialog
    {"RGB", "RGB"},
    {"HLS", "HLS"},
    {"Тональность", "Color tone"},
    {"Отражение в плитке", "Tile reflection"},
    // customiser: Artistic
    {"3D сетка", "3D grid"},
    {"Видео", "Video"},
    {"Зеркальные отражения", "Glasstile"},
    {"Иллюзия", "Illusion"},
    {"Капли дождя", "Rain drops"},
    {"Каскад", "Tile"},
    {"Мазки краски", "Oil paint"},
    {"Отражение в плитке", "Tile reflection"},
    {"Очертания", "Detect edge"},
    {"Пазлы", "Puzzle"},
    {"Пикселизация", "Pixelate"},
    {"Плазма", "Plasma"},
    {"Порог", "Threshold"},
    {"Текстура", "Texturize"},
    {"Фрактал", "Fractal"},
    // customiser: Distort
    {"Вихрь", "Swirl"},
    {"Волнистость", "Ripple"},
    {"Волны", "Water"},
    {"Гауссова размытие", "Gauss blur"},
    {"Деформация", "Warp"},
    {"Лента", "Ribbon"},
    {"Муар", "Moire"},
    {"Радиальное размытие", "Blur radial"},
    {"Рыбий глаз", "Fish eye"},
    {"Рябь", "Shake"},
    {"Сглаживание", "Antialias"},
    {"Сфера", "Spherize"},
    {"Твист", "Twist"},
    {"Тень", "Shadow"},
    {"Фигурная деформация", "Figure"},
    {"Цилиндр", "Cylinder"},
    {"Tailor", "Tailor"},
    // customiser: Mode
    {"Гамма коррекция", "Gamma"},
    {"Контрастность", "Contrast"},
    {"Контрастность(авто)", "Contrast(auto)"},
    {"Монохромность", "Monochrome"},
    {"Настройка цвета (авто)", "Auto color enhance"},
    {"Насыщенность", "Saturation"},
    {"Негатив", "Inverse"},
    {"Оттенки серого", "Grayscale"},
    {"Полутона", "Halftone"},
    {"Сепиа", "Sepia"},
    {"Тональность", "Color tone"},
    {"Увеличение", "Increase"},
    {"Яркость", "Lightness"},
    {"HLS", "HLS"},
    {"RGB", "RGB"},
    // customiser: Stylize
    {"Блик", "Lens fire"},
    {"Ветер", "Wind"},
    {"Контур", "Trace"},
    {"Мрамор", "Marble"},
    {"Наложение фона", "Watermark"},
    {"Пастерайз", "Posterize"},
    {"Размытие", "Soften"},
    {"Резкость", "Sharpness"},
    {"Рельеф", "Emboss"},
    {"Солорайз", "Solorize"},
    {"Шум", "Noise"},
    {"Split light", "Split light"},
};
// Ties the number of rows to the header's constants, 49 + 59 = 108, so an added or lost row stops
// the build. Only the total is checked: a row moved from one block to another still passes, and
// the header's offsets and the sizes in kTables must then be changed by hand.
static_assert(std::size(kNames) == EffectNameCount + CustomizeCaptionCount);

// First entry and size of each of the eight tables within kNames.
constexpr std::array<std::array<int, 2>, 8> kTables = {{
    {EffectNamesOneSlider, 23},
    {EffectNamesTwoTrack, 9},
    {EffectNamesGroup, 13},
    {EffectNamesRgb, 4},
    {EffectNameCount + CustomizeArtistic, 15},
    {EffectNameCount + CustomizeDistort, 17},
    {EffectNameCount + CustomizeMode, 15},
    {EffectNameCount + CustomizeStylize, 12},
}};

// As a local static the list is built, empty, at the first call, so it exists whichever function
// asks for it first.
std::vector<QString>& Texts()
{
  static std::vector<QString> texts;
  return texts;
}

} // namespace

void InitEffectNames()
{
  std::vector<QString>& texts = Texts();
  // Lets a second call replace the texts instead of appending another 108 behind them.
  texts.clear();
  texts.reserve(std::size(kNames));
  const bool english = IsEnglishEdition();
  // Keeps the row order of kNames, on which all offsets rest. The literals are read as UTF-8, so
  // this source must stay in that encoding.
  for (const NamePair& name : kNames)
    texts.push_back(QString::fromUtf8(english ? name.English : name.Russian));
}

void FreeEffectNames()
{
  Texts().clear();
  // Clearing alone leaves the capacity in place; this asks the vector to give back the memory too.
  Texts().shrink_to_fit();
}

std::span<const QString> EffectNames()
{
  const std::span<const QString> all(Texts());
  // Taking 49 entries from an empty span would be undefined, so an unfilled list is passed on as
  // it is.
  return all.empty() ? all : all.first(EffectNameCount);
}

std::span<const QString> CustomizeCaptions()
{
  const std::span<const QString> all(Texts());
  // Callers count from 0 here: the third Distort row is 15 + 2 = 17 in this span and 49 + 17 = 66
  // in the list.
  return all.empty() ? all : all.subspan(EffectNameCount, CustomizeCaptionCount);
}

std::span<const QString> EffectNameTable(int table)
{
  const std::span<const QString> all(Texts());
  if (all.empty() || table < 0 || table >= static_cast<int>(kTables.size()))
    return {};
  // Table 6, for example, starts at 49 + 32 = 81 and has 15 entries, up to 95; table 7 follows at
  // 96 and ends with the last entry, 107.
  return all.subspan(kTables[table][0], kTables[table][1]);
}
