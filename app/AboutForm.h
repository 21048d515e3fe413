#pragma once

#include "platform/ui/Form.h"

class TButton;
class TImage;
class TLabel;
class TPanel;
class TXiPanel;

// The About box: the program's pictures, the site and mail links, a line
// of text and OK.
class TAboutForm : public TForm {
  Q_OBJECT
public:
  // The version text goes into the site link.
  TAboutForm(QWidget* owner, const QString& versionText);
  const char* ClassName() const override { return "TAboutForm"; }

  void FormShow(TObject* Sender);
  void Label4Click(TObject* Sender);
  void Label5Click(TObject* Sender);

  TPanel* Panel1 = nullptr;
  TImage* Image3 = nullptr; // background, stretched
  TImage* Image1 = nullptr; // the picture at the left
  TImage* Image2 = nullptr; // the title picture at the top right
  TLabel* Label1 = nullptr; // "Сайт:"
  TLabel* Label4 = nullptr; // the site link
  TLabel* Label2 = nullptr; // "E-mail:"
  TLabel* Label5 = nullptr; // the mail link
  TXiPanel* XiPanel1 = nullptr;
  TButton* ButtonOK = nullptr;

private:
  QString FVersionText;
};
