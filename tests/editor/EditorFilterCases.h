#pragma once

#include "app/AVIForm.h"
#include "platform/Bitmap.h"

#include <functional>
#include <vector>

// Each filter the paint editor offers, by its captions in the two editions,
// with the routine it stands for called directly on the main window's last
// values: what applying the caption in the editor must come to.
struct EditorFilterCase {
  const char* Russian;
  const char* English;
  std::function<void(TBitmap&, const TAVIForm&)> Direct;
};

const std::vector<EditorFilterCase>& EditorFilterCases();

// Last values that differ from each other, so that a value passed in the
// wrong place shows in the pixels.
void SetDistinctFilterValues(TAVIForm& form);
