#pragma once

#include "platform/Graphic.h"

#include <QString>

#include <memory>
#include <vector>

class TBitmap;

// A graphic class as the picture registry knows it: a function that makes an
// empty instance. NewGraphic<T> gives one per class, so a class can also be
// unregistered by it.
using TGraphicClass = std::unique_ptr<TGraphic> (*)();
template <class T>
std::unique_ptr<TGraphic> NewGraphic()
{
  return std::make_unique<T>();
}

struct TFileFormat {
  QString Extension; // lower case, no dot
  QString Description;
  TGraphicClass GraphicClass = nullptr;
};

// Holds one graphic of any registered class and loads files by extension.
// BMP, JPG, JPEG and PNG are registered from the start; other libraries add
// theirs with RegisterFileFormat (the last registration of an extension wins).
class TPicture : public TPersistent {
public:
  TPicture();
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  const char* ClassName() const override { return "TPicture"; }

  TGraphic* Graphic() const { return FGraphic.get(); }
  // Keeps a copy of the graphic (a new instance of its class); nullptr clears.
  void SetGraphic(const TGraphic* graphic);
  // The picture as a bitmap: any other graphic is first converted into one
  // (a graphic that cannot be converted raises and stays).
  TBitmap* Bitmap();
  int Width() const;
  int Height() const;

  // Picks the class by the file's extension (ASCII, any case); an unknown
  // one raises EInvalidGraphic. On failure the old graphic stays.
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName);

  // From a picture or a graphic (copied); nullptr clears.
  void Assign(const TPersistent* source) override;

  // Fires when the graphic is replaced and whenever the graphic changes.
  TNotifyEvent OnChange;

  static void RegisterFileFormat(const QString& extension, const QString& description, TGraphicClass graphicClass);
  // Only recorded: the clipboard is reached through Qt.
  static void RegisterClipboardFormat(const QString& format, TGraphicClass graphicClass);
  static bool SupportsClipboardFormat(const QString& format);
  // Removes every file and clipboard format of the class.
  static void UnregisterGraphicClass(TGraphicClass graphicClass);
  static std::vector<TFileFormat> FileFormats();
  // nullptr for an extension (with or without its dot) nobody registered.
  static TGraphicClass GraphicClassForExtension(const QString& extension);

protected:
  // To any object that can take the graphic (a bitmap from a JPEG, ...).
  void AssignTo(TPersistent* dest) const override;
  void Changed();

private:
  void Adopt(std::unique_ptr<TGraphic> graphic);

  std::unique_ptr<TGraphic> FGraphic;
};
