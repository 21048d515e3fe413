#pragma once

#include "platform/CanvasTools.h"
#include "platform/Types.h"

#include <QFont>
#include <QString>

#include <memory>
#include <set>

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

enum TFontDialogOption { fdTrueTypeOnly, fdEffects };
using TFontDialogOptions = std::set<TFontDialogOption>;

// The font dialog: Font in, Execute, Font out (unchanged on Cancel). With
// fdEffects it also offers underline, strike-out and the font's colour;
// with fdTrueTypeOnly it lists scalable fonts only. The font keeps what was
// last chosen for as long as the dialog lives.
class TFontDialog : public TObject {
public:
  explicit TFontDialog(QWidget* owner = nullptr);
  ~TFontDialog() override;
  const char* ClassName() const override { return "TFontDialog"; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* value) { FFont->Assign(value); }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions value) { FOptions = std::move(value); }
  bool Execute();

private:
  QWidget* FOwner;
  std::unique_ptr<TFont> FFont;
  TFontDialogOptions FOptions{fdEffects};
};

// Asks for a folder, starting in startFolder; returns it, or an empty text
// when the user cancels.
QString BrowseForFolder(const QString& title, const QString& startFolder);
