// UpdateActions: which commands a frame count and a selection allow.
#include "app/AVIForm.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"

#include <variant>

namespace {

// A constant table ties buttons, menu items and actions of the form to one of three rules, and
// UpdateActions walks it on each call, switching every listed component on or off. The frame count
// and the number of selected frames are read from the form at that moment, while the caller says
// whether a frame is current. FSelection and the frame list must therefore be up to date before
// the call, as in RefreshAfterAdding, which then sets ActionUp and ActionDown itself because the
// table does not hold them.
enum class TEnableRule {
  HasFrames,    // the project has frames
  HasSelection, // a frame is current
  // At least two entries in FSelection; the hasSelection argument plays no part here.
  SeveralSelected,
};

using TComponentMember = std::variant<TToolButton * TAVIForm::*, TMenuItem * TAVIForm::*, TAction * TAVIForm::*>;

// A row names a member of the form class rather than an object, so the table needs no form to
// exist when it is built.
struct TCommandState {
  // A component of a fourth class needs its own alternative in TComponentMember and a SetEnabled
  // that takes a bool.
  TComponentMember Component;
  TEnableRule Rule;
};

using enum TEnableRule;

// The order of the rows carries no meaning as long as a component is listed once; with two rows
// the later one would win. Actions without a row, such as ActionAdd or ActionPanels, keep the
// state other code gave them.
const TCommandState kCommandStates[] = {
    {&TAVIForm::ToolButRun, HasFrames},
    {&TAVIForm::ItemRunAVI, HasFrames},
    {&TAVIForm::ItemTestAVI, HasFrames},
    {&TAVIForm::ItemRunGIF, HasFrames},
    {&TAVIForm::ItemTestGIF, HasFrames},
    {&TAVIForm::ActionCreate, HasFrames},
    {&TAVIForm::ActionDelete, HasSelection},
    {&TAVIForm::ActionInsert, HasSelection},
    {&TAVIForm::ActionCopy, HasSelection},
    {&TAVIForm::ActionSaveFrame, HasSelection},
    {&TAVIForm::ActionClone, HasSelection},
    {&TAVIForm::ActionRefresh, HasSelection},
    {&TAVIForm::ActionAddText, HasSelection},
    {&TAVIForm::ToolButText, HasSelection},
    {&TAVIForm::ActionWater, HasSelection},
    {&TAVIForm::ActionWarp, HasSelection},
    {&TAVIForm::ActionSphere, HasSelection},
    {&TAVIForm::ActionSwirl, HasSelection},
    {&TAVIForm::ActionNoise, HasSelection},
    {&TAVIForm::ActionPixelate, HasSelection},
    {&TAVIForm::ActionMoire, HasSelection},
    {&TAVIForm::ActionPuzzle, HasSelection},
    {&TAVIForm::ActionTailor, HasSelection},
    {&TAVIForm::ActionGamma, HasSelection},
    {&TAVIForm::ActionRGB, HasSelection},
    {&TAVIForm::ActionHLS, HasSelection},
    {&TAVIForm::ActionTile, HasSelection},
    {&TAVIForm::ActionPosterized, HasSelection},
    {&TAVIForm::ActionSolorized, HasSelection},
    {&TAVIForm::ActionTrace, HasSelection},
    {&TAVIForm::ActionAntiAlias, HasSelection},
    {&TAVIForm::ActionShadow, HasSelection},
    {&TAVIForm::ActionShake, HasSelection},
    {&TAVIForm::ActionPlasma, SeveralSelected},
    {&TAVIForm::ActionRipple, HasSelection},
    {&TAVIForm::ActionWind, HasSelection},
    {&TAVIForm::ActionTexture, HasSelection},
    {&TAVIForm::ActionGaussBlur, HasSelection},
    {&TAVIForm::ActionMarble, HasSelection},
    {&TAVIForm::ActionTwist, HasSelection},
    {&TAVIForm::ActionRain, HasSelection},
    {&TAVIForm::ActionOil, HasSelection},
    {&TAVIForm::ActionFisheye, HasSelection},
    {&TAVIForm::ActionSplitLight, HasSelection},
    {&TAVIForm::ActionGreyScale, HasSelection},
    {&TAVIForm::ActionInverse, HasSelection},
    {&TAVIForm::ActionSoften, HasSelection},
    {&TAVIForm::ActionAutoContrast, HasSelection},
    {&TAVIForm::ActionCylinder, HasSelection},
    {&TAVIForm::ActionIllusion, HasSelection},
    {&TAVIForm::ActionRibbon, HasSelection},
    {&TAVIForm::ActionThreshold, HasSelection},
    {&TAVIForm::ActionColorTone, HasSelection},
    {&TAVIForm::Action3DGrid, HasSelection},
    {&TAVIForm::ActionVideo, HasSelection},
    {&TAVIForm::ActionSepia, HasSelection},
    {&TAVIForm::ActionMonochrome, HasSelection},
    {&TAVIForm::ActionContrast, HasSelection},
    {&TAVIForm::ActionFigure, HasSelection},
    {&TAVIForm::ActionLightness, HasSelection},
    {&TAVIForm::ActionSaturation, HasSelection},
    {&TAVIForm::ActionHalftone, HasSelection},
    {&TAVIForm::ActionDetectEdge, HasSelection},
    {&TAVIForm::ActionFractal, HasSelection},
    {&TAVIForm::ActionAutoColor, HasSelection},
    {&TAVIForm::ActionGlassTile, HasSelection},
    {&TAVIForm::ActionBlurRadial, HasSelection},
    {&TAVIForm::ActionWatermark, HasSelection},
    {&TAVIForm::ActionTileReflection, HasSelection},
    {&TAVIForm::ActionLensFire, HasSelection},
    {&TAVIForm::ActionEmboss, HasSelection},
    {&TAVIForm::ActionSharpness, HasSelection},
    {&TAVIForm::ActionIncrease, HasSelection},
    {&TAVIForm::ActionFly, HasSelection},
    {&TAVIForm::ActionTypeText, HasSelection},
    {&TAVIForm::ToolButArtistic, HasSelection},
    {&TAVIForm::ToolButDistort, HasSelection},
    {&TAVIForm::ToolButMode, HasSelection},
    {&TAVIForm::ToolButStylize, HasSelection},
    {&TAVIForm::ItemArtistic, HasSelection},
    {&TAVIForm::ItemDistort, HasSelection},
    {&TAVIForm::ItemMode, HasSelection},
    {&TAVIForm::ItemStylize, HasSelection},
    {&TAVIForm::ActionColor, HasSelection},
    {&TAVIForm::ActionDelay, HasSelection},
    {&TAVIForm::ActionProperties, HasSelection},
    {&TAVIForm::ItemFlip, HasSelection},
    {&TAVIForm::ToolButFlip, HasSelection},
    {&TAVIForm::ItemAlpha, HasSelection},
    {&TAVIForm::ToolButAlpha, HasSelection},
    {&TAVIForm::ActionSelAll, HasFrames},
};

} // namespace

