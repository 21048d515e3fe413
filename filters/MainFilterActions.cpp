// The 59 filter commands of the main window and their four category menus
// (a submenu of the effects menu and a tool button's drop-down each). The
// commands run their filters once the filter work lands; until then the
// actions have no handler.
#include "app/AVIForm.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/Texts.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

enum TFilterCategory { fcArtistic, fcDistort, fcStylize, fcMode };

struct FilterCommand {
  TAction* TAVIForm::*Member;
  const char* Name;
  const char* Caption;  // text key
  TFilterCategory Category;
};

// In the order of the category menus.
const FilterCommand kFilters[] = {
    {&TAVIForm::Action3DGrid, "Action3DGrid", "Filter3DGrid", fcArtistic},
    {&TAVIForm::ActionVideo, "ActionVideo", "FilterVideo", fcArtistic},
    {&TAVIForm::ActionGlassTile, "ActionGlassTile", "FilterGlassTile", fcArtistic},
    {&TAVIForm::ActionIllusion, "ActionIllusion", "FilterIllusion", fcArtistic},
    {&TAVIForm::ActionRain, "ActionRain", "FilterRain", fcArtistic},
    {&TAVIForm::ActionTile, "ActionTile", "FilterTile", fcArtistic},
    {&TAVIForm::ActionOil, "ActionOil", "FilterOil", fcArtistic},
    {&TAVIForm::ActionTileReflection, "ActionTileReflection", "FilterTileReflection", fcArtistic},
    {&TAVIForm::ActionDetectEdge, "ActionDetectEdge", "FilterDetectEdge", fcArtistic},
    {&TAVIForm::ActionPuzzle, "ActionPuzzle", "FilterPuzzle", fcArtistic},
    {&TAVIForm::ActionPixelate, "ActionPixelate", "FilterPixelate", fcArtistic},
    {&TAVIForm::ActionPlasma, "ActionPlasma", "FilterPlasma", fcArtistic},
    {&TAVIForm::ActionThreshold, "ActionThreshold", "FilterThreshold", fcArtistic},
    {&TAVIForm::ActionTexture, "ActionTexture", "FilterTexture", fcArtistic},
    {&TAVIForm::ActionFractal, "ActionFractal", "FilterFractal", fcArtistic},
    {&TAVIForm::ActionSwirl, "ActionSwirl", "FilterSwirl", fcDistort},
    {&TAVIForm::ActionRipple, "ActionRipple", "FilterRipple", fcDistort},
    {&TAVIForm::ActionWater, "ActionWater", "FilterWater", fcDistort},
    {&TAVIForm::ActionGaussBlur, "ActionGaussBlur", "FilterGaussBlur", fcDistort},
    {&TAVIForm::ActionWarp, "ActionWarp", "FilterWarp", fcDistort},
    {&TAVIForm::ActionRibbon, "ActionRibbon", "FilterRibbon", fcDistort},
    {&TAVIForm::ActionMoire, "ActionMoire", "FilterMoire", fcDistort},
    {&TAVIForm::ActionBlurRadial, "ActionBlurRadial", "FilterBlurRadial", fcDistort},
    {&TAVIForm::ActionShake, "ActionShake", "FilterShake", fcDistort},
    {&TAVIForm::ActionFisheye, "ActionFisheye", "FilterFisheye", fcDistort},
    {&TAVIForm::ActionAntiAlias, "ActionAntiAlias", "FilterAntiAlias", fcDistort},
    {&TAVIForm::ActionSphere, "ActionSphere", "FilterSphere", fcDistort},
    {&TAVIForm::ActionTwist, "ActionTwist", "FilterTwist", fcDistort},
    {&TAVIForm::ActionShadow, "ActionShadow", "FilterShadow", fcDistort},
    {&TAVIForm::ActionFigure, "ActionFigure", "FilterFigure", fcDistort},
    {&TAVIForm::ActionCylinder, "ActionCylinder", "FilterCylinder", fcDistort},
    {&TAVIForm::ActionTailor, "ActionTailor", "FilterTailor", fcDistort},
    {&TAVIForm::ActionLensFire, "ActionLensFire", "FilterLensFire", fcStylize},
    {&TAVIForm::ActionWind, "ActionWind", "FilterWind", fcStylize},
    {&TAVIForm::ActionTrace, "ActionTrace", "FilterTrace", fcStylize},
    {&TAVIForm::ActionMarble, "ActionMarble", "FilterMarble", fcStylize},
    {&TAVIForm::ActionWatermark, "ActionWatermark", "FilterWatermark", fcStylize},
    {&TAVIForm::ActionPosterized, "ActionPosterized", "FilterPosterized", fcStylize},
    {&TAVIForm::ActionSoften, "ActionSoften", "FilterSoften", fcStylize},
    {&TAVIForm::ActionSharpness, "ActionSharpness", "FilterSharpness", fcStylize},
    {&TAVIForm::ActionEmboss, "ActionEmboss", "FilterEmboss", fcStylize},
    {&TAVIForm::ActionSolorized, "ActionSolorized", "FilterSolorized", fcStylize},
    {&TAVIForm::ActionNoise, "ActionNoise", "FilterNoise", fcStylize},
    {&TAVIForm::ActionSplitLight, "ActionSplitLight", "FilterSplitLight", fcStylize},
    {&TAVIForm::ActionGamma, "ActionGamma", "FilterGamma", fcMode},
    {&TAVIForm::ActionContrast, "ActionContrast", "FilterContrast", fcMode},
    {&TAVIForm::ActionAutoContrast, "ActionAutoContrast", "FilterAutoContrast", fcMode},
    {&TAVIForm::ActionMonochrome, "ActionMonochrome", "FilterMonochrome", fcMode},
    {&TAVIForm::ActionAutoColor, "ActionAutoColor", "FilterAutoColor", fcMode},
    {&TAVIForm::ActionSaturation, "ActionSaturation", "FilterSaturation", fcMode},
    {&TAVIForm::ActionInverse, "ActionInverse", "FilterInverse", fcMode},
    {&TAVIForm::ActionGreyScale, "ActionGreyScale", "FilterGreyScale", fcMode},
    {&TAVIForm::ActionHalftone, "ActionHalftone", "FilterHalftone", fcMode},
    {&TAVIForm::ActionSepia, "ActionSepia", "FilterSepia", fcMode},
    {&TAVIForm::ActionColorTone, "ActionColorTone", "FilterColorTone", fcMode},
    {&TAVIForm::ActionIncrease, "ActionIncrease", "FilterIncrease", fcMode},
    {&TAVIForm::ActionLightness, "ActionLightness", "FilterLightness", fcMode},
    {&TAVIForm::ActionHLS, "ActionHLS", "FilterHLS", fcMode},
    {&TAVIForm::ActionRGB, "ActionRGB", "FilterRGB", fcMode},
};
static_assert(std::size(kFilters) == 59, "every filter command once");

