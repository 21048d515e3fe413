// The main window's message map, the application's activation handlers and
// the commands that only show another window.
#include "app/AVIForm.h"

#include "app/PrivateMessages.h"
#include "editor/EditorToolWindows.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"

void TAVIForm::Dispatch(TMessage& Message)
{
  switch (Message.Msg) {
  case WM_PROCESSCOMMANDLINE: ProcessCommandLine(Message); break;
  case WM_STARTWIZARD: StartWizard(); break;
  case WM_INCLUDEFRAMES: OnFramesIncluded(Message); break;
  case WM_ADDFROMAVIEDITOR: OnFramesFromAviEditor(Message); break;
  default: TForm::Dispatch(Message); break;
  }
}

void TAVIForm::AppDeactivate(TObject*)
{
  // Only while the paint editor is open.
  if (FEffectsOnFrames)
    return;
  SetEditorToolWindowsTopmost(false);
}

void TAVIForm::AppActivate(TObject*)
{
  if (FEffectsOnFrames)
    return;
  SetEditorToolWindowsTopmost(true);
}


void TAVIForm::ActionMorphing1Execute(TObject*)
{
  if (FormTween)
    FormTween->Show();
}

void TAVIForm::ActionMorphing2Execute(TObject*)
{
  if (FormMorfing2)
    FormMorfing2->Show();
}
