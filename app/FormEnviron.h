#pragma once

#include "platform/Types.h"
#include "platform/ui/Form.h"

#include <QString>

#include <vector>

class TCSpinEdit;
class TGroupBox;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
class TXiButton;
class TXPCheckBox;
class TXPEdit;
class TXPRadioButton;
struct TMainFormState;

// The program settings dialog: ten tabs over the settings the main window
// holds. The constructor fills the controls from the settings; OK stores
// them back (names and paths only when they pass their tests); Cancel
// leaves them alone. The caller writes the settings file after OK.
class TFormEnviron : public TForm {
  Q_OBJECT
public:
  TFormEnviron(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TFormEnviron"; }

  // OK: the controls into the settings.
  void XiButton1Click(TObject* Sender);
  // Puts the shown tab's controls back to their starting values.
  void XiButton12Click(TObject* Sender);
  // The colour buttons.
  void XiButton3Click(TObject* Sender);
  void XiButton4Click(TObject* Sender);
  void XiButton5Click(TObject* Sender);
  void XiButton6Click(TObject* Sender);
  void XiButton7Click(TObject* Sender);
  void XiButton8Click(TObject* Sender);
  void XiButton9Click(TObject* Sender);
  void XiButton10Click(TObject* Sender);
  void XiButton11Click(TObject* Sender);
  // The folder and program buttons.
  void ButSetPathImagesClick(TObject* Sender);
  void ButSetPathSettingsClick(TObject* Sender);
  void SpeedButton1Click(TObject* Sender); // AVI test program
  void SpeedButton2Click(TObject* Sender); // GIF test program
  void SpeedButton3Click(TObject* Sender); // converter folder
  void TabSheet2Show(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  // The path edits show their whole text as their hint.
  void XPEdit8MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void XPEdit9MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void XPEdit11MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void XPEdit12MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void XPEdit14MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  // Enter in a number field moves the focus to OK, Escape to Cancel.
  void SpinKeyPress(TObject* Sender, char16_t& Key);
  // The number fields of all tabs.
  std::vector<TCSpinEdit*> NumberFields() const;

  TPageControl* PageControl1 = nullptr;
  TTabSheet* TabSheets[10] = {};
  TXiButton* XiButton1 = nullptr;  // OK
  TXiButton* XiButton2 = nullptr;  // Cancel
  TXiButton* XiButton12 = nullptr; // reset the shown tab

  // "Гл. окно"
  TCSpinEdit* SpinFrameWidth = nullptr;
  TCSpinEdit* SpinFrameHeight = nullptr;
  TXPRadioButton* RadioTypeAvi = nullptr;
  TXPRadioButton* RadioTypeGif = nullptr;
  TCSpinEdit* SpinRateAvi = nullptr;
  TCSpinEdit* SpinRateGif = nullptr;
  TPanel* PanelLeftColor = nullptr;
  TXiButton* XiButton11 = nullptr;
  TPanel* PanelRightColor = nullptr;
  TXiButton* XiButton4 = nullptr;
  TPanel* PanelPreviewColor = nullptr;
  TXiButton* XiButton5 = nullptr;
  TPanel* PanelFrameColor = nullptr;
  TXiButton* XiButton3 = nullptr;
  TPanel* PanelAviColor = nullptr;
  TXiButton* XiButton7 = nullptr;
  // "Эфф. прозрачности"
  TXPEdit* EditAlphaName = nullptr;
  TPanel* PanelAlphaColor = nullptr;
  TXiButton* XiButton6 = nullptr;
  TCSpinEdit* SpinAlphaFrames = nullptr;
  // "Текст. эффекты"
  TXPEdit* EditFlyName = nullptr;
  TXPEdit* EditRunningName = nullptr;
  TXPEdit* EditFlyText = nullptr;
  TXPEdit* EditRunningText = nullptr;
  TCSpinEdit* SpinTextFrames = nullptr;
  // "Доб. кадров"
  TCSpinEdit* SpinMaxPanelFrames = nullptr;
  TXPCheckBox* CheckBmp = nullptr;
  TXPCheckBox* CheckIco = nullptr;
  TXPCheckBox* CheckJpg = nullptr;
  TXPCheckBox* CheckGif = nullptr;
  TXPCheckBox* CheckPng = nullptr;
  TXPCheckBox* CheckJpeg = nullptr;
  TXPCheckBox* CheckEmf = nullptr;
  TXPCheckBox* CheckWmf = nullptr;
  TXPRadioButton* RadioSortAsIs = nullptr;
  TXPRadioButton* RadioSortAscending = nullptr;
  TXPRadioButton* RadioSortDescending = nullptr;
  // "Захват"
  TXPEdit* EditCaptureName = nullptr;
  TCSpinEdit* SpinCaptureFrames = nullptr;
  TCSpinEdit* SpinCaptureDuration = nullptr;
  TCSpinEdit* SpinCapturePeriod = nullptr;
  TCSpinEdit* SpinCaptureLeft = nullptr;
  TCSpinEdit* SpinCaptureTop = nullptr;
  TCSpinEdit* SpinCaptureWidth = nullptr;
  TCSpinEdit* SpinCaptureHeight = nullptr;
  TXPRadioButton* RadioCaptureAvi = nullptr;
  TXPRadioButton* RadioCaptureGif = nullptr;
  // "Пути"
  TGroupBox* GroupBanner = nullptr;
  TXPCheckBox* CheckBanner = nullptr;
  TXPEdit* XPEdit11 = nullptr; // AVI test program
  TSpeedButton* SpeedButton1 = nullptr;
  TXPEdit* XPEdit12 = nullptr; // GIF test program
  TSpeedButton* SpeedButton2 = nullptr;
  TXPEdit* XPEdit8 = nullptr; // images folder
  TSpeedButton* ButSetPathImages = nullptr;
  TXPEdit* XPEdit9 = nullptr; // settings folder
  TSpeedButton* ButSetPathSettings = nullptr;
  // "Пустой кадр"
  TPanel* PanelEmptyColor = nullptr;
  TXiButton* XiButton8 = nullptr;
  TPanel* PanelStartColor = nullptr;
  TXiButton* XiButton9 = nullptr;
  TPanel* PanelEndColor = nullptr;
  TXiButton* XiButton10 = nullptr;
  TXPEdit* EditEmptyName = nullptr;
  // "Клонирование"
  TXPEdit* EditCloneName = nullptr;
  // "AVI конвертер"
  TXPEdit* XPEdit14 = nullptr; // converter folder
  TSpeedButton* SpeedButton3 = nullptr;
  TXPEdit* EditFilmName = nullptr;
  TXPRadioButton* RadioConverterExt[4] = {}; // bmp, jpg, gif, png
  TXPRadioButton* RadioGroupExt[4] = {};
  // "Редактор"
  TXPCheckBox* CheckMemory = nullptr;
  TCSpinEdit* SpinMemoryLimit = nullptr;

private:
  void CreateControls();
  void CreateMainTab(QWidget* tab);
  void CreateAlphaTab(QWidget* tab);
  void CreateTextTab(QWidget* tab);
  void CreateAddTab(QWidget* tab);
  void CreateCaptureTab(QWidget* tab);
  void CreatePathsTab(QWidget* tab);
  void CreateEmptyTab(QWidget* tab);
  void CreateCloneTab(QWidget* tab);
  void CreateConverterTab(QWidget* tab);
  void CreateEditorTab(QWidget* tab);
  void FillControls();
  // False when the reset ended early (the user gave no folder).
  bool ResetTab(int index);
  bool ResetPathsTab();
  void ChooseColor(TPanel* panel);
  void ChooseFolder(TXPEdit* edit);
  void ChooseProgram(TXPEdit* edit, const QString& title);
  void FocusOK();

  TMainFormState& FSettings;
};
