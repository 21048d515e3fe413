/*
 * Keeps one constant table that ties each filter action to its handler, dialog, driver key and
 * button hint, and answers lookups on it. FindFilterCommand turns an action into its row;
 * FilterKey and FilterHint then pick that row's text for the current edition. The rows hold
 * pointers to members of TAVIForm instead of objects, so the table itself needs no form, and a
 * lookup has to be given one. The data never changes while the program runs, so the returned span
 * and row pointers may be kept but must not be freed.
 */
#include "filters/FilterCommandTable.h"

#include "app/AVIForm.h"
#include "platform/Edition.h"

#include <QString>

#include <iterator>

namespace {

// The action, its handler, its name and its caption's text key, all named
// after the filter.
#define FILTER(name) &TAVIForm::Action##name, &TAVIForm::Action##name##Execute, "Action" #name, "Filter" #name

// FILTER fills the first four fields: FILTER(Tile) gives ActionTile, ActionTileExecute,
// "ActionTile" and "FilterTile", so its argument must match members of TAVIForm or the row does
// not compile. A selector has meaning only together with its dialog: 7 is Swirl under fdEffect but
// GlassTile under fdTwoTrack. For fdEffect it is also the index of the effect's row in the slider
// table of FormEffect.cpp, so the two tables have to be renumbered together. A row that ends at
// its English hint gets pcNothing; Plasma, Fisheye and Shadow name a check of their own.
const FilterCommand kCommands[] = {
    // Artistic
    {FILTER(3DGrid), fcArtistic, fdTwoTrack, 6, "3DGrid", nullptr, "Применить: 3D сетка", "Apply: 3D grid"},
    {FILTER(Video), fcArtistic, fdGroup, 7, "Video", nullptr, "Применить: Видео", "Apply: Video"},
    {FILTER(GlassTile), fcArtistic, fdTwoTrack, 7, "Glasstile", nullptr, "Применить: Зеркальные отражения",
     "Apply: Glasstile"},
    // This hint was never translated.
    {FILTER(Illusion), fcArtistic, fdEffect, 14, "Illusion", nullptr, "Apply: Illusion", "Apply: Illusion"},
    {FILTER(Rain), fcArtistic, fdTwoTrack, 4, "Rain drops", nullptr, "Применить: Капли дождя", "Apply: Rain drops"},
    {FILTER(Tile), fcArtistic, fdEffect, 1, "Tile", nullptr, "Применить: Каскад", "Apply: Tile"},
    {FILTER(Oil), fcArtistic, fdTwoTrack, 3, "Oil paint", nullptr, "Применить: Мазки краски", "Apply: Oil paint"},
    {FILTER(TileReflection), fcArtistic, fdRgb, 3, "Tile reflection", nullptr, "Применить: Отражение в плитке",
     "Apply: Tile reflection"},
    {FILTER(DetectEdge), fcArtistic, fdGroup, 11, "Detect edge", nullptr, "Применить: Очертания", "Apply: Detect edge"},
    {FILTER(Puzzle), fcArtistic, fdTwoTrack, 2, "Puzzle", nullptr, "Применить: Пазлы", "Apply: Puzzle"},
    {FILTER(Pixelate), fcArtistic, fdEffect, 6, "Pixelate", nullptr, "Применить: Пикселизация", "Apply: Pixelate"},
    {FILTER(Plasma), fcArtistic, fdPlasma, -1, "Plasma", nullptr, "Применить: Плазма", "Apply: Plasma", pcTwoFrames},
    {FILTER(Threshold), fcArtistic, fdEffect, 15, "Threshold", nullptr, "Применить: Порог", "Apply: Threshold"},
    {FILTER(Texture), fcArtistic, fdGroup, 0, "Texture", nullptr, "Применить: Текстура", "Apply: Texturize"},
    {FILTER(Fractal), fcArtistic, fdEffect, 21, "Fractal", nullptr, "Применить: Фрактал", "Apply: Fractal"},
    // Distort
    {FILTER(Swirl), fcDistort, fdEffect, 7, "Swirl", nullptr, "Применить: Вихрь", "Apply: Swirl"},
    {FILTER(Ripple), fcDistort, fdGroup, 5, "Ripple", nullptr, "Применить: Волнистость", "Apply: Ripple"},
    {FILTER(Water), fcDistort, fdWater, -1, "Water", nullptr, "Применить: Волны", "Apply: Water"},
    {FILTER(GaussBlur), fcDistort, fdEffect, 11, "GaussBlur", nullptr, "Применить: Гауссово размытие",
     "Apply: Gauss blur"},
    {FILTER(Warp), fcDistort, fdEffect, 8, "Warp", nullptr, "Применить: Деформация", "Apply: Warp"},
    {FILTER(Ribbon), fcDistort, fdTwoTrack, 5, "Ribbon", nullptr, "Применить: Лента", "Apply: Ribbon"},
    {FILTER(Moire), fcDistort, fdEffect, 5, "Moire", nullptr, "Применить: Муар", "Apply: Moire"},
    {FILTER(BlurRadial), fcDistort, fdEffect, 22, "Blur radial", nullptr, "Применить: Радиальное размытие",
     "Apply: Blur radial"},
    {FILTER(Shake), fcDistort, fdGroup, 3, "Shake", nullptr, "Применить: Рябь", "Apply: Shake"},
    {FILTER(Fisheye), fcDistort, fdFishEye, -1, "Fish eye", nullptr, "Применить: Рыбий глаз", "Apply: Fish eye",
     pcSize},
    {FILTER(AntiAlias), fcDistort, fdEffect, 9, "AntiAlias", nullptr, "Применить: Сглаживание", "Apply: Antialias"},
    {FILTER(Sphere), fcDistort, fdTwoTrack, 1, "Sphere", nullptr, "Применить: Сфера", "Apply: Spherize"},
    {FILTER(Twist), fcDistort, fdEffect, 12, "Twist", nullptr, "Применить: Твист", "Apply: Twist"},
    {FILTER(Shadow), fcDistort, fdGroup, 4, "Shadow", nullptr, "Применить: Тень", "Apply: Shadow", pcSize},
    {FILTER(Figure), fcDistort, fdGroup, 8, "Figure", nullptr, "Применить: Фигурную деформацию", "Apply: Figure"},
    {FILTER(Cylinder), fcDistort, fdEffect, 13, "Cylinder", nullptr, "Применить: Цилиндр", "Apply: Cylinder"},
    {FILTER(Tailor), fcDistort, fdTwoTrack, 0, "Tailor", nullptr, "Применить: Tailor", "Apply: Tailor"},
    // Stylize
    {FILTER(LensFire), fcStylize, fdTwoTrack, 8, "Lens fire", nullptr, "Применить: Блик", "Apply: Lens fire"},
    {FILTER(Wind), fcStylize, fdEffect, 10, "Wind", nullptr, "Применить: Ветер", "Apply: Wind"},
    {FILTER(Trace), fcStylize, fdEffect, 0, "Trace", nullptr, "Применить: Контур", "Apply: Trace"},
    {FILTER(Marble), fcStylize, fdMarble, -1, "Marble", nullptr, "Применить: Мрамор", "Apply: Marble"},
    {FILTER(Watermark), fcStylize, fdPattern, -1, "Watermark", nullptr, "Применить: Наложение фона",
     "Apply: Watermark"},
    {FILTER(Posterized), fcStylize, fdEffect, 3, "Posterized", nullptr, "Применить: Пастарайз", "Apply: Posterize"},
    {FILTER(Soften), fcStylize, fdGroup, 1, "Soften", nullptr, "Применить: Размытие", "Apply: Soften"},
    {FILTER(Sharpness), fcStylize, fdGroup, 9, "Sharpness", nullptr, "Применить: Резкость", "Apply: Sharpness"},
    {FILTER(Emboss), fcStylize, fdGroup, 10, "Emboss", nullptr, "Применить: Рельеф", "Apply: Emboss"},
    {FILTER(Solorized), fcStylize, fdEffect, 2, "Solorized", nullptr, "Применить: Солорайз", "Apply: Solorize"},
    {FILTER(Noise), fcStylize, fdGroup, 2, "Noise", nullptr, "Применить: Шум", "Apply: Noise"},
    {FILTER(SplitLight), fcStylize, fdEffect, 20, "SplitLight", nullptr, "Применить: Split light",
     "Apply: Split light"},
    // Mode
    {FILTER(Gamma), fcMode, fdEffect, 4, "Gamma", nullptr, "Применить: Гамма коррекция", "Apply: Gamma"},
    {FILTER(Contrast), fcMode, fdEffect, 17, "Contrast", nullptr, "Применить: Контрастность", "Apply: Contrast"},
    {FILTER(AutoContrast), fcMode, fdNone, -1, "AutoContrast", nullptr, "Применить: Контрастность (авто)",
     "Apply: Contrast (auto)"},
    {FILTER(Monochrome), fcMode, fdNone, -1, "Monochrome", nullptr, "Применить: Монохромность", "Apply: Monochrome"},
    {FILTER(AutoColor), fcMode, fdNone, -1, "Auto color", nullptr, "Применить: Настройка цвета (авто)",
     "Apply: Auto color enhance"},
    {FILTER(Saturation), fcMode, fdEffect, 19, "Saturation", nullptr, "Применить: Насыщенность", "Apply: Saturation"},
    {FILTER(Inverse), fcMode, fdNone, -1, "Inverse", nullptr, "Применить: Инверсию", "Apply: Inverse"},
    {FILTER(GreyScale), fcMode, fdNone, -1, "GreyScale", nullptr, "Применить: Оттенки серого", "Apply: Grayscale"},
    {FILTER(Halftone), fcMode, fdNone, -1, "Halftone", nullptr, "Применить: Полутона", "Apply: Halftone"},
    {FILTER(Sepia), fcMode, fdEffect, 16, "Sepia", nullptr, "Применить: Сепиа", "Apply: Sepia"},
    {FILTER(ColorTone), fcMode, fdRgb, 2, "ColorTone", "Color tone", "Применить: Тональность", "Apply: Color tone"},
    {FILTER(Increase), fcMode, fdGroup, 12, "Increase", nullptr, "Применить: Увеличение", "Apply: Increase"},
    {FILTER(Lightness), fcMode, fdEffect, 18, "Lightness", nullptr, "Применить: Яркость", "Apply: Lightness"},
    {FILTER(HLS), fcMode, fdRgb, 1, "HLS", nullptr, "Применить: HLS", "Apply: HLS"},
    {FILTER(RGB), fcMode, fdRgb, 0, "RGB", nullptr, "Применить: RGB", "Apply: RGB"},
};
// 15 artistic, 17 distort, 12 stylize and 15 mode rows make the 59. Only the number is compared,
// so a new command needs both its row and a new count here, and keeping the rows distinct is up to
// whoever edits them.
static_assert(std::size(kCommands) == 59, "every filter command once");

#undef FILTER

} // namespace

