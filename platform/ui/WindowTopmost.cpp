#include "platform/ui/WindowTopmost.h"

#include "platform/ui/Form.h"

#include <QWindow>

void SetWindowTopmost(TForm& form, bool topmost)
{
  QWidget* window = form.FrameWindow();
  Qt::WindowFlags flags = window->windowFlags();
  if (flags.testFlag(Qt::WindowStaysOnTopHint) == topmost)
    return;
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  // Changing the widget's flags would hide a shown window: change the
  // native window's and keep the widget's record in step.
  window->overrideWindowFlags(flags);
  if (QWindow* handle = window->windowHandle())
    handle->setFlags(flags);
}

bool WindowTopmost(const TForm& form) { return form.FrameWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
