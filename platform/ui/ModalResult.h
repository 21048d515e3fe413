#pragma once

// The result a modal form or a message box ends with. The numbers are the
// class library's and equal the message-box answers (IDOK = mrOk, ...).
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
};

// How a button takes part in its form's modal machinery: dynamic Qt
// properties on any QAbstractButton inside a TForm, so that every button
// class can plug in without a common base.
//   velto_modalResult (int): non-zero makes it a modal button; a click sets
//     the form's ModalResult to this value before the button's OnClick
//     runs, and the handler may set it back to mrNone to keep the form open.
//   velto_default (bool): the button Enter clicks.
//   velto_cancel (bool): the button Escape clicks.
// See the top of platform/Form.h for the whole contract.
inline constexpr const char* kModalResultProperty = "velto_modalResult";
inline constexpr const char* kDefaultButtonProperty = "velto_default";
inline constexpr const char* kCancelButtonProperty = "velto_cancel";
