#include "editor/FormFilters.h"

#include "app/AVIForm.h"
#include "editor/EditorFilterTable.h"
#include "editor/FormEditor.h"
#include "filters/EffectDialog.h"
#include "filters/FilterCommandTable.h"
#include "filters/FilterDialogFactory.h"
#include "platform/Texts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/WindowTopmost.h"
#include "platform/ui/XiControls.h"

#include <QMouseEvent>

#include <memory>

TFormFilters* FormFilters = nullptr;

namespace {

// The command whose dialog asks for a filter's values; null for a caption
// the editor does not apply.
const FilterCommand* CommandFor(TAVIForm& form, const QString& caption)
{
  const EditorFilter* filter = FindEditorFilter(caption);
  return filter ? FindFilterCommand(form, form.*(filter->Action)) : nullptr;
}

// The keyboard goes back to the editor after every choice.
void ActivateEditor()
{
  if (FormEditor && FormEditor->Visible())
    FormEditor->FrameWindow()->activateWindow();
}

} // namespace

TFormFilters::TFormFilters(QWidget* owner) : TForm(owner)
{
  SetCaption(Txt("FiltersCaption"));
  SetBorderStyle(bsToolWindow);
  // Stays on top once shown (FormShow); hidden it keeps out of that band.
  SetClientWidth(168);
  SetClientHeight(58);
  setMouseTracking(true);

  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(4, 4, 160, 21);
  ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };

  XiButton1 = new TXiButton(this);
  XiButton1->SetName(QStringLiteral("XiButton1"));
  XiButton1->SetCaption(Txt("FiltersOptions"));
  XiButton1->SetColorScheme(csNeoSky);
  XiButton1->SetBounds(4, 30, 160, 24);
  XiButton1->OnClick = [this](TObject* Sender) { XiButton1Click(Sender); };

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFormFilters::ComboBox1Change(TObject*)
{
  if (!AVIForm || !FormEditor)
    return;
  const QString caption = ComboBox1->Text();
  FormEditor->ButFilter->SetHint(caption);
  AVIForm->FFilterIndex = ComboBox1->ItemIndex();
  AVIForm->FFilterName = caption;
  // The filters without values have nothing to set.
  const FilterCommand* command = CommandFor(*AVIForm, caption);
  const bool options = !command || command->Dialog != fdNone;
  XiButton1->SetEnabled(options);
  if (!options)
    FormEditor->ButFilter->SetHint(AVIForm->FFilterName);
  ActivateEditor();
}

void TFormFilters::XiButton1Click(TObject*)
{
  if (!AVIForm || !FormEditor)
    return;
  TFormEditor& editor = *FormEditor;
  // 1. - 2. The dialog previews what the filter would work on.
  editor.PrepareSelectionCopy();
  AVIForm->FFilterName = ComboBox1->Text();
  // 3.
  if (editor.FilterCopyTooSmall())
    return;
  // 4. - 5. The dialog stores its values on OK; the filter then runs with them.
  const FilterCommand* command = CommandFor(*AVIForm, AVIForm->FFilterName);
  if (command && command->Dialog != fdNone) {
    TModalResult result;
    {
      const std::unique_ptr<TEffectDialog> dialog = MakeFilterDialog(this, *AVIForm, *command);
      result = dialog->ShowModal();
    }
    if (result == mrOk) {
      editor.ButFilterMouseUp(XiButton1, mbLeft, TShiftState() << ssShift, 0, 0);
      editor.ButFilter->SetHint(AVIForm->FFilterName);
    }
  }
  // 6.
  ActivateEditor();
}

void TFormFilters::FormShow(TObject*) { SetWindowTopmost(*this, true); }

void TFormFilters::FormCloseQuery(TObject*, bool& CanClose)
{
  // The window opens again where it was closed.
  if (FormEditor) {
    FormEditor->FFiltersLeft = Left();
    FormEditor->FFiltersTop = Top();
  }
  CanClose = true;
}

void TFormFilters::FormMouseMove(TObject*, TShiftState, int, int)
{
  if (Screen)
    Screen->SetCursor(crDefault);
}

void TFormFilters::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  FormMouseMove(this, ShiftStateFromQt(event->modifiers(), event->buttons()), at.x(), at.y());
  TForm::mouseMoveEvent(event);
}
