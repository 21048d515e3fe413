#pragma once

#include "platform/ui/Form.h"

// The screen-capture tool window.
// One of the windows made at start-up, alive until the program ends. The
// main window stays hidden while it is shown; closing it shows the main
// window again. Its controls and the recording come with the rest of its
// subsystem; until then it is an empty window of its class.
class TFormHandleCapture : public TForm {
  Q_OBJECT
public:
  explicit TFormHandleCapture(QWidget* owner);
  const char* ClassName() const override { return "TFormHandleCapture"; }

  void FormCloseQuery(TObject* Sender, bool& CanClose);
};

extern TFormHandleCapture* FormHandleCapture;
