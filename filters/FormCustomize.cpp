/*
 * Shows one filter category as a check list and writes the checks back to the visibility of the
 * main form's actions. The constructor reads FCustomizeCategory once and fills the boxes and
 * FActions side by side, so an index means the same filter in both. The two picture buttons change
 * boxes only, and the actions change when OK is clicked. The close query empties the list, so the
 * OK handler has to read the checks before it.
 */
#include "filters/FormCustomize.h"

#include "app/AVIForm.h"
#include "app/DialogLayout.h"
#include "app/EffectNames.h"
#include "app/ToolGlyphs.h"
#include "platform/Colors.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <algorithm>

// Does not own the dialog. TFormCustomizeScope resets it to null, not to an earlier value, so
// scopes must not be nested.
TFormCustomize* FormCustomize = nullptr;

namespace {

using ActionMember = TAction* TAVIForm::*;

// The boxes of each category in list order (the order of the category's
// menu), and where the category's captions start.
struct CategoryBoxes {
  // Index in CustomizeCaptions() of the first caption; box i takes FirstCaption + i, so the
  // actions must stand in the order of the captions.
  int FirstCaption;
  std::vector<ActionMember> Actions;
};

// The index follows FCustomizeCategory, where Mode is 2 and Stylize 3. TFilterCategory has these
// two the other way round, so its values must not be passed here. The range is left to the caller
// to check.
const CategoryBoxes& Boxes(int category)
{
  using F = TAVIForm;
  static const CategoryBoxes kCategories[] = {
      {CustomizeArtistic,
       {&F::Action3DGrid, &F::ActionVideo, &F::ActionGlassTile, &F::ActionIllusion, &F::ActionRain, &F::ActionTile,
        &F::ActionOil, &F::ActionTileReflection, &F::ActionDetectEdge, &F::ActionPuzzle, &F::ActionPixelate,
        &F::ActionPlasma, &F::ActionThreshold, &F::ActionTexture, &F::ActionFractal}},
      {CustomizeDistort,
       {&F::ActionSwirl, &F::ActionRipple, &F::ActionWater, &F::ActionGaussBlur, &F::ActionWarp, &F::ActionRibbon,
        &F::ActionMoire, &F::ActionBlurRadial, &F::ActionFisheye, &F::ActionShake, &F::ActionAntiAlias,
        &F::ActionSphere, &F::ActionTwist, &F::ActionShadow, &F::ActionFigure, &F::ActionCylinder, &F::ActionTailor}},
      {CustomizeMode,
       {&F::ActionGamma, &F::ActionContrast, &F::ActionAutoContrast, &F::ActionMonochrome, &F::ActionAutoColor,
        &F::ActionSaturation, &F::ActionInverse, &F::ActionGreyScale, &F::ActionHalftone, &F::ActionSepia,
        &F::ActionColorTone, &F::ActionIncrease, &F::ActionLightness, &F::ActionHLS, &F::ActionRGB}},
      {CustomizeStylize,
       {&F::ActionLensFire, &F::ActionWind, &F::ActionTrace, &F::ActionMarble, &F::ActionWatermark,
        &F::ActionPosterized, &F::ActionSoften, &F::ActionSharpness, &F::ActionEmboss, &F::ActionSolorized,
        &F::ActionNoise, &F::ActionSplitLight}},
  };
  return kCategories[category];
}

TXiButton* PictureButton(QWidget* parent, const char* name, int left, const char* hintKey,
                         std::initializer_list<const char*> icons, const char16_t* symbol)
{
  auto* button = MakeControl<TXiButton>(parent, name, left, 8, 30, 30);
  button->SetGlyph(ThemedGlyph(icons, symbol, 0xFF000000, 16));
  button->SetHint(Txt(hintKey));
  button->SetShowHint(true);
  return button;
}

} // namespace

TFormCustomize::TFormCustomize(TAVIForm* owner) : TForm(owner), FForm(*owner)
{
  setObjectName(QStringLiteral("FormCustomize"));
  SetCaption(Txt("CustomizeCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(185);
  SetClientHeight(368);
  SetColor(clInfoBk);

  CheckListBox1 = MakeControl<TCheckListBox>(this, "CheckListBox1", 0, 0, 185, 277);
  CheckListBox1->SetAlign(alTop);
  CheckListBox1->SetItemHeight(16);
  CheckListBox1->SetColor(clInfoBk);

  XiPanel1 = MakeControl<TXiPanel>(this, "XiPanel1", 0, 277, 185, 46);
  XiPanel1->SetCaption(QString());
  // The second button's left edge is 8 + 30 + 6 = 44, a gap of 6 pixels.
  XiButton2 = PictureButton(XiPanel1, "XiButton2", 8, "CustomizeCheckAll", {"edit-select-all"}, u"\u2611");
  XiButton3 = PictureButton(XiPanel1, "XiButton3", 44, "CustomizeUncheckAll", {"edit-clear"}, u"\u2610");

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 50, 333, 84, 26);
  XiButton1->SetCaption(QStringLiteral("OK"));
  XiButton1->SetColorScheme(csNeoDesert);
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);

  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };

  const int category = FForm.FCustomizeCategory;
  // An unknown category leaves the list empty instead of indexing past the table. The handlers are
  // attached by now, and OK then finds no boxes and changes nothing.
  if (category < 0 || category > 3)
    return;
  const CategoryBoxes& boxes = Boxes(category);
  const auto captions = CustomizeCaptions();
  for (size_t i = 0; i < boxes.Actions.size(); ++i) {
    const size_t caption = boxes.FirstCaption + i;
    // A caption beyond the list still adds a box, with empty text, because leaving one out would
    // shift the later boxes against FActions.
    CheckListBox1->Items()->Add(caption < captions.size() ? captions[caption] : QString());
    FActions.push_back(FForm.*boxes.Actions[i]);
  }
  // Each action is dereferenced here, so the main form must have created them all before this
  // dialog opens.
  for (int i = 0; i < static_cast<int>(FActions.size()); ++i)
    CheckListBox1->SetChecked(i, FActions[i]->Visible());
}

void TFormCustomize::XiButton1Click(TObject*)
{
  // The smaller count keeps both indexes in range. Once the close query has emptied the list it is
  // 0, so a late click cannot hide every filter.
  const int count = std::min<int>(CheckListBox1->Items()->Count(), static_cast<int>(FActions.size()));
  for (int i = 0; i < count; ++i)
    FActions[i]->SetVisible(CheckListBox1->Checked(i));
}

void TFormCustomize::XiButton2Click(TObject*) { CheckAll(true); }

void TFormCustomize::XiButton3Click(TObject*) { CheckAll(false); }

void TFormCustomize::CheckAll(bool value)
{
  for (int i = 0; i < CheckListBox1->Items()->Count(); ++i)
    CheckListBox1->SetChecked(i, value);
}

void TFormCustomize::FormCloseQuery(TObject*, bool& CanClose)
{
  CheckListBox1->Items()->Clear();
  CanClose = true;
}
