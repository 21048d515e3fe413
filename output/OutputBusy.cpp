/*
 * Keeps the program busy for as long as one object lives, so a long write can let messages through
 * without the user changing its data. The constructor takes the batch count, cursor, progress bar
 * and event filter in turn, and the destructor gives them back in reverse. In between, the owner
 * calls Step once per unit of work while eventFilter swallows input meant for the form's window.
 */
#include "output/OutputBusy.h"

#include "app/AVIForm.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ControlsCursor.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TOutputBusy::TOutputBusy(TAVIForm& form, int progressCount) : FForm(&form), FWindow(form.window())
{
  ++form.FFramesInBatch;
  if (Screen)
    Screen->SetCursor(crHourGlass);
  if (progressCount > 0 && form.StatusBar1) {
    FBar = std::make_unique<TProgressBar>(form.StatusBar1);
    FBar->SetSmooth(true);
    FBar->SetBounds(0, 0, form.StatusBar1->Panels()->Items(0)->Width(), form.StatusBar1->Height());
    FBar->SetStep(1);
    FBar->SetMin(0);
    FBar->SetMax(progressCount);
    FBar->setStyleSheet(QStringLiteral("QProgressBar{background:white}QProgressBar::chunk{background:#0000FF}"));
    FBar->Show();
  }
  if (Application)
    Application->installEventFilter(this);
}

TOutputBusy::~TOutputBusy()
{
  if (Application)
    Application->removeEventFilter(this);
  FBar.reset();
  if (Screen)
    Screen->SetCursor(crDefault);
  --FForm->FFramesInBatch;
}

void TOutputBusy::Step()
{
  if (FBar)
    FBar->StepIt();
}

bool TOutputBusy::eventFilter(QObject* watched, QEvent* event)
{
  // A message box shown meanwhile stays usable; the main window does not.
  switch (event->type()) {
  // Shortcuts are judged before the window test, so they are blocked whichever object receives
  // them unless a modal widget is active.
  case QEvent::Shortcut:
  case QEvent::ShortcutOverride: return !QApplication::activeModalWidget();
  default: break;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  // FWindow turns null if the window is destroyed, and nothing is blocked then.
  if (!widget || !FWindow || widget->window() != FWindow)
    return false;
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::Wheel:
  case QEvent::Drop: return true;
  default: return false;
  }
}
