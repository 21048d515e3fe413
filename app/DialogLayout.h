#pragma once

#include "platform/Texts.h"
#include "platform/ui/XPControls.h"

#include <QString>
#include <QWidget>

// Placing the controls of the settings dialogs from code.

template <class T> T* MakeControl(QWidget* parent, const char* name, int left, int top, int width, int height)
{
  auto* control = new T(parent);
  control->SetName(QString::fromLatin1(name));
  control->SetBounds(left, top, width, height);
  return control;
}

// A check box or radio button with its caption.
template <class T>
T* MakeChoice(QWidget* parent, const char* name, const QString& caption, int left, int top, int width = 90)
{
  auto* box = MakeControl<T>(parent, name, left, top, width, 20);
  box->SetCaption(caption);
  return box;
}

// A group box captioned with the text of its key.
inline TXPGroupBox* MakeGroup(QWidget* parent, const char* textKey, int left, int top, int width, int height)
{
  auto* group = MakeControl<TXPGroupBox>(parent, textKey, left, top, width, height);
  group->SetCaption(Txt(textKey));
  return group;
}

// A field's Enter moves the focus to OK and its Escape to Cancel, and both
// keys are used up, so neither closes the dialog from inside a field.
template <class Button> void FocusButtonsOnEnterEscape(char16_t& Key, Button* ok, Button* cancel)
{
  if (Key == u'\r') {
    ok->SetFocus();
    Key = 0;
  } else if (Key == u'\x1b') {
    cancel->SetFocus();
    Key = 0;
  }
}
