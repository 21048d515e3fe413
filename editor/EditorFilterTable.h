#pragma once

#include <QString>

#include <span>

class TAction;
class TAVIForm;
class TBitmap;
struct TFilterParamSlots;

// The filters the paint editor applies, one row each, under the captions
// its filter window offers them by: the routine with the last values the
// parameter dialogs stored for it, and the main window's command whose
// dialog asks for those values.
struct EditorFilter {
  const char* Caption;        // the Russian edition's
  const char* EnglishCaption; // the English edition's
  TAction* TAVIForm::*Action;
  // Filters the 24-bit copy in place. A family whose type value is none of
  // its routines' runs none and leaves the copy as it was.
  void (*Apply)(TBitmap& copy, const TFilterParamSlots& slots, const TBitmap* pattern);
  // Shadow and fish eye need a copy at least this big each way.
  int MinimumSide = 0;
};

inline constexpr int EditorFilterCount = 58;

std::span<const EditorFilter> EditorFilters();

// The caption in the current edition.
QString EditorFilterCaption(const EditorFilter& filter);

// The first row whose caption in the current edition is exactly this one
// (letter case and spaces count); null when none is.
const EditorFilter* FindEditorFilter(const QString& caption);
