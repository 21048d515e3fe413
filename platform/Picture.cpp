/*
 * Holds one graphic of a varying class and picks that class from a registry shared by the whole
 * process. Loading looks up the file's extension, makes a graphic from the class found and lets it
 * read the file. A new graphic, whether loaded, copied or converted, enters through Adopt, which
 * links its change event to the picture's own, and Changed then tells the listener. The registry
 * functions take its mutex themselves.
 */
#include "platform/Picture.h"

#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/JpegImage.h"
#include "platform/PngImage.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Changes only A to Z, so the result does not depend on the locale and other letters stay as they
// are.
QString AsciiLower(QString text)
{
  for (QChar& c : text)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

// Drops one leading dot, so ".JPG" and "jpg" both become "jpg". Stored and looked-up extensions
// must both pass through here to match.
QString NormalExtension(const QString& extension)
{
  return AsciiLower(extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension);
}

// The text after the last dot of the file name (not of a folder name).
QString ExtensionOf(const QString& fileName)
{
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // With neither character both are -1 and the result is empty; in "a.b/c" the dot at 1 comes
  // before the slash at 3, so it is empty too.
  return dot > slash ? fileName.mid(dot + 1) : QString();
}

// The mutex guards both lists. It is not recursive, so code holding it must not call another
// registry function.
struct Registry {
  std::mutex mutex;
  std::vector<TFileFormat> files;
  std::vector<std::pair<QString, TGraphicClass>> clipboard;

  Registry()
  {
    files.push_back({QStringLiteral("bmp"), QStringLiteral("Bitmaps"), &NewGraphic<TBitmap>});
    files.push_back({QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), &NewGraphic<TJPEGImage>});
    files.push_back({QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), &NewGraphic<TJPEGImage>});
    files.push_back({QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), &NewGraphic<TPNGObject>});
  }
};

Registry& Formats()
{
  static Registry registry;
  return registry;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const QString& extension, const QString& description, TGraphicClass graphicClass)
{
  Registry& r = Formats();
  const std::lock_guard lock(r.mutex);
  const QString ext = NormalExtension(extension);
  // An extension has at most one entry: registering it again replaces the old class and moves the
  // entry to the end.
  std::erase_if(r.files, [&](const TFileFormat& f) { return f.Extension == ext; });
  r.files.push_back({ext, description, graphicClass});
}

void TPicture::RegisterClipboardFormat(const QString& format, TGraphicClass graphicClass)
{
  Registry& r = Formats();
  const std::lock_guard lock(r.mutex);
  r.clipboard.emplace_back(format, graphicClass);
}

bool TPicture::SupportsClipboardFormat(const QString& format)
{
  Registry& r = Formats();
  const std::lock_guard lock(r.mutex);
  return std::any_of(r.clipboard.begin(), r.clipboard.end(), [&](const auto& f) { return f.first == format; });
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass)
{
  Registry& r = Formats();
  const std::lock_guard lock(r.mutex);
  // Matches the creating function, so removing the JPEG class drops both "jpg" and "jpeg".
  std::erase_if(r.files, [&](const TFileFormat& f) { return f.GraphicClass == graphicClass; });
  std::erase_if(r.clipboard, [&](const auto& f) { return f.second == graphicClass; });
}

std::vector<TFileFormat> TPicture::FileFormats()
{
  Registry& r = Formats();
  const std::lock_guard lock(r.mutex);
  // Returns a copy made under the lock, which the caller can walk while others register.
  return r.files;
}

TGraphicClass TPicture::GraphicClassForExtension(const QString& extension)
{
  Registry& r = Formats();
  const std::lock_guard lock(r.mutex);
  const QString ext = NormalExtension(extension);
  for (const TFileFormat& f : r.files)
    if (f.Extension == ext)
      return f.GraphicClass;
  return nullptr;
}

// Takes ownership and destroys the previous graphic, so pointers to that one become invalid. The
// handler holds this picture's address. Callers call Changed themselves afterwards.
void TPicture::Adopt(std::unique_ptr<TGraphic> graphic)
{
  FGraphic = std::move(graphic);
  if (FGraphic)
    FGraphic->OnChange = [this](TObject*) { Changed(); };
}

void TPicture::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TPicture::SetGraphic(const TGraphic* graphic)
{
  // The copy is finished before Adopt drops the old graphic. The source may therefore be the
  // picture's own graphic, and an exception in Assign leaves the picture unchanged.
  std::unique_ptr<TGraphic> copy;
  if (graphic) {
    copy = graphic->NewInstance();
    copy->Assign(graphic);
  }
  Adopt(std::move(copy));
  Changed();
}

// More than a getter: a graphic of another class is converted to a bitmap, which replaces it, and
// an empty picture gets a new one. The picture keeps ownership of the result.
TBitmap* TPicture::Bitmap()
{
  if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get()))
    return bitmap;
  auto bitmap = std::make_unique<TBitmap>();
  if (FGraphic)
    bitmap->Assign(FGraphic.get());
  TBitmap* result = bitmap.get();
  Adopt(std::move(bitmap));
  Changed();
  return result;
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::LoadFromFile(const QString& fileName)
{
  const QString ext = ExtensionOf(fileName);
  const TGraphicClass graphicClass = GraphicClassForExtension(ext);
  if (!graphicClass)
    throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
  // Loads into a separate object first, so a file that fails with an exception leaves the current
  // graphic in place. The change handler is not attached yet, so loading does not notify through
  // it.
  std::unique_ptr<TGraphic> graphic = graphicClass();
  graphic->LoadFromFile(fileName);
  Adopt(std::move(graphic));
  Changed();
}

void TPicture::SaveToFile(const QString& fileName)
{
  // An empty picture writes no file and raises no error.
  if (FGraphic)
    FGraphic->SaveToFile(fileName);
}

void TPicture::Assign(const TPersistent* source)
{
  if (!source) {
    SetGraphic(nullptr);
  } else if (const auto* picture = dynamic_cast<const TPicture*>(source)) {
    // Assigning a picture to itself does nothing, not even a change event.
    if (picture != this)
      SetGraphic(picture->Graphic());
  } else if (const auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* dest) const
{
  if (FGraphic) {
    // Hands the destination the graphic itself, so it needs to know graphics, not pictures.
    dest->Assign(FGraphic.get());
    return;
  }
  TPersistent::AssignTo(dest);
}
