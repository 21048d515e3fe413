#pragma once

#include "platform/Types.h"

#include <QFont>
#include <QString>

class QWidget;

// The colour dialog: Color in, Execute, Color out (unchanged on Cancel).
class TColorDialog : public TObject {
public:
  explicit TColorDialog(QWidget* owner = nullptr) : FOwner(owner) {}
  const char* ClassName() const override { return "TColorDialog"; }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  bool Execute();

private:
  QWidget* FOwner;
  TColor FColor = clBlack;
};

// The font dialog: Font (and its colour) in, Execute, out. Qt's font dialog
// has no colour choice, so only a scripted answer changes Color.
class TFontDialog : public TObject {
public:
  explicit TFontDialog(QWidget* owner = nullptr) : FOwner(owner) {}
  const char* ClassName() const override { return "TFontDialog"; }
  QFont Font() const { return FFont; }
  void SetFont(const QFont& value) { FFont = value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }
  bool Execute();

private:
  QWidget* FOwner;
  QFont FFont;
  TColor FColor = clBlack;
};

// Asks for a folder, starting in startFolder; returns it, or an empty text
// when the user cancels.
QString BrowseForFolder(const QString& title, const QString& startFolder);
