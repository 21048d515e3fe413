/*
 * Turns a command row into a new dialog that the caller owns, with the row's dialog kind choosing
 * the class.
 */
#include "filters/FilterDialogFactory.h"

#include "app/AVIForm.h"
#include "filters/FilterCommandTable.h"
#include "filters/FormEffect.h"
#include "filters/FormFishEye.h"
#include "filters/FormGroupEffect.h"
#include "filters/FormMarble.h"
#include "filters/FormPattern.h"
#include "filters/FormPlasma.h"
#include "filters/FormRGB.h"
#include "filters/FormTwoTrack.h"
#include "filters/FormWater.h"

std::unique_ptr<TEffectDialog> MakeFilterDialog(QWidget* owner, TAVIForm& form, const FilterCommand& command)
{
  switch (command.Dialog) {
  // The id must be stored before the constructor runs, because TFormEffect copies FEffectId into
  // FId as its first step; for Swirl that is 7.
  case fdEffect: form.FEffectId = command.Selector; return std::make_unique<TFormEffect>(owner, form);
  case fdTwoTrack: form.FTwoTrackEffectId = command.Selector; return std::make_unique<TFormTwoTrack>(owner, form);
  case fdGroup: form.FGroupEffectId = command.Selector; return std::make_unique<TFormGroupEffect>(owner, form);
  case fdRgb: form.FRgbEffectMode = command.Selector; return std::make_unique<TFormRGB>(owner, form);
  case fdPlasma: return std::make_unique<TFormPlasma>(owner, form);
  case fdWater: return std::make_unique<TFormWater>(owner, form);
  case fdFishEye: return std::make_unique<TFormFishEye>(owner, form);
  case fdMarble: return std::make_unique<TFormMarble>(owner, form);
  case fdPattern: return std::make_unique<TFormPattern>(owner, form);
  // Leaving the switch leads to the null result, so callers have to test the pointer before they
  // use it.
  case fdNone: break;
  }
  return nullptr;
}
