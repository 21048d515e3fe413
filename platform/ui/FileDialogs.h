#pragma once

#include "platform/Types.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Options of the open and save dialogs (a set of bits).
using TOpenOptions = unsigned;
constexpr TOpenOptions ofReadOnly = 0x0001;
constexpr TOpenOptions ofOverwritePrompt = 0x0002;
constexpr TOpenOptions ofHideReadOnly = 0x0004;
constexpr TOpenOptions ofNoChangeDir = 0x0008;
constexpr TOpenOptions ofAllowMultiSelect = 0x0040;
constexpr TOpenOptions ofPathMustExist = 0x0100;
constexpr TOpenOptions ofFileMustExist = 0x0200;
constexpr TOpenOptions ofEnableSizing = 0x0400;

// A filter in the class library's form, "Description|*.a;*.b|Other|*.c",
// as Qt's list: "Description (*.a *.b)", "Other (*.c)". A description that
// already ends with its patterns in brackets keeps them there, separated by
// blanks as Qt reads them ("All (*.a,*.b)" becomes "All (*.a *.b)").
QStringList ConvertFilter(const QString& filter);

// A dialog of Qt's own, built and not yet shown: when it shows and whenever
// a folder's listing arrives, its detail list's size, type and date columns
// as wide as their texts, the name column the rest and at least a
// 40-character name. A column the user drags keeps the width dragged to, in
// that dialog and in every file dialog opened after it while the program runs
// (the name column at least that width). A dialog the user sizes is fitted
// again: the name column gives or takes the difference.
void FitFileDialogColumns(QFileDialog& dialog);

// The dragged widths forgotten: the next dialog fits every column again.
void ForgetDraggedFileDialogColumns();

// The open dialog. Execute shows it (or takes a DialogScript answer) and
// returns false when the user cancels. Afterwards FileName is the chosen
// file (the first one with ofAllowMultiSelect), Files all of them in the
// dialog's order, and FilterIndex the filter the user ended with (1-based).
// A typed name without an extension, when DefaultExt is set, gets the
// extension of the chosen filter ("*.png" gives ".png"), or DefaultExt when
// that filter names none. ofFileMustExist and
// ofPathMustExist refuse missing files or folders with a warning and keep
// the dialog open; so does a "No" to the overwrite question (ofOverwritePrompt,
// save dialogs). ofHideReadOnly and ofEnableSizing have nothing to do here.
class TOpenDialog : public TObject {
public:
  explicit TOpenDialog(QWidget* owner = nullptr) : FOwner(owner) {}
  ~TOpenDialog() override;
  TOpenDialog(const TOpenDialog&) = delete;
  TOpenDialog& operator=(const TOpenDialog&) = delete;
  const char* ClassName() const override { return "TOpenDialog"; }

  QString Filter() const { return FFilter; }
  void SetFilter(const QString& value) { FFilter = value; }
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int value) { FFilterIndex = value; }
  QString DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const QString& value) { FDefaultExt = value; }
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }
  QStringList Files() const { return FFiles; }
  QString InitialDir() const { return FInitialDir; }
  void SetInitialDir(const QString& value) { FInitialDir = value; }
  QString Title() const { return FTitle; }
  void SetTitle(const QString& value) { FTitle = value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions value) { FOptions = value; }
  // The window the dialog opens over, which has the focus back when it
  // closes (the active window when none).
  QWidget* Owner() const { return FOwner; }
  void SetOwner(QWidget* owner) { FOwner = owner; }

  virtual bool Execute();

  // While the dialog is open (in OnShow and OnTypeChange): the text of its
  // file-name box, which handlers may read and rewrite.
  QString EditText() const;
  void SetEditText(const QString& text);

  TNotifyEvent OnShow;
  // The user picked another filter; FilterIndex already tells which.
  TNotifyEvent OnTypeChange;

protected:
  virtual bool SaveMode() const { return false; }

private:
  bool RunScripted(QStringList& names);
  bool RunDialog(QStringList& names);
  // Warns and returns false when the names cannot be accepted as they are.
  bool Acceptable(const QStringList& names);
  QString Folder() const;
  QString Resolve(const QString& name) const;

  QWidget* FOwner;
  QString FFilter;
  int FFilterIndex = 1;
  QString FDefaultExt;
  QString FFileName;
  QStringList FFiles;
  QString FInitialDir;
  QString FTitle;
  TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
  // The file-name box of the open dialog, or its scripted stand-in.
  QPointer<QFileDialog> FDialog;
  QString FScriptedEdit;
  bool FOpen = false;
};

class TSaveDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;
  const char* ClassName() const override { return "TSaveDialog"; }

protected:
  bool SaveMode() const override { return true; }
};

class TOpenPictureDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;
  const char* ClassName() const override { return "TOpenPictureDialog"; }
};

class TSavePictureDialog : public TSaveDialog {
public:
  using TSaveDialog::TSaveDialog;
  const char* ClassName() const override { return "TSavePictureDialog"; }
};
