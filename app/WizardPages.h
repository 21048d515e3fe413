#pragma once

#include "platform/ui/ExtCtrls.h"

class TCSpinEdit;
class TListView;
class TXiButton;
class TXPCheckBox;
class TXPRadioButton;

// The new-project wizard's four pages. They hold controls only; the wizard
// moves between them and reads them.

// Page 0: the type of file to create.
class TFrameTypeFile : public TFrame {
public:
  explicit TFrameTypeFile(QWidget* parent);
  const char* ClassName() const override { return "TFrameTypeFile"; }
  TXPRadioButton* XPRadioButton1 = nullptr; // AVI
  TXPRadioButton* XPRadioButton2 = nullptr; // animated GIF
};

// Page 1: the frame size.
class TFrameSizeOfFrame : public TFrame {
public:
  explicit TFrameSizeOfFrame(QWidget* parent);
  const char* ClassName() const override { return "TFrameSizeOfFrame"; }
  TCSpinEdit* CSpinEdit1 = nullptr;   // width
  TCSpinEdit* CSpinEdit2 = nullptr;   // height
  TXPCheckBox* XPCheckBox1 = nullptr; // size from the first frame
  TXPCheckBox* XPCheckBox2 = nullptr; // scale the pictures to the size
};

// Page 2: the frame time in milliseconds.
class TFrameTimeOfFrame : public TFrame {
public:
  explicit TFrameTimeOfFrame(QWidget* parent);
  const char* ClassName() const override { return "TFrameTimeOfFrame"; }
  TCSpinEdit* CSpinEdit1 = nullptr;
};

// Page 3: the picture files, with add and remove buttons; "remove" is
// enabled while a row is selected.
class TFrameAdd : public TFrame {
public:
  explicit TFrameAdd(QWidget* parent);
  const char* ClassName() const override { return "TFrameAdd"; }
  TListView* ListView1 = nullptr;
  TXiButton* XiButton1 = nullptr; // add
  TXiButton* XiButton2 = nullptr; // remove
};
