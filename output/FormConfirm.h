#pragma once

#include "platform/ui/Form.h"

#include <QString>

class TImage;
class TLabel;
class TPanel;
class TStaticText;
class TXiButton;
struct TMainFormState;

// The done dialog ("Готово!") after an animated GIF or AVI file was written:
// the file's path and size, and a "Тест" button that opens the file in the
// program set for its kind (FGifViewerApp for ".gif", FAviPlayerApp for
// ".avi"). Every button closes it.
class TFormConfirm : public TForm {
  Q_OBJECT
public:
  TFormConfirm(QWidget* owner, const QString& outputFile, const QString& gifViewerApp, const QString& aviPlayerApp);
  const char* ClassName() const override { return "TFormConfirm"; }

  void XiButton2Click(TObject* Sender); // AVI test
  void XiButton3Click(TObject* Sender); // GIF test

  TImage* Image1 = nullptr;
  TPanel* Panel1 = nullptr;           // holds the path
  TStaticText* StaticText1 = nullptr; // the path
  TLabel* Label1 = nullptr;           // the size
  TXiButton* XiButton1 = nullptr;     // OK
  TXiButton* XiButton2 = nullptr;     // "Тест" for AVI, glyph left
  TXiButton* XiButton3 = nullptr;     // "Тест" for GIF, glyph right

private:
  // Starts program with the file as its one argument, without a shell.
  void Open(const QString& program) const;

  QString FOutputFile;
  QString FGifViewerApp;
  QString FAviPlayerApp;
};

// Makes the done dialog for the file settings.FOutputFileName with the
// viewer programs of settings, runs it modally and frees it. The call every
// writer makes once its file is complete.
void ShowDoneDialog(const TMainFormState& settings);
