#pragma once

#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <memory>

// The paint editor.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormEditor : public TForm {
  Q_OBJECT
public:
  explicit TFormEditor(QWidget* owner);
  const char* ClassName() const override { return "TFormEditor"; }

  // The picture being edited (24 bits per pixel).
  std::unique_ptr<TBitmap> FImage;
  // The copy of the selection, or of the whole picture, that the effect
  // dialogs filter, and where in the picture it was taken.
  std::unique_ptr<TBitmap> FSelectionCopy;
  int FSelectionCopyLeft = 0;
  int FSelectionCopyTop = 0;
};

extern TFormEditor* FormEditor;
