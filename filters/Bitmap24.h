#pragma once

#include "platform/Bitmap.h"

#include <memory>

// The 24-bit copies the effect dialogs preview on.

// A new 24-bit bitmap of the source's size holding its pixels (empty when
// there is no source).
std::unique_ptr<TBitmap> Copy24(const TBitmap* source);

// Copies a 24-bit picture into another with its top-left corner at
// (left, top); what falls outside the target is left out.
void Paste24(TBitmap& target, const TBitmap& piece, int left, int top);
