/*
 * Checks the holder that picks a graphic class from a file's extension, loads through it, and can
 * turn the result into a bitmap or copy it to another holder. Fixtures are copied to the temporary
 * folder under names chosen by each test, since the name decides the class. The list of formats is
 * static and shared by the whole process, so the test that adds a format also takes it out again.
 */
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/JpegImage.h"
#include "platform/Picture.h"
#include "platform/PngImage.h"
#include "tests/platform/CodecFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace CodecFixtures;

namespace {

// QFile::copy refuses to overwrite, so a copy left from before is removed first. A failed copy is
// reported, but the path is still returned.
QString CopyFixture(const std::string& name, const QString& as)
{
  const QString path = TestTempDir() + QLatin1Char('/') + as;
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(QString::fromStdString(TestDataPath("codecs/" + name)), path));
  return path;
}

// Decodes as a PNG does, through inherited code; only the class name differs, which lets a test
// tell that the registered class was chosen and not the built-in one.
class TTestPicture : public TPNGObject {
public:
  const char* ClassName() const override { return "TTestPicture"; }
  std::unique_ptr<TGraphic> NewInstance() const override { return std::make_unique<TTestPicture>(); }
};

} // namespace

TEST(Picture, LoadsByExtensionInAnyCase)
{
  const struct {
    const char* fixture;
    const char* as;
    const char* className;
  } cases[] = {{"rgba8.png", "a.PNG", "TPNGObject"},
               {"grey.jpg", "b.Jpg", "TJPEGImage"},
               {"grey.jpg", "c.jpeg", "TJPEGImage"},
               {"grey.jpg", "dotted.name.JPG", "TJPEGImage"}};
  for (const auto& c : cases) {
    TPicture picture;
    picture.LoadFromFile(CopyFixture(c.fixture, QString::fromLatin1(c.as)));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_STREQ(picture.Graphic()->ClassName(), c.className) << c.as;
  }
  // The result is a plain function pointer, so comparing addresses tells which class was found.
  // The extension is accepted with its dot here and without it in a later test.
  EXPECT_EQ(TPicture::GraphicClassForExtension(QStringLiteral(".BMP")), &NewGraphic<TBitmap>);
}

TEST(Picture, UnknownExtensionRaisesAndKeepsTheGraphic)
{
  TPicture picture;
  picture.LoadFromFile(CopyFixture("grey.jpg", QStringLiteral("keep.jpg")));
  // In the second path the only dot belongs to the folder, so the extension is empty and the
  // message shows a lone dot.
  const QString cases[] = {QStringLiteral("picture.xyz"), QStringLiteral("folder.png/noextension")};
  const QString messages[] = {QStringLiteral("Unknown picture file extension (.xyz)"),
                              QStringLiteral("Unknown picture file extension (.)")};
  for (int i = 0; i < 2; ++i) {
    try {
      // The replacement changes only the path string, so no file of the new name is made. The
      // error is still about the extension, which means it is looked up before the file is opened.
      picture.LoadFromFile(CopyFixture("rgba8.png", QStringLiteral("x.png")).replace(QStringLiteral("x.png"), cases[i]));
      FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), messages[i]);
    }
  }
  EXPECT_STREQ(picture.Graphic()->ClassName(), "TJPEGImage");
}

TEST(Picture, BadOrMissingFileRaisesAndKeepsTheGraphic)
{
  TPicture picture;
  picture.LoadFromFile(CopyFixture("grey.jpg", QStringLiteral("good.jpg")));
  // JPEG bytes under a PNG name: the name picks the decoder, and the decoder then rejects the
  // contents.
  EXPECT_THROW(picture.LoadFromFile(CopyFixture("grey.jpg", QStringLiteral("not-really.png"))), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(TestTempDir() + QStringLiteral("/missing.png")), EFOpenError);
  EXPECT_STREQ(picture.Graphic()->ClassName(), "TJPEGImage");
  // The width is still that of good.jpg, so the old graphic kept its contents as well as its
  // class.
  EXPECT_EQ(picture.Width(), 16);
}

TEST(Picture, RegisteredFormatLoadsUntilItsClassIsUnregistered)
{
  TPicture::RegisterFileFormat(QStringLiteral(".TST"), QStringLiteral("Test picture"), &NewGraphic<TTestPicture>);
  TPicture::RegisterClipboardFormat(QStringLiteral("Test picture"), &NewGraphic<TTestPicture>);
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(QStringLiteral("Test picture")));
  const QString path = CopyFixture("rgba8.png", QStringLiteral("p.tst"));
  TPicture picture;
  picture.LoadFromFile(path);
  EXPECT_STREQ(picture.Graphic()->ClassName(), "TTestPicture");
  bool listed = false;
  // Registered as ".TST" but listed as "tst": the list holds extensions in lower case without the
  // dot.
  for (const TFileFormat& f : TPicture::FileFormats())
    listed = listed || (f.Extension == QStringLiteral("tst") && f.Description == QStringLiteral("Test picture"));
  EXPECT_TRUE(listed);

  // Formats are removed by their factory function, so one call drops both the file extension and
  // the clipboard format.
  TPicture::UnregisterGraphicClass(&NewGraphic<TTestPicture>);
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(QStringLiteral("Test picture")));
  EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic);
  EXPECT_EQ(TPicture::GraphicClassForExtension(QStringLiteral("png")), &NewGraphic<TPNGObject>)
      << "other classes stay registered";
}

TEST(Picture, BitmapConvertsTheGraphicAndChangesReachOnChange)
{
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &picture);
    ++changes;
  };
  picture.LoadFromFile(CopyFixture("flat16_q100.jpg", QStringLiteral("flat.jpg")));
  EXPECT_EQ(changes, 1);
  // Asking for the bitmap replaces the held JPEG with its conversion, and the picture keeps
  // ownership of what it returns.
  TBitmap* bitmap = picture.Bitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(picture.Graphic(), bitmap);
  EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
  EXPECT_EQ(bitmap->Width(), 16);
  // JPEG is lossy, so the value may be off by up to 2.
  EXPECT_NEAR(GetRValue(bitmap->PixelColor(4, 4)), 200, 2);
  // Counted afresh here, so that changes reported by the conversion are not taken for the one
  // SetSize makes.
  const int before = changes;
  bitmap->SetSize(20, 20);
  EXPECT_GT(changes, before) << "a change of the graphic reaches the picture";
  EXPECT_EQ(picture.Bitmap(), bitmap) << "a bitmap is not converted again";
}

TEST(Picture, AssignCopiesTheGraphic)
{
  TPicture source;
  source.LoadFromFile(CopyFixture("pal8_trns.png", QStringLiteral("copy.png")));
  TPicture copy;
  copy.Assign(&source);
  ASSERT_NE(copy.Graphic(), nullptr);
  // The copy holds a graphic of its own, not a pointer shared with the source.
  EXPECT_NE(copy.Graphic(), source.Graphic());
  EXPECT_STREQ(copy.Graphic()->ClassName(), "TPNGObject");
  // A colour value keeps red in the lowest byte, then green, then blue.
  EXPECT_EQ(static_cast<TPNGObject*>(copy.Graphic())->TransparentColor(), PngPaletteEntry(2).r | (PngPaletteEntry(2).g << 8) | (PngPaletteEntry(2).b << 16));

  TBitmap bitmap;
  bitmap.Assign(&source);
  EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
  EXPECT_EQ(bitmap.Width(), 11);

  // Assigning null empties the picture, and an empty picture has width 0.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Graphic(), nullptr);
  EXPECT_EQ(copy.Width(), 0);
}
