#pragma once

#include "platform/Texts.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SpinEdit.h"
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

// A spin edit of 80 x 22 with its range and step.
inline TCSpinEdit* MakeNumberBox(QWidget* parent, const char* name, int left, int top, int min, int max, int step)
{
  auto* box = MakeControl<TCSpinEdit>(parent, name, left, top, 80, 22);
  box->SetMinValue(min);
  box->SetMaxValue(max);
  box->SetIncrement(step);
  return box;
}

// The picture files frames are made from, several at a time.
inline void SetUpPictureOpenDialog(TOpenPictureDialog& dialog)
{
  dialog.SetFilter(QStringLiteral(
      "All (*.gif,*.png,*.jpg,*.jpeg,*.bmp,*.ico,*.emf,*.wmf)|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
      "GIF Image (*.gif)|*.gif|Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|"
      "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|"
      "Metafiles (*.wmf)|*.wmf"));
  dialog.SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofEnableSizing);
}
