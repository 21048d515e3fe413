/*
 * Checks the effect name tables of both editions: their sizes, where each block starts and ends in
 * the two flat tables, and the spelling of single entries. Every test first calls Use, which sets
 * the edition and then fills the tables; TearDown frees them and sets Russian again. The positions
 * matter as much as the texts, since entries are reached by a block's constant plus an offset.
 */
#include "app/EffectNames.h"
#include "platform/Edition.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tables of one edition for one test; the Russian edition comes back.
class EffectNamesTest : public ::testing::Test {
protected:
  void Use(Edition edition)
  {
    // The edition has to be set before the tables are filled, as their texts depend on it.
    SetEdition(edition);
    InitEffectNames();
  }
  void TearDown() override
  {
    // Runs a second time after FreedTablesAreEmpty, so freeing tables that are already empty must
    // do no harm.
    FreeEffectNames();
    SetEdition(Edition::Russian);
  }
};

bool Contains(std::span<const QString> table, const char* text)
{
  return std::find(table.begin(), table.end(), QString::fromUtf8(text)) != table.end();
}

} // namespace

TEST_F(EffectNamesTest, SizesOfTheFlatTablesAndOfTheEightTables)
{
  Use(Edition::Russian);
  EXPECT_EQ(EffectNames().size(), 49u);
  EXPECT_EQ(CustomizeCaptions().size(), 59u);
  // The first four add up to the 49 effect names (23 + 9 + 13 + 4) and the last four to the 59
  // captions (15 + 17 + 15 + 12).
  const size_t sizes[8] = {23, 9, 13, 4, 15, 17, 15, 12};
  for (int table = 0; table < 8; ++table)
    EXPECT_EQ(EffectNameTable(table).size(), sizes[table]) << table;
  // A table number outside 0 to 7 gives an empty table, on either side.
  EXPECT_TRUE(EffectNameTable(8).empty());
  EXPECT_TRUE(EffectNameTable(-1).empty());
}

TEST_F(EffectNamesTest, BlocksLineUpWithTheFlatTables)
{
  Use(Edition::Russian);
  const auto names = EffectNames();
  const auto captions = CustomizeCaptions();
  struct Case {
    std::span<const QString> Table;
    int Index;
    const char* Text;
  };
  // The plain numbers are mostly the last entries of blocks: 22 ends a first block of 23, and 31
  // the next one of 9. An entry added or lost in a block shifts those after it and fails here.
  const Case cases[] = {
      {names, EffectNamesOneSlider, "Контур"},
      {names, EffectNamesOneSlider + 3, "Пастарайз"},
      {names, EffectNamesOneSlider + 11, "Гауссово размытие"},
      {names, 22, "Радиальное размытие"},
      {names, EffectNamesTwoTrack, "Tailor"},
      {names, 31, "Блик"},
      {names, EffectNamesGroup, "Текстура"},
      {names, 38, ""},
      {names, 44, "Увеличение"},
      {names, EffectNamesRgb, "RGB"},
      {names, 48, "Отражение в плитке"},
      {captions, CustomizeArtistic, "3D сетка"},
      {captions, 14, "Фрактал"},
      {captions, CustomizeDistort, "Вихрь"},
      {captions, CustomizeDistort + 3, "Гауссова размытие"},
      {captions, 31, "Tailor"},
      {captions, CustomizeMode, "Гамма коррекция"},
      {captions, CustomizeMode + 2, "Контрастность(авто)"},
      {captions, 46, "RGB"},
      {captions, CustomizeStylize, "Блик"},
      {captions, CustomizeStylize + 5, "Пастерайз"},
      {captions, CustomizeStylize + 6, "Размытие"},
      {captions, 58, "Split light"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Table[c.Index], QString::fromUtf8(c.Text)) << c.Index;
}

TEST_F(EffectNamesTest, EachTableKeepsItsOwnSpelling)
{
  Use(Edition::Russian);
  // The same filter is spelt differently from table to table, so correcting one spelling to match
  // another breaks these checks.
  EXPECT_TRUE(Contains(EffectNameTable(0), "Пастарайз"));
  EXPECT_FALSE(Contains(EffectNameTable(0), "Пастерайз"));
  EXPECT_TRUE(Contains(EffectNameTable(7), "Пастерайз"));
  EXPECT_TRUE(Contains(EffectNameTable(5), "Гауссова размытие"));
  EXPECT_FALSE(Contains(EffectNameTable(5), "Гауссово размытие"));
  EXPECT_TRUE(Contains(EffectNameTable(6), "Контрастность(авто)"));
  // The stylize rows name each filter once: blur, and no enlargement.
  EXPECT_FALSE(Contains(EffectNameTable(7), "Увеличение"));
  for (const QString& caption : EffectNameTable(7))
    EXPECT_EQ(std::count(EffectNameTable(7).begin(), EffectNameTable(7).end(), caption), 1) << caption.toStdString();
}

TEST_F(EffectNamesTest, EnglishEditionNamesAndItsBlankEntry)
{
  Use(Edition::English);
  EXPECT_EQ(EffectNames()[0], "Trace");
  // English holds a single blank at this place, where the Russian table has an empty text.
  EXPECT_EQ(EffectNames()[EffectNamesGroup + 6], " ");
  EXPECT_EQ(EffectNames()[EffectNamesGroup + 11], "Detect Edge");
  EXPECT_EQ(CustomizeCaptions()[CustomizeMode + 4], "Auto color enhance");
  EXPECT_EQ(CustomizeCaptions()[CustomizeStylize + 9], "Solorize");
}

TEST_F(EffectNamesTest, FreedTablesAreEmpty)
{
  Use(Edition::Russian);
  FreeEffectNames();
  // The tables are asked for again after the free, because a span taken before it would point at
  // entries that are gone.
  EXPECT_TRUE(EffectNames().empty());
  EXPECT_TRUE(CustomizeCaptions().empty());
  EXPECT_TRUE(EffectNameTable(0).empty());
}