// The array converts to a span without a copy, so callers read the static rows directly.
std::span<const FilterCommand> FilterCommands() { return kCommands; }

// Walks the rows in order and compares pointers, not names: each member pointer is applied to the
// given form, and the first row whose action is the same object wins. The action must therefore
// belong to this very form; one from another TAVIForm finds nothing. A null action would match a
// row whose action the form has not created yet, so call this once the actions exist.
const FilterCommand* FindFilterCommand(const TAVIForm& form, const TAction* action)
{
  for (const FilterCommand& command : kCommands)
    if (form.*command.Action == action)
      return &command;
  return nullptr;
}

// The English key is used only where a row has one, and otherwise Key serves both editions.
// ColorTone is the one row that differs: "Color tone" in the English edition, "ColorTone" in the
// Russian.
QString FilterKey(const FilterCommand& command)
{
  return QString::fromUtf8(IsEnglishEdition() && command.EnglishKey ? command.EnglishKey : command.Key);
}

// There is no fallback here as there is for the key, so a new row must fill in both hints even
// when they are equal, as Illusion does. The Russian texts are not ASCII, which is why they are
// decoded as UTF-8.
QString FilterHint(const FilterCommand& command)
{
  return QString::fromUtf8(IsEnglishEdition() ? command.EnglishHint : command.Hint);
}
