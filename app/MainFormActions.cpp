// The action list of the project, frame, view, effect and tool commands.
// Commands whose work belongs to later parts of the program get their
// handler when that work lands; until then an action has no OnExecute and
// choosing it does nothing.
#include "app/AVIForm.h"

#include "app/ToolGlyphs.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/Texts.h"

namespace {

// One row of the table below. Member points to a field of the form class rather than of one form,
// so the table can be constant and CreateActions can fill the fields of whichever form it runs on.
struct ActionSpec {
  TAction* TAVIForm::*Member;
  const char* Name;
  const char* Caption;  // text key
  const char* Hint;     // text key; nullptr: the caption
  // 0 gives the action no shortcut.
  TShortCut ShortCut;
  int Glyph;            // -1: none
  const char* Category = nullptr;  // the action list's grouping; nullptr: none
};

// Puts the Ctrl flag on top of the character code, so Ctrl('S') is scCtrl | 0x53. The rows pass
// capital letters; a small letter has another code and would give a different shortcut.
constexpr TShortCut Ctrl(char key) { return static_cast<TShortCut>(scCtrl | key); }

// A new action needs a TAction field in the form and a row here. The rows are filled by position,
// so the order of the fields in ActionSpec matters; a row that stops after the glyph gets no
// category.
const ActionSpec kActions[] = {
    {&TAVIForm::ActionWizard, "ActionWizard", "MainWizard", nullptr, 0, tgWizard},
    {&TAVIForm::ActionSaveProject, "ActionSaveProject", "MainSaveProject", nullptr, Ctrl('S'), tgSaveProject},
    {&TAVIForm::ActionSaveAs, "ActionSaveAs", "MainSaveAs", nullptr, 0, tgSaveAs},
    {&TAVIForm::ActionSaveFrame, "ActionSaveFrame", "MainSaveFrame", nullptr, 0, tgSaveFrame},
    {&TAVIForm::ActionCopy, "ActionCopy", "MainCopyFrame", nullptr, 0, tgCopy},
    {&TAVIForm::ActionCreate, "ActionCreate", "MainCreateSave", nullptr, Ctrl('G'), tgCreate},
    {&TAVIForm::ActionAdd, "ActionAdd", "MainAdd", "MainHintAdd", Ctrl('A'), tgAdd, "Edit"},
    {&TAVIForm::ActionAddDir, "ActionAddDir", "MainAddDir", nullptr, Ctrl('F'), -1, "Edit"},
    {&TAVIForm::ActionInsert, "ActionInsert", "MainInsert", "MainHintInsert", Ctrl('I'), tgInsert, "Edit"},
    {&TAVIForm::ActionDelete, "ActionDelete", "MainDelete", "MainHintDelete", 0, tgDelete},
    {&TAVIForm::ActionRefresh, "ActionRefresh", "MainRefresh", nullptr, 0, tgRefresh},
    {&TAVIForm::ActionUp, "ActionUp", "MainUp", nullptr, 0, tgUp},
    {&TAVIForm::ActionDown, "ActionDown", "MainDown", nullptr, 0, tgDown},
    {&TAVIForm::ActionDelay, "ActionDelay", "MainFrameSettings", nullptr, 0, tgFrameSettings},
    {&TAVIForm::ActionColor, "ActionColor", "MainFrameOptimize", nullptr, 0, tgFrameOptimize},
    {&TAVIForm::ActionSelAll, "ActionSelAll", "MainSelectAll", nullptr, 0, tgSelectAll},
    {&TAVIForm::ActionInsertWav, "ActionInsertWav", "MainInsertWav", "MainHintInsertWav", 0, tgSound},
    {&TAVIForm::ActionProperties, "ActionProperties", "MainProperties", "MainHintProperties", 0, tgInformation},
    {&TAVIForm::ActionPanels, "ActionPanels", "MainPanels", nullptr, 0, -1},
    {&TAVIForm::ActionIcons, "ActionIcons", "MainIcons", nullptr, 0, -1},
    {&TAVIForm::ActionSmallicon, "ActionSmallicon", "MainSmallIcons", nullptr, 0, -1},
    {&TAVIForm::ActionList, "ActionList", "MainList", nullptr, 0, -1},
    {&TAVIForm::ActionReport, "ActionReport", "MainReport", nullptr, 0, -1},
    {&TAVIForm::ActionClone, "ActionClone", "MainClone", nullptr, 0, tgClone},
    {&TAVIForm::ActionEmpty, "ActionEmpty", "MainEmpty", nullptr, 0, tgEmpty},
    {&TAVIForm::ActionAddText, "ActionAddText", "MainAddText", "MainHintAddText", 0, -1},
    {&TAVIForm::ActionFly, "ActionFly", "MainFly", nullptr, 0, -1},
    {&TAVIForm::ActionTypeText, "ActionTypeText", "MainTypeText", nullptr, 0, -1},
    {&TAVIForm::ActionEditor, "ActionEditor", "MainEditor", nullptr, 0, tgEditor},
    {&TAVIForm::ActionMorphing1, "ActionMorphing1", "MainMorphing1", nullptr, 0, tgMorphing1},
    {&TAVIForm::ActionMorphing2, "ActionMorphing2", "MainMorphing2", nullptr, 0, tgMorphing2},
};

} // namespace

// Must run between CreateLayout, which makes the ImageList1 used here, and CreateToolButtons,
// which hands the finished actions to the buttons.
void TAVIForm::CreateActions()
{
  ActionList1 = new TActionList(this);
  ActionList1->SetImages(ImageList1);
  for (const ActionSpec& spec : kActions) {
    auto* action = new TAction(ActionList1);
    action->SetName(QString::fromLatin1(spec.Name));
    action->SetCaption(Txt(spec.Caption));
    // Without a hint of its own an action shows its caption text: ActionWizard gets "MainWizard"
    // for both, while ActionAdd gets "MainAdd" as caption and "MainHintAdd" as hint.
    action->SetHint(Txt(spec.Hint ? spec.Hint : spec.Caption));
    action->SetShortCut(spec.ShortCut);
    // The glyph is an index into ImageList1, so the tg constants have to match the order in which
    // MakeToolGlyphs fills that list.
    action->SetImageIndex(spec.Glyph);
    if (spec.Category)
      action->SetCategory(QString::fromLatin1(spec.Category));
    // Until the first project exists only the wizard and the tools work.
    action->SetEnabled(false);
    // Stores the action in the form's own field. The code after the loop goes through these
    // fields, so it cannot move above it.
    this->*spec.Member = action;
  }
  for (TAction* action : {ActionWizard, ActionEditor, ActionMorphing1, ActionMorphing2})
    action->SetEnabled(true);

  // The handlers capture the form itself, so it has to outlive the actions that hold them.
  ActionMorphing1->OnExecute = [this](TObject* Sender) { ActionMorphing1Execute(Sender); };
  ActionMorphing2->OnExecute = [this](TObject* Sender) { ActionMorphing2Execute(Sender); };
  ActionWizard->OnExecute = [this](TObject* Sender) { ActionWizardExecute(Sender); };
  ActionEditor->OnExecute = [this](TObject* Sender) { ActionEditorExecute(Sender); };
  // This action has a handler but was left disabled by the loop, so it has to be enabled elsewhere
  // before the user can choose it.
  ActionInsertWav->OnExecute = [this](TObject* Sender) { ActionInsertWavExecute(Sender); };
}
