// The list of filters the paint editor offers, the reset of the category
// buttons, and the four commands that open the filter customiser.
#include "app/AVIForm.h"

#include "filters/FilterNameTable.h"
#include "filters/FormCustomize.h"
#include "filters/UncheckEffects.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ToolBars.h"

#include <memory>
#include <utility>

// Takes in only filters whose action is visible and restarts the choice at the first one. With
// none visible, the index is still 0 and FFilterName holds a placeholder text, so FFilterNames
// must be checked before indexing.
void TAVIForm::RebuildFilterList()
{
  FFilterNames.clear();
  for (const FilterListName& name : FilterListNames())
    if ((this->*name.Action)->Visible())
      FFilterNames.push_back(name.Name.toStdString());
  FFilterIndex = 0;
  FFilterName = FFilterNames.empty() ? Txt("FilterListEmpty") : QString::fromStdString(FFilterNames.front());
  ResetFilterCategoryButtons();
}

// Undoes what RunFilterCommand leaves behind: the repeat handler, the filter's hint and the check
// mark.
void TAVIForm::ResetFilterCategoryButtons()
{
  const std::pair<TToolButton*, const char*> buttons[] = {{ToolButArtistic, "MainArtistic"},
                                                          {ToolButDistort, "MainDistort"},
                                                          {ToolButMode, "MainMode"},
                                                          {ToolButStylize, "MainStylize"}};
  for (const auto& [button, hint] : buttons) {
    button->OnClick = nullptr;
    button->SetHint(Txt(hint));
  }
  UncheckArtisticEffects(this);
  UncheckDistortEffects(this);
  UncheckModeEffects(this);
  UncheckStylizeEffects(this);
}

namespace {

void Customize(TAVIForm& form, int category)
{
  // The dialog's constructor is not passed the category, so it is set beforehand.
  form.FCustomizeCategory = category;
  const auto dialog = std::make_unique<TFormCustomize>(&form);
  // Declared after the dialog, so it ends before the dialog is destroyed.
  const TFormCustomizeScope global(dialog.get());
  if (dialog->ShowModal() == mrOk)
    form.RebuildFilterList();
}

} // namespace

// The numbers put mode (2) before stylize (3), unlike the order in which FillFilterMenus fills the
// menus.
void TAVIForm::ItemCustomizeArtistic2Click(TObject*) { Customize(*this, 0); }
void TAVIForm::ItemCustomizeDistortClick(TObject*) { Customize(*this, 1); }
void TAVIForm::ItemCustomizeModeClick(TObject*) { Customize(*this, 2); }
void TAVIForm::ItemCustomizeStylizeClick(TObject*) { Customize(*this, 3); }
