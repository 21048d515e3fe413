/*
 * Clears the check marks of one filter category at a time. RunFilterCommand does this just before
 * checking the action that ran, which leaves one checked action per category, and
 * ResetFilterCategoryButtons clears all four. The lists are written out by hand and do not follow
 * the command table, so a new filter must also be added to its category here, or its mark would
 * stay when another filter runs.
 */
#include "filters/UncheckEffects.h"

#include "app/AVIForm.h"
#include "platform/ui/ActnList.h"

#include <initializer_list>

namespace {

// Does not test for null, so CreateFilterActions must have made the actions first.
void Uncheck(std::initializer_list<TAction*> actions)
{
  for (TAction* action : actions)
    action->SetChecked(false);
}

} // namespace

void UncheckArtisticEffects(TAVIForm* f)
{
  Uncheck({f->ActionThreshold, f->Action3DGrid, f->ActionVideo, f->ActionPixelate, f->ActionPuzzle, f->ActionTile,
           f->ActionPlasma, f->ActionTexture, f->ActionOil, f->ActionIllusion, f->ActionRain, f->ActionDetectEdge,
           f->ActionFractal, f->ActionGlassTile, f->ActionTileReflection});
}

void UncheckDistortEffects(TAVIForm* f)
{
  Uncheck({f->ActionMoire, f->ActionSwirl, f->ActionWater, f->ActionSphere, f->ActionWarp, f->ActionTailor,
           f->ActionAntiAlias, f->ActionShadow, f->ActionShake, f->ActionRipple, f->ActionGaussBlur, f->ActionTwist,
           f->ActionFisheye, f->ActionCylinder, f->ActionRibbon, f->ActionFigure, f->ActionBlurRadial});
}

void UncheckStylizeEffects(TAVIForm* f)
{
  Uncheck({f->ActionSoften, f->ActionSplitLight, f->ActionMarble, f->ActionPosterized, f->ActionSolorized,
           f->ActionTrace, f->ActionWind, f->ActionNoise, f->ActionWatermark, f->ActionLensFire, f->ActionEmboss,
           f->ActionSharpness});
}

void UncheckModeEffects(TAVIForm* f)
{
  Uncheck({f->ActionAutoContrast, f->ActionGreyScale, f->ActionInverse, f->ActionColorTone, f->ActionGamma,
           f->ActionRGB, f->ActionHLS, f->ActionHalftone, f->ActionSepia, f->ActionContrast, f->ActionSaturation,
           f->ActionLightness, f->ActionMonochrome, f->ActionAutoColor, f->ActionIncrease});
}