// The batch commands get here only after their TBatchScope has ended: a call during it would
// switch guarded actions such as ActionDelete back on in the middle of the loop.
void TAVIForm::UpdateActions(bool hasSelection)
{
  const bool hasFrames = FrameCount() > 0;
  const bool several = FSelection.size() > 1;
  for (const TCommandState& state : kCommandStates) {
    // With three frames, hasSelection true and one entry in FSelection, ActionCreate and
    // ActionDelete are enabled and ActionPlasma is disabled. The last branch takes whatever is
    // neither of the first two rules, so a new rule needs its own test here.
    const bool enabled = state.Rule == HasFrames ? hasFrames : state.Rule == HasSelection ? hasSelection : several;
    // The generic lambda is compiled once for each pointer type in the variant, and this->*member
    // reads that component from this form.
    std::visit(
        [this, enabled](auto member) {
          // A member that is null is passed over, and the rest of the table is still applied.
          if (auto* component = this->*member)
            component->SetEnabled(enabled);
        },
        state.Component);
  }
  // An empty bitmap rather than null keeps FCurrentBitmap valid to dereference. It is replaced
  // before the repaint below, so that painting cannot pick up the former frame's picture from it.
  if (!hasSelection)
    FCurrentBitmap = std::make_unique<TBitmap>();
  PaintBox1->Repaint();
}
