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

// Bands not whole inside the bar, grabber included, with where they lie.
QStringList Outside(TControlBar* bar)
{
  QStringList found;
  for (QObject* o : bar->children())
    if (auto* c = dynamic_cast<TControl*>(o); c && c->Visible()) {
      const QRect band(c->Left() - TControlBar::GrabberWidth, c->Top(), c->Width() + TControlBar::GrabberWidth,
                       c->Height());
      if (!QRect(0, 0, bar->Width(), bar->Height()).contains(band))
        found << QStringLiteral("%1 at %2..%3, %4 in a bar of %5 x %6")
                     .arg(c->Name())
                     .arg(c->Left())
                     .arg(c->Left() + c->Width())
                     .arg(c->Top())
                     .arg(bar->Width())
                     .arg(bar->Height());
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

// A band dragged by its grabber with the mouse and dropped so that it would
// start at every x across the bar, the banner showing as a new project
// shows it: each band lies whole inside the bar, none over another, and the
// banner, shown again, over none.
TEST_P(ControlBarBands, StayInsideTheBarWhereverDropped)
{
  TAVIForm& main = ShowMain();
  main.FirstProjectSetup(true);
  QApplication::processEvents();
  TControlBar* bar = main.ControlBar1;
  const auto drag = [bar](TControl* band, int x) {
    const QPoint grabber(band->Left() - TControlBar::GrabberWidth / 2, band->Top() + band->Height() / 2);
    ASSERT_EQ(bar->BandAtGrabber(grabber.x(), grabber.y()), band);
    const QPoint drop = grabber + QPoint(x - band->Left(), 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, grabber);
    QTest::mouseMove(bar, (grabber + drop) / 2);
    QTest::mouseMove(bar, drop);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, drop);
    QApplication::processEvents();
  };
  // Where it fits once the banner is gone, right of the banner's left end,
  // the tools bar stays where it is dropped.
  ASSERT_EQ(main.PanelBanner->Visible(), !IsEnglishEdition());
  drag(main.ToolBarTools, 650);
  EXPECT_EQ(main.ToolBarTools->Left(), 650);
  for (TToolBar* dragged : {main.ToolBarTools, main.ToolBarEffect}) {
    for (int x = 0; x <= bar->Width() + 20; x += 10) {
      SCOPED_TRACE(testing::Message() << dragged->Name().toStdString() << " dropped at " << x);
      main.PanelBanner->SetVisible(!IsEnglishEdition());
      QApplication::processEvents();
      drag(dragged, x);
      if (HasFatalFailure())
        return;
      // The banner is gone once a band is dropped; where the band fits, it stays.
      EXPECT_FALSE(main.PanelBanner->Visible());
      if (x >= TControlBar::GrabberWidth && x + dragged->Width() <= bar->Width() && dragged == main.ToolBarTools &&
          x > main.ToolBarFrame->Left() + main.ToolBarFrame->Width() + TControlBar::GrabberWidth) {
        EXPECT_EQ(dragged->Left(), x);
      }
      EXPECT_EQ(Outside(bar), QStringList());
      EXPECT_EQ(Overlaps(bar), QStringList());
      main.PanelBanner->SetVisible(true);
      QApplication::processEvents();
      EXPECT_EQ(Outside(bar), QStringList()) << "with the banner shown again";
      EXPECT_EQ(Overlaps(bar), QStringList()) << "with the banner shown again";
      if (HasFailure())
        Shoot(main.FrameWindow(), QStringLiteral("Main-bands-dropped-%1").arg(x));
      if (HasFatalFailure())
        return;
    }
  }
  Shoot(main.FrameWindow(), QStringLiteral("Main-bands-dropped"));
}

// Stored places from 0 to past the bar's width: one band there, or every
// band of a row at one spot; each lies whole inside the bar, none over
// another, the banner over none.
TEST_P(ControlBarBands, StayInsideTheBarWhateverPlacesAreStored)
{
  const char* lefts[] = {"Left1",   "Left2",     "Left_Wizard", "Left3", "Left4",
                         "Left5",   "LeftTools", "Left_View",   "Left6", "Left7"};
  int width = 0;
  {
    TAVIForm& main = Make(GetParam());
    width = main.Width();
  }
  for (bool all : {false, true})
    for (int x : {0, 5, 11, 200, 400, 600, 700, 760, width - 100, width - 1, width + 40}) {
      SCOPED_TRACE(testing::Message() << (all ? "every band" : "the tools bar and the banner") << " stored at " << x);
      StoredPlaces places{"", {}};
      if (all) {
        for (const char* left : lefts)
          places.Values.push_back({left, x});
      } else {
        places.Values = {{"LeftTools", x}, {"Left7", x}, {"Left6", x}};
      }
      SetEdition(GetParam());
      StoreKey(Lines(places));
      TAVIForm& main = ShowMain();
      main.FirstProjectSetup(true);
      main.PanelBanner->SetVisible(true);
      QApplication::processEvents();
      EXPECT_EQ(Outside(main.ControlBar1), QStringList());
      EXPECT_EQ(Overlaps(main.ControlBar1), QStringList());
      if (x == 760)
        Shoot(main.FrameWindow(), QStringLiteral("Main-bands-stored-%1-%2").arg(all ? "all" : "tools").arg(x));
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ControlBarBands, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