std::vector<TAction*> CategoryActions(TAVIForm& form, TFilterCategory category)
{
  std::vector<TAction*> actions;
  for (const FilterCommand& filter : kFilters)
    if (filter.Category == category)
      actions.push_back(form.*filter.Member);
  return actions;
}

// The category's filter items, a line and the customise item.
TMenuItem* FillCategory(TMenuItem* menu, QObject* owner, const std::vector<TAction*>& actions,
                        const char* customizeName, const QString& suffix)
{
  for (TAction* action : actions) {
    auto* item = new TMenuItem(owner);
    // "ActionSwirl" shows as "ItemSwirl" (drop-down: "ItemSwirl2").
    item->SetName(QStringLiteral("Item") + action->Name().mid(6) + suffix);
    menu->Add(item);
    item->SetAction(action);
  }
  menu->Add(NewLine(owner));
  auto* customize = new TMenuItem(owner);
  customize->SetName(QString::fromLatin1(customizeName));
  customize->SetCaption(Txt("MainCustomize"));
  menu->Add(customize);
  return customize;
}

} // namespace

void TAVIForm::CreateFilterActions()
{
  ActionListProperties = new TActionList(this);
  for (const FilterCommand& filter : kFilters) {
    auto* action = new TAction(ActionListProperties);
    action->SetName(QString::fromLatin1(filter.Name));
    action->SetCategory(QStringLiteral("Effects"));
    action->SetCaption(Txt(filter.Caption));
    action->SetEnabled(false);
    this->*filter.Member = action;
  }
}

void TAVIForm::FillFilterMenus()
{
  ItemCustomize = FillCategory(ItemArtistic, this, CategoryActions(*this, fcArtistic), "ItemCustomize", QString());
  ItemCustomizeDistort = FillCategory(ItemDistort, this, CategoryActions(*this, fcDistort), "ItemCustomizeDistort", QString());
  ItemCustomizeStylize = FillCategory(ItemStylize, this, CategoryActions(*this, fcStylize), "ItemCustomizeStylize", QString());
  ItemCustomizeMode = FillCategory(ItemMode, this, CategoryActions(*this, fcMode), "ItemCustomizeMode", QString());

  ItemCustomizeArtistic2 = FillCategory(PopupMenuArtistic->Items(), this, CategoryActions(*this, fcArtistic),
                                        "ItemCustomizeArtistic2", QStringLiteral("2"));
  // The distort drop-down has the fish eye before the shake.
  std::vector<TAction*> distort = CategoryActions(*this, fcDistort);
  const auto shake = std::find(distort.begin(), distort.end(), ActionShake);
  const auto fisheye = std::find(distort.begin(), distort.end(), ActionFisheye);
  std::rotate(shake, fisheye, fisheye + 1);
  ItemCustomizeDistort2 = FillCategory(PopupMenuDistort->Items(), this, distort, "ItemCustomizeDistort2", QStringLiteral("2"));
  ItemCustomizeStylize2 = FillCategory(PopupMenuStylize->Items(), this, CategoryActions(*this, fcStylize),
                                       "ItemCustomizeStylize2", QStringLiteral("2"));
  ItemCustomizeMode2 = FillCategory(PopupMenuMode->Items(), this, CategoryActions(*this, fcMode),
                                    "ItemCustomizeMode2", QStringLiteral("2"));
}
