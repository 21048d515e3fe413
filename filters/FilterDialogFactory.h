#pragma once

#include <memory>

class QWidget;
class TAVIForm;
class TEffectDialog;
struct FilterCommand;

// The parameter dialog of a filter command, its selector stored in the main
// form first (the dialog reads it while it builds itself); null for a
// command that takes no values. The main window's commands and the paint
// editor's filter window open their dialogs through this one place.
std::unique_ptr<TEffectDialog> MakeFilterDialog(QWidget* owner, TAVIForm& form, const FilterCommand& command);
