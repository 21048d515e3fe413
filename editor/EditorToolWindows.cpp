// The paint editor's tool windows stay on top of everything; a modal
// dialog must not be covered by them, so they leave the topmost band while
// one is open.
#include "editor/EditorToolWindows.h"

#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "platform/ui/WindowTopmost.h"

void SetEditorToolWindowsTopmost(bool topmost)
{
  for (TForm* form : {static_cast<TForm*>(FormPalet), static_cast<TForm*>(FormSelectFill),
                      static_cast<TForm*>(FormFilters), static_cast<TForm*>(FormWidth)})
    if (form && form->Visible())
      SetWindowTopmost(*form, topmost);
}

void AttachEditorToolWindows(TForm& editor)
{
  for (TForm* form : {static_cast<TForm*>(FormPalet), static_cast<TForm*>(FormSelectFill),
                      static_cast<TForm*>(FormFilters), static_cast<TForm*>(FormWidth),
                      static_cast<TForm*>(FormShape)})
    if (form)
      form->SetPopupParent(&editor);
}

void TFormEditor::LowerToolWindows() { SetEditorToolWindowsTopmost(false); }

void TFormEditor::RaiseToolWindows() { SetEditorToolWindowsTopmost(true); }

TToolWindowsLowered::TToolWindowsLowered(TFormEditor& editor) : FEditor(editor) { FEditor.LowerToolWindows(); }

TToolWindowsLowered::~TToolWindowsLowered() { FEditor.RaiseToolWindows(); }
