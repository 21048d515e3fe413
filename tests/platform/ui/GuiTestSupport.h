#pragma once

#include "platform/ui/DialogScript.h"
#include "platform/ui/Form.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// Sends a key press and release to a widget through the application, as a
// keyboard would (so the form's key preview sees it).
inline void SendKey(QWidget* widget, Qt::Key key, const QString& text = QString(),
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Runs the steps one after the other, each from a later pass of the event
// loop, so that a modal form sees what a step did (a close it refuses, say)
// before the next step runs.
inline void RunSteps(std::vector<std::function<void()>> steps)
{
  auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  auto next = std::make_shared<std::function<void(size_t)>>();
  *next = [shared, next](size_t i) {
    if (i >= shared->size()) {
      *next = nullptr;  // ends the self-reference
      return;
    }
    QTimer::singleShot(10, qApp, [shared, next, i] {
      (*shared)[i]();
      if (*next)
        (*next)(i + 1);
    });
  };
  (*next)(0);
}

// Ends a modal form that the test failed to close, so that a broken test
// fails instead of hanging (a net, not a timing check).
inline void FailSafe(TForm& form)
{
  QTimer::singleShot(20000, &form, [&form] {
    if (!form.Modal())
      return;
    ADD_FAILURE() << "the modal form was left open";
    form.OnCloseQuery = nullptr;
    form.OnClose = nullptr;
    form.SetModalResult(mrAbort);
  });
}

// Collects dialog-script failures instead of failing the test, for tests
// that check the failures themselves.
class ScopedDialogFailures {
public:
  ScopedDialogFailures()
  {
    DialogScript::SetFailureHandler([this](const QString& message) { Messages << message; });
  }
  ~ScopedDialogFailures()
  {
    DialogScript::SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
  }
  QStringList Messages;
};
