#pragma once

#include "platform/ui/Form.h"

#include <QStringList>

#include <memory>

class TFrameAdd;
class TFrameSizeOfFrame;
class TFrameTimeOfFrame;
class TFrameTypeFile;
class TOpenPictureDialog;
class TXiButton;
class TXPCheckBox;
struct TMainFormState;

// What the wizard was finished with. The command applies it only after the
// save question, so the old project is saved with its own parameters.
struct TWizardChoices {
  int OutputType = 0; // 0 AVI, 1 animated GIF
  bool Stretch = false;
  bool AutoSize = false;
  int Width = 0, Height = 0; // kept only without AutoSize
  int Time = 0;              // AVI frame time or GIF delay, in milliseconds
  QStringList Files;
  int Create = 0; // 1: the create command runs for the new project
};

// The new-project wizard: file type, frame size, frame time and the picture
// files, one page at a time. One instance is made at start-up and never
// shown; the wizard command makes its own with the main window's settings.
class TFormWizard : public TForm {
  Q_OBJECT
public:
  explicit TFormWizard(QWidget* owner, TMainFormState* settings = nullptr);
  ~TFormWizard() override;
  const char* ClassName() const override { return "TFormWizard"; }

  void FormShow(TObject* Sender);
  void XiButton1Click(TObject* Sender); // next, or finish on the last page
  void XiButton3Click(TObject* Sender); // back
  void XiButton4Click(TObject* Sender); // create the project only
  void XiButton2Click(TObject* Sender); // cancel
  void FrameAdd1XiButton1Click(TObject* Sender);
  void FrameAdd1XiButton2Click(TObject* Sender);
  void ListView1SelectItem();
  // Enter in a number field of the size and time pages moves the focus to
  // "next", Escape to "cancel".
  void CSpinEditKeyPress(TObject* Sender, char16_t& Key);

  const TWizardChoices& Choices() const { return FChoices; }
  int Page() const { return FPage; }

  TFrameTypeFile* FrameTypeFile1 = nullptr;
  TFrameSizeOfFrame* FrameSizeOfFrame1 = nullptr;
  TFrameTimeOfFrame* FrameTime1 = nullptr;
  TFrameAdd* FrameAdd1 = nullptr;
  TXiButton* XiButton1 = nullptr;     // "next" / "create AVI" / "create GIF"
  TXiButton* XiButton3 = nullptr;     // "back"
  TXiButton* XiButton4 = nullptr;     // "create project"
  TXiButton* XiButton2 = nullptr;     // "cancel"
  TXPCheckBox* XPCheckBox1 = nullptr; // show at program start
  std::unique_ptr<TOpenPictureDialog> OpenPictureDialog1;

private:
  void Collect(int create);
  void EnableFinish();
  QWidget* FirstField() const;
  void FocusFirstField();
  void KeepFocusUsable(QWidget* focusBefore);
  void StoreStartWizard();

  TMainFormState* FSettings;
  int FPage = 0;
  TWizardChoices FChoices;
};

extern TFormWizard* FormWizard;
