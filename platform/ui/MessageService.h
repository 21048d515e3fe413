#pragma once

#include "platform/ui/ModalResult.h"

#include <QString>

class QWidget;

// Message boxes: ShowMessage, MessageBox and MessageDlg, shown with Qt's
// message box and the edition's button texts, or answered by a DialogScript
// (platform/DialogScript.h) in tests. A worker thread may ask too: the box
// is shown by the GUI thread while the worker waits.

// Buttons, icons and default button of MessageBox (they combine with |).
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_OKCANCEL = 0x01;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x02;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_RETRYCANCEL = 0x05;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_TYPEMASK = 0x0F;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr unsigned MB_DEFMASK = 0xF00;

// What MessageBox returns (the same numbers as TModalResult).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// MessageDlg's buttons, a set of bits: mbYes | mbNo.
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 0x001;
constexpr TMsgDlgButtons mbNo = 0x002;
constexpr TMsgDlgButtons mbOK = 0x004;
constexpr TMsgDlgButtons mbCancel = 0x008;
constexpr TMsgDlgButtons mbAbort = 0x010;
constexpr TMsgDlgButtons mbRetry = 0x020;
constexpr TMsgDlgButtons mbIgnore = 0x040;
constexpr TMsgDlgButtons mbAll = 0x080;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The box behind Application->MessageBox: returns IDOK, IDCANCEL, IDYES...
// Escape or the close box give IDCANCEL when there is a Cancel button (IDOK
// for a lone OK button); a Yes/No box can only be answered.
int MessageBoxService(const QString& text, const QString& caption, unsigned flags);

// Ends a modal window because the program is closing: a box shown here is
// answered as cancelled (No where it has no Cancel button; a Yes/No box,
// which Escape and its close box leave open, ends too); any other window
// is closed as its close box closes it.
void CancelForClose(QWidget& window);

// A plain box with an OK button, captioned with the application title.
void ShowMessage(const QString& text);

// A box captioned by its type ("Error", "Warning", "Information",
// "Confirm"), with the given buttons; returns mrYes, mrNo, mrOk...
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
