#pragma once

#include <QString>

#include <vector>

class TAction;
class TAVIForm;

// The names under which the paint editor offers the filters, with the
// action whose visibility admits each. The editor compares these names
// letter for letter to pick a filter, so they are a table of their own and
// not the command captions. The plasma filter is never offered.
struct FilterListName {
  TAction* TAVIForm::*Action;
  QString Name;
};

inline constexpr int FilterListNameCount = 58;

// All 58 in the current edition's names and order.
std::vector<FilterListName> FilterListNames();
