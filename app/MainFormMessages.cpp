// The main window's message map, the application's activation handlers and
// the commands that only show another window.
#include "app/AVIForm.h"

#include "app/PrivateMessages.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormWidth.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"

#include <QWindow>

namespace {

// Puts a window into the topmost band or takes it out, keeping its bounds
// and without activating it.
void SetTopmost(TForm* form, bool topmost)
{
  QWidget* window = form->FrameWindow();
  Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == topmost)
    return;
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  // Changing the widget's flags would hide a shown window: change the
  // native window's and keep the widget's record in step.
  window->overrideWindowFlags(flags);
  if (QWindow* handle = window->windowHandle())
    handle->setFlags(flags);
}

// The paint editor's tool windows that follow the application in and out
// of the topmost band, in the order they are handled.
void SetEditorToolsTopmost(bool topmost)
{
  for (TForm* form : {static_cast<TForm*>(FormPalet), static_cast<TForm*>(FormSelectFill),
                      static_cast<TForm*>(FormFilters), static_cast<TForm*>(FormWidth)})
    if (form && form->Visible())
      SetTopmost(form, topmost);
}

} // namespace

void TAVIForm::Dispatch(TMessage& Message)
{
  switch (Message.Msg) {
  case WM_PROCESSCOMMANDLINE: ProcessCommandLine(Message); break;
  case WM_STARTWIZARD: StartWizard(); break;
  case WM_INCLUDEFRAMES: OnFramesIncluded(); break;
  case WM_ADDFROMAVIEDITOR: OnFramesFromAviEditor(Message); break;
  default: TForm::Dispatch(Message); break;
  }
}

void TAVIForm::AppDeactivate(TObject*)
{
  // Only while the paint editor is open.
  if (FEffectsOnFrames)
    return;
  SetEditorToolsTopmost(false);
}

void TAVIForm::AppActivate(TObject*)
{
  if (FEffectsOnFrames)
    return;
  SetEditorToolsTopmost(true);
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
