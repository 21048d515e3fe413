// The control bar's bands as a user meets them once a project is open: none
// lies over another or over another's grabber, at the places the program
// starts with and at any places the registry keeps; and a project made with
// the wizard shows no banner.
#include "tests/layout/LayoutFixture.h"

#include "app/RegistryValues.h"
#include "platform/Registry.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"

#include <QFile>

#include <vector>

namespace {

// Bands that cover one another, or the ridges of another's grabber, as
// "covering over covered".
QStringList Overlaps(TControlBar* bar)
{
  std::vector<TControl*> bands;
  for (QObject* o : bar->children())
    if (auto* c = dynamic_cast<TControl*>(o); c && c->Visible())
      bands.push_back(c);
  QStringList found;
  for (TControl* a : bands)
    for (TControl* b : bands) {
      if (a == b)
        continue;
      const QRect ra(a->Left(), a->Top(), a->Width(), a->Height());
      const QRect rb(b->Left(), b->Top(), b->Width(), b->Height());
      const QRect grabber(b->Left() - TControlBar::MinBandGap, b->Top(), TControlBar::MinBandGap, b->Height());
      if ((ra.intersects(rb) && a < b) || ra.intersects(grabber))
        found << a->Name() + QStringLiteral(" over ") + b->Name();
    }
  return found;
}

// Registry lines of band places.
struct StoredPlaces {
  const char* Name;
  std::vector<std::pair<const char*, int>> Values;
};

QByteArray Lines(const StoredPlaces& places)
{
  QByteArray lines;
  for (const auto& [name, value] : places.Values)
    lines += QByteArray(name) + "=dword:" + QByteArray::number(value, 16).rightJustified(8, '0') + "\r\n";
  return lines;
}

class ControlBarBands : public MainFormTest, public ::testing::WithParamInterface<Edition> {
protected:
  void SetUp() override { QFile::remove(RegistryFileName()); }
  void TearDown() override
  {
    AVIForm = nullptr;
    MainFormTest::TearDown();
    QFile::remove(RegistryFileName());
  }

  // The key as an installer leaves it, with these values in it.
  void StoreKey(const QByteArray& lines)
  {
    CreateRegistryKey(RegistryKeyPath());
    QFile file(RegistryFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[" + RegistryKeyPath().toUtf8() + "]\r\n" + lines);
  }

  // The main window on screen, the banner switched on.
  TAVIForm& ShowMain()
  {
    TAVIForm& main = Make(GetParam());
    AVIForm = &main;
    main.FBanner = true;
    main.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(main.FrameWindow()));
    return main;
  }
};

TEST_P(ControlBarBands, NeverOverlapAtThePlacesTheProgramStartsWith)
{
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "the registry's defaults" : "no registry key");
    if (key) {
      SetEdition(GetParam());
      StoreKey({});
    }
    TAVIForm& main = ShowMain();
    // A new or opened project shows every bar, and the banner in the Russian edition.
    main.FirstProjectSetup(true);
    QApplication::processEvents();
    EXPECT_EQ(main.PanelBanner->Visible(), !IsEnglishEdition());
    EXPECT_EQ(Overlaps(main.ControlBar1), QStringList());
    // The tool bars keep their places; the banner gives way.
    if (key) {
      EXPECT_EQ(main.ToolBarTools->Left(), 462);
      EXPECT_EQ(main.ToolBarFrame->Left(), 395);
    }
    Shoot(main.FrameWindow(), key ? QStringLiteral("Main-bands-registry") : QStringLiteral("Main-bands-built-in"));
  }
}

TEST_P(ControlBarBands, NeverOverlapAtStoredPlaces)
{
  const StoredPlaces cases[] = {
      {"every band at one spot", {{"Left1", 11}, {"Left2", 11},     {"Left_Wizard", 11}, {"Left3", 11}, {"Left4", 11},
                                  {"Left5", 11}, {"LeftTools", 11}, {"Left_View", 11},   {"Left6", 11}, {"Left7", 11},
                                  {"Top1", 2},   {"Top2", 2},       {"Top_Wizard", 2},   {"Top3", 2},   {"Top4", 2},
                                  {"Top5", 2},   {"TopTools", 2},   {"Top_View", 2},     {"Top6", 2},   {"Top7", 2}}},
      {"the banner over the play bar", {{"Left7", 300}}},
      {"the tools over the frame bar", {{"LeftTools", 400}}},
      {"the effects over the view bar, a row up", {{"Top6", 2}, {"Left6", 300}, {"Top_View", 2}, {"Left_View", 330}}},
  };
  for (const StoredPlaces& places : cases) {
    SCOPED_TRACE(places.Name);
    SetEdition(GetParam());
    StoreKey(Lines(places));
    TAVIForm& main = ShowMain();
    main.FirstProjectSetup(true);
    QApplication::processEvents();
    EXPECT_EQ(Overlaps(main.ControlBar1), QStringList());
  }
}

TEST_P(ControlBarBands, KeepStoredPlacesThatDoNotOverlap)
{
  const StoredPlaces places{"apart",
                            {{"Left_Wizard", 11},
                             {"Left3", 80},
                             {"Left4", 240},
                             {"Left1", 320},
                             {"Left5", 430},
                             {"LeftTools", 500},
                             {"TopTools", 2},
                             {"Left7", 640},
                             {"Left2", 11},
                             {"Left_View", 350},
                             {"Left6", 410}}};
  SetEdition(GetParam());
  StoreKey(Lines(places));
  TAVIForm& main = ShowMain();
  main.FirstProjectSetup(true);
  QApplication::processEvents();
  const std::pair<TControl*, int> kept[] = {
      {main.ToolBarWizard, 11}, {main.ToolBarFile, 80},   {main.ToolBarCreate, 240}, {main.ToolBarPlay, 320},
      {main.ToolBarFrame, 430}, {main.ToolBarTools, 500}, {main.PanelBanner, 640},   {main.ToolBarEdit, 11},
      {main.ToolBarView, 350},  {main.ToolBarEffect, 410}};
  for (const auto& [band, left] : kept)
    EXPECT_EQ(band->Left(), left) << band->Name().toStdString();
  EXPECT_EQ(Overlaps(main.ControlBar1), QStringList());
}

// The registry's default places put the banner over the tools bar; a project
// made with the wizard shows no banner at all, and leaves its command alone.
TEST_P(ControlBarBands, AWizardProjectShowsNoBanner)
{
  SetEdition(GetParam());
  StoreKey({});
  TAVIForm& main = ShowMain();
  const bool commandBefore = main.ItemHideBanner->Enabled();
  bool shown = false;
  auto watch = WhenFormShownModal([&](TForm* window) {
    auto* wizard = dynamic_cast<TFormWizard*>(window);
    ASSERT_NE(wizard, nullptr);
    shown = true;
    for (int page = 0; page < 3; ++page)
      wizard->XiButton1->Click();
    wizard->XiButton4->Click();
  });
  main.ActionWizardExecute(nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(main.FProjectOpen);
  EXPECT_FALSE(main.PanelBanner->Visible());
  EXPECT_EQ(main.ItemHideBanner->Enabled(), commandBefore);
  for (TToolBar* bar : {main.ToolBarTools, main.ToolBarFrame, main.ToolBarPlay})
    EXPECT_TRUE(bar->Visible()) << bar->Name().toStdString();
  EXPECT_EQ(Overlaps(main.ControlBar1), QStringList());
  Shoot(main.FrameWindow(), QStringLiteral("Main-wizard-project"));
}

INSTANTIATE_TEST_SUITE_P(Editions, ControlBarBands, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
