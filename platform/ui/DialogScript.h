#pragma once

#include "platform/Types.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Scripted answers for message boxes and common dialogs, so that tests can
// drive code that asks the user without any window opening.
//
// While a DialogScript object lives, every box and dialog takes the next
// queued answer instead of opening, and is recorded in Log(). A box that
// finds no answer (or one of the wrong kind) fails: it is recorded in
// Errors(), reported through the failure handler (the test programs turn it
// into a test failure) and answered "cancel". Under a display that cannot
// show windows (offscreen) dialogs behave as scripted even without a
// DialogScript, so that nothing ever blocks; the program's own modal forms
// are driven with platform/ModalDriver.h.

// What a scripted user does with a box or dialog.
class DialogAnswer {
public:
  enum class Kind { Button, Files, Color, Font, Folder, Cancel };

  // A message-box button: IDOK/mrOk, IDYES/mrYes, ... (the numbers agree).
  static DialogAnswer Button(int result);
  // File names as typed (absolute, or relative to the dialog's folder) and
  // the 1-based filter chosen (0 keeps the dialog's). An empty list accepts
  // whatever the file-name box holds.
  static DialogAnswer Files(QStringList names, int filterIndex = 0);
  static DialogAnswer Color(TColor color);
  static DialogAnswer Font(const QFont& font, TColor color = clBlack);
  static DialogAnswer Folder(const QString& path);
  // The close box or Escape.
  static DialogAnswer Cancel();

  Kind AnswerKind() const { return FKind; }
  int ButtonResult() const { return FButton; }
  const QStringList& Names() const { return FNames; }
  int FilterIndex() const { return FFilterIndex; }
  TColor ColorValue() const { return FColor; }
  const QFont& FontValue() const { return FFont; }
  const QString& Path() const { return FPath; }

private:
  explicit DialogAnswer(Kind kind) : FKind(kind) {}
  Kind FKind;
  int FButton = 0;
  QStringList FNames;
  int FFilterIndex = 0;
  TColor FColor = clBlack;
  QFont FFont;
  QString FPath;
};

enum class DialogKind { MessageBox, OpenFile, SaveFile, Color, Font, Folder };

// One box or dialog as it was asked for.
struct DialogRecord {
  DialogKind Kind = DialogKind::MessageBox;
  QString Caption;          // window caption or dialog title
  QString Text;             // message text
  int Icon = 0;             // MB_ICONxxx of a message box
  QStringList Buttons;      // button texts, in order
  std::vector<int> ButtonIds;  // IDxxx of each button
  QStringList Filters;      // file dialog filters, in Qt's form
  int FilterIndex = 0;      // preset 1-based filter index
  QString InitialDir;
  QString FileName;         // preset file name
  QString DefaultExt;
  int Result = 0;           // IDxxx the box returned (message boxes)
  bool Answered = false;    // false when no fitting answer was queued
};

class DialogScript {
public:
  DialogScript();
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  DialogScript& Queue(DialogAnswer answer);
  // Runs while each box or dialog is up, before it takes its answer (to see
  // what the program did around it); ends with the last script.
  DialogScript& OnAsk(std::function<void(const DialogRecord&)> observer);
  // Drops the answers no box has taken, for a step that may or may not ask;
  // Log() still tells which boxes were asked.
  void DiscardAnswers();
  const std::vector<DialogRecord>& Log() const;
  const QStringList& Errors() const;
  size_t PendingAnswers() const;

  static bool Active();
  // Where failures are reported besides Errors() (by default a warning in
  // the log). The test programs make it a test failure.
  static void SetFailureHandler(std::function<void(const QString&)> handler);
  // Lets real dialogs open under the offscreen display, for tests that drive
  // the Qt dialogs themselves with platform/ModalDriver.h.
  static void AllowHeadlessWindows(bool allow);

  // For the dialogs: true when this request must not open a window.
  static bool Scripted();
  // Records the request and takes the next answer; nullopt (after reporting
  // the failure) when none is queued or it is not one of the accepted kinds.
  static std::optional<DialogAnswer> Take(DialogRecord& record, std::initializer_list<DialogAnswer::Kind> accepted);
  // Reports a failure (a wrong answer found by the dialog itself).
  static void Fail(const QString& message);
  // Updates the last record (e.g. with the result of a message box).
  static DialogRecord* LastRecord();
};
