// The 59 filter commands: each asks for its values (most in a dialog),
// hands its key to the filter driver and becomes the command its
// category's button repeats.
#include "app/AVIForm.h"

#include "filters/EffectDialog.h"
#include "filters/FilterCommandTable.h"
#include "filters/FilterDialogFactory.h"
#include "filters/UncheckEffects.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowLock.h"

#include <memory>
#include <optional>

namespace {

// The hourglass while a command works, the normal cursor afterwards on
// every way out.
class TCommandCursor {
public:
  explicit TCommandCursor(bool show) : FShow(show && Screen)
  {
    if (FShow)
      Screen->SetCursor(crHourGlass);
  }
  ~TCommandCursor()
  {
    if (FShow)
      Screen->SetCursor(crDefault);
  }
  TCommandCursor(const TCommandCursor&) = delete;
  TCommandCursor& operator=(const TCommandCursor&) = delete;

private:
  bool FShow;
};

void UncheckCategory(TAVIForm& form, TFilterCategory category)
{
  switch (category) {
  case fcArtistic: UncheckArtisticEffects(&form); break;
  case fcDistort: UncheckDistortEffects(&form); break;
  case fcStylize: UncheckStylizeEffects(&form); break;
  case fcMode: UncheckModeEffects(&form); break;
  }
}

TToolButton* CategoryButton(const TAVIForm& form, TFilterCategory category)
{
  switch (category) {
  case fcArtistic: return form.ToolButArtistic;
  case fcDistort: return form.ToolButDistort;
  case fcStylize: return form.ToolButStylize;
  case fcMode: return form.ToolButMode;
  }
  return nullptr;
}

// False, after telling the user, when the command cannot work on the
// current selection.
bool PrecheckPasses(const TAVIForm& form, const FilterCommand& command)
{
  if (command.Precheck == pcTwoFrames && form.FSelection.size() < 2) {
    ShowMessage(Txt("FilterPlasmaTwoFrames"));
    return false;
  }
  if (command.Precheck == pcSize) {
    const size_t current = static_cast<size_t>(form.FSelection.front());
    const TBitmap* bitmap = current < form.FFrameBitmaps.size() ? form.FFrameBitmaps[current].get() : nullptr;
    if (bitmap && (bitmap->Height() <= 5 || bitmap->Width() <= 5)) {
      ShowMessage(Txt("FilterTooSmall"));
      return false;
    }
  }
  return true;
}

void RunFilterCommand(TAVIForm& form, TAction* action)
{
  const FilterCommand* command = FindFilterCommand(form, action);
  if (!command || form.FSelection.empty())
    return;
  if (!PrecheckPasses(form, *command))
    return;

  // Of the commands without a dialog only greyscale takes long enough to
  // show the hourglass.
  const bool dialog = command->Dialog != fdNone;
  const TCommandCursor cursor(dialog || action == form.ActionGreyScale);
  // The thumbnail panel repaints once, with the new frames in place.
  std::optional<TLockWindowUpdate> lock;
  if (form.FPanelsView)
    lock.emplace(form.ScrollBox2);

  if (dialog) {
    const std::unique_ptr<TEffectDialog> window = MakeFilterDialog(&form, form, *command);
    TModalResult result;
    {
      // The user fills the dialog in with the normal cursor.
      const TCursorGuard normal(crDefault);
      result = window->ShowModal();
    }
    if (result != mrOk)
      return;
    // The watermark dialog leaves no parameter list: one frame.
    if (command->Dialog == fdPattern)
      form.FEffectParams1.push_back(0);
  } else {
    form.FEffectParams1.push_back(0);
  }

  form.ApplyFilter(FilterKey(*command));
  // Only a filter that ran becomes the category's last one: a failure above
  // leaves the checks and the button as they were.
  UncheckCategory(form, command->Category);
  TToolButton* button = CategoryButton(form, command->Category);
  button->OnClick = [&form, execute = command->Execute](TObject* Sender) { (form.*execute)(Sender); };
  button->SetHint(FilterHint(*command));
  action->SetChecked(true);
}

} // namespace

#define FILTER_COMMAND(name)                                                                                           \
  void TAVIForm::Action##name##Execute(TObject*) { RunFilterCommand(*this, Action##name); }

FILTER_COMMAND(3DGrid)
FILTER_COMMAND(Video)
FILTER_COMMAND(GlassTile)
FILTER_COMMAND(Illusion)
FILTER_COMMAND(Rain)
FILTER_COMMAND(Tile)
FILTER_COMMAND(Oil)
FILTER_COMMAND(TileReflection)
FILTER_COMMAND(DetectEdge)
FILTER_COMMAND(Puzzle)
FILTER_COMMAND(Pixelate)
FILTER_COMMAND(Plasma)
FILTER_COMMAND(Threshold)
FILTER_COMMAND(Texture)
FILTER_COMMAND(Fractal)
FILTER_COMMAND(Swirl)
FILTER_COMMAND(Ripple)
FILTER_COMMAND(Water)
FILTER_COMMAND(GaussBlur)
FILTER_COMMAND(Warp)
FILTER_COMMAND(Ribbon)
FILTER_COMMAND(Moire)
FILTER_COMMAND(BlurRadial)
FILTER_COMMAND(Shake)
FILTER_COMMAND(Fisheye)
FILTER_COMMAND(AntiAlias)
FILTER_COMMAND(Sphere)
FILTER_COMMAND(Twist)
FILTER_COMMAND(Shadow)
FILTER_COMMAND(Figure)
FILTER_COMMAND(Cylinder)
FILTER_COMMAND(Tailor)
FILTER_COMMAND(LensFire)
FILTER_COMMAND(Wind)
FILTER_COMMAND(Trace)
FILTER_COMMAND(Marble)
FILTER_COMMAND(Watermark)
FILTER_COMMAND(Posterized)
FILTER_COMMAND(Soften)
FILTER_COMMAND(Sharpness)
FILTER_COMMAND(Emboss)
FILTER_COMMAND(Solorized)
FILTER_COMMAND(Noise)
FILTER_COMMAND(SplitLight)
FILTER_COMMAND(Gamma)
FILTER_COMMAND(Contrast)
FILTER_COMMAND(AutoContrast)
FILTER_COMMAND(Monochrome)
FILTER_COMMAND(AutoColor)
FILTER_COMMAND(Saturation)
FILTER_COMMAND(Inverse)
FILTER_COMMAND(GreyScale)
FILTER_COMMAND(Halftone)
FILTER_COMMAND(Sepia)
FILTER_COMMAND(ColorTone)
FILTER_COMMAND(Increase)
FILTER_COMMAND(Lightness)
FILTER_COMMAND(HLS)
FILTER_COMMAND(RGB)

#undef FILTER_COMMAND
