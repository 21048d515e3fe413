#pragma once

#include "app/ToolGlyphs.h"
#include "platform/Texts.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"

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

// A number field's Enter moves the focus to OK (the default button) and its
// Escape to Cancel; both keys are used up, so neither closes the dialog from
// inside a field: a second Enter, now on the button, accepts. The focus moves
// as a key of the user moves it (a shortcut's reason marks the window's
// focus change as the keyboard's): Qt's styles draw a button's focus only
// after such a change, and without it the first Enter would look ignored.
template <class Button> void FocusButtonsOnEnterEscape(char16_t& Key, Button* ok, Button* cancel)
{
  if (Key == u'\r') {
    ok->setFocus(Qt::ShortcutFocusReason);
    Key = 0;
  } else if (Key == u'\x1b') {
    cancel->setFocus(Qt::ShortcutFocusReason);
    Key = 0;
  }
}

// A small square button shows a picture, not a letter: the one that puts
// the dialog's defaults back, the one that chooses a font, the one that
// chooses a colour.
inline void ShowDefaultsGlyph(TXiButton* button)
{
  button->SetCaption(QString());
  button->SetGlyph(ThemedGlyph({"edit-undo", "document-revert"}, u"\u21BA", qRgb(0, 0, 0), 16));
}

inline void ShowFontGlyph(TXiButton* button)
{
  button->SetCaption(QString());
  button->SetGlyph(ThemedGlyph({"preferences-desktop-font", "format-text-italic"}, u"A", qRgb(0, 0, 0), 16));
}

inline void ShowColorGlyph(TXiButton* button)
{
  button->SetCaption(QString());
  button->SetGlyph(ThemedGlyph({"color-picker", "color-management", "format-fill-color"}, u"\u25A0", qRgb(0xc0, 0, 0), 16));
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
