// What the program saves (a project, a GIF, an AVI, the settings file and
// the registry store) reached through a symbolic link: the file the link
// names is written and the link stays; a read-only file stays as it was and
// the user is told.
#include "tests/app/ProjectTestSupport.h"

#include "app/FormEnviron.h"
#include "gif/GIFImage.h"
#include "output/SaveGifFile.h"
#include "platform/FileErrorReason.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/XiControls.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Clears the link's place first, because symlink fails on a path that exists. Removing a link
// leaves its target alone, so the target of an earlier round survives. The target need not exist,
// which is how a link to a missing file is made.
bool MakeLink(const QString& target, const QString& link)
{
  QFile::remove(link);
  return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// The link's own text; empty when the path is no link.
QString LinkText(const QString& link)
{
  char buffer[4096];
  // readlink adds no terminating zero, so the text is built from the returned length.
  const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
  return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, static_cast<int>(n)));
}

// Takes the write bit from owner, group and others; the owner can still set it again through
// MakeWritable.
bool MakeReadOnly(const QString& path) { return ::chmod(QFile::encodeName(path).constData(), 0444) == 0; }
void MakeWritable(const QString& path) { ::chmod(QFile::encodeName(path).constData(), 0644); }

// A link's three targets: a file that exists, a missing one, a read-only one.
struct Targets {
  QString Existing, Missing, Locked;
};

} // namespace

// Keeps the targets in a folder of their own, apart from the links, so that counting the files in
// Real shows whether a save left anything extra beside a target.
class SavesThroughLinksTest : public ProjectTest {
protected:
  void SetUp() override
  {
    // The base class empties and creates Dir, so Real can be made only after it.
    ProjectTest::SetUp();
    Real = Dir + "/real/";
    QDir().mkpath(Real);
  }
  void TearDown() override
  {
    // Gives the write bits back before the base class cleans up, also when a failed assertion has
    // cut a test short.
    for (const QString& name : QDir(Real).entryList(QDir::Files))
      MakeWritable(Real + name);
    ProjectTest::TearDown();
  }
  // Three targets for files named like name, each with old bytes but the missing one.
  Targets Make3(const QString& name, const QByteArray& old)
  {
    // For p.mcp the paths are existing-p.mcp, missing-p.mcp and locked-p.mcp. The locked file gets
    // its bytes before it loses its write bits.
    Targets t{Real + "existing-" + name, Real + "missing-" + name, Real + "locked-" + name};
    WriteFileBytes(t.Existing, old);
    WriteFileBytes(t.Locked, old);
    EXPECT_TRUE(MakeReadOnly(t.Locked));
    return t;
  }
  // A project of two frames, in the type given.
  TAVIForm& TwoFrames(int type)
  {
    TAVIForm& form = Make();
    NewProject(form, type, 20, 20);
    form.AddFileBatch({Png("a.png", 20, 20, Qt::red), Png("b.png", 20, 20, Qt::blue)}, 0);
    // A failed assertion inside NewProject leaves only that helper, so the count also shows
    // whether the setup worked. It is an EXPECT because a fatal ASSERT needs a void function, and
    // this one returns a reference.
    EXPECT_EQ(form.FrameCount(), 2);
    return form;
  }
  QString Real;
};

TEST_F(SavesThroughLinksTest, AProject)
{
  TAVIForm& form = TwoFrames(1);
  // Own is an entry the program does not write, so finding it after a save shows that the old
  // contents were carried over.
  const Targets t = Make3("p.mcp", "[Main]\r\nOwn=kept\r\n");
  const QString link = Dir + "/p.mcp";
  for (const QString& target : {t.Existing, t.Missing}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(MakeLink(target, link));
    // A successful save disables the action, so each round has to enable it again.
    form.ActionSaveProject->SetEnabled(true);
    // Nothing is queued, since a successful save must not raise a box.
    DialogScript script;
    EXPECT_TRUE(form.SaveProject(link));
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(LinkText(link), target);
    const QByteArray text = ReadFileBytes(target);
    EXPECT_TRUE(text.contains("File_2=" + (Dir + "/b.png").toUtf8()));
    // The old entry must be there for the existing target and absent for the file that the save
    // has just created.
    EXPECT_EQ(text.contains("Own=kept"), target == t.Existing);
    EXPECT_FALSE(form.ActionSaveProject->Enabled());
  }
  ASSERT_TRUE(MakeLink(t.Locked, link));
  form.ActionSaveProject->SetEnabled(true);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_FALSE(form.SaveProject(link));
  ASSERT_EQ(script.Log().size(), 1u);
  // The message names the link, the path the user chose, and not the file behind it.
  EXPECT_EQ(script.Log()[0].Text, QStringLiteral("Не удаётся записать файл \"%1\": нет прав на запись.").arg(link));
  // After a failed save the project still counts as unsaved, so the user can try again.
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(ReadFileBytes(t.Locked), "[Main]\r\nOwn=kept\r\n");
  EXPECT_EQ(LinkText(link), t.Locked);
  // The three are the existing file, the one created through the link and the locked one. Hidden
  // files are counted too, so a leftover temporary file with a leading dot would show.
  EXPECT_EQ(QDir(Real).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(SavesThroughLinksTest, AGif)
{
  const Targets t = Make3("g.gif", "old");
  const QString link = Dir + "/g.gif";
  TGIFImage image;
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(3, 2);
  image.Add(&bitmap);
  for (const QString& target : {t.Existing, t.Missing}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(MakeLink(target, link));
    SaveGifFile(image, link);
    EXPECT_EQ(LinkText(link), target);
    // GIF87a and GIF89a both begin with these four characters, so either version passes.
    EXPECT_TRUE(ReadFileBytes(target).startsWith("GIF8"));
    // Removes the first writer's result, so the bytes found below can come only from the second
    // writer, which starts from a link to a missing file in both rounds.
    QFile::remove(target);
    // The single-frame writer's way.
    image.SaveToFile(link);
    EXPECT_EQ(LinkText(link), target);
    EXPECT_TRUE(ReadFileBytes(target).startsWith("GIF8"));
  }
  ASSERT_TRUE(MakeLink(t.Locked, link));
  // Way 0 is SaveGifFile and way 1 the image's own SaveToFile; both have to refuse the locked
  // target.
  for (int way = 0; way < 2; ++way) {
    // Stays empty when nothing is thrown, and then the check for the link's path fails, so a
    // silent success is caught as well.
    QString message;
    try {
      if (way == 0)
        SaveGifFile(image, link);
      else
        image.SaveToFile(link);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_TRUE(message.contains(link)) << message.toStdString();
    EXPECT_EQ(ReadFileBytes(t.Locked), "old");
    EXPECT_EQ(LinkText(link), t.Locked);
  }
  EXPECT_EQ(QDir(Real).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(SavesThroughLinksTest, AnAvi)
{
  TAVIForm& form = TwoFrames(0);
  const Targets t = Make3("v.avi", "old");
  const QString link = Dir + "/v.avi";
  for (const QString& target : {t.Existing, t.Missing}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(MakeLink(target, link));
    DialogScript script;
    // The outcome comes back as text, so a failure is checked by the string and the box instead of
    // an exception.
    EXPECT_EQ(form.WriteAviFile(link), "Success");
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(LinkText(link), target);
    EXPECT_TRUE(ReadFileBytes(target).startsWith("RIFF"));
  }
  ASSERT_TRUE(MakeLink(t.Locked, link));
  DialogScript script;
  // Queued before the write, because the box is answered while WriteAviFile is still running.
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_EQ(form.WriteAviFile(link), "Error");
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Выберите другое имя для файла.");
  EXPECT_EQ(ReadFileBytes(t.Locked), "old");
  EXPECT_EQ(LinkText(link), t.Locked);
  EXPECT_EQ(QDir(Real).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST_F(SavesThroughLinksTest, TheSettingsFile)
{
  // The link stands at the program's own settings path, since this save offers no choice of file
  // name.
  const QString file = DefaultSettingsFile();
  const Targets t = Make3("velto.dat", "[Main]\r\nOwn=kept\r\n");
  TAVIForm& form = Make();
  // The watch is set before the menu command because the dialog is modal: trigger returns only
  // after the button has closed it. The watch lasts for one call, so each save sets a new one.
  const auto saveWithTheDialog = [&form] {
    auto watch = WhenFormShownModal([](TForm* window) {
      auto* dialog = dynamic_cast<TFormEnviron*>(window);
      ASSERT_NE(dialog, nullptr);
      dialog->XiButton1->Click();
    });
    // The menu command as the user picks it: an error it raises ends in
    // the program's exception box.
    form.ItemEnvir->QtAction()->trigger();
  };
  for (const QString& target : {t.Existing, t.Missing}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(MakeLink(target, file));
    DialogScript script;
    saveWithTheDialog();
    EXPECT_TRUE(script.Log().empty());
    EXPECT_EQ(LinkText(file), target);
    const QByteArray text = ReadFileBytes(target);
    // The section may open the file or follow older ones; both layouts are accepted.
    EXPECT_TRUE(text.contains("\r\n[Colors]\r\n") || text.startsWith("[Colors]\r\n")) << text.left(200).toStdString();
    EXPECT_EQ(text.contains("Own=kept"), target == t.Existing);
  }
  ASSERT_TRUE(MakeLink(t.Locked, file));
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  saveWithTheDialog();
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(script.Log()[0].Text.contains(file)) << script.Log()[0].Text.toStdString();
  // The reason is looked up from EACCES, so the check follows the program's wording for a refused
  // write.
  EXPECT_TRUE(script.Log()[0].Text.contains(FileErrorReason(EACCES))) << script.Log()[0].Text.toStdString();
  EXPECT_EQ(ReadFileBytes(t.Locked), "[Main]\r\nOwn=kept\r\n");
  EXPECT_EQ(LinkText(file), t.Locked);
  // Removes the link and not the locked file behind it, so that no later form reads its settings
  // through it.
  QFile::remove(file);
}

TEST_F(SavesThroughLinksTest, TheRegistryStore)
{
  const QString store = RegistryFileName();
  // The old contents are the bare key, because values are written only when the key is already
  // there.
  const QByteArray key = "[" + RegistryKeyPath().toUtf8() + "]\r\n";
  const Targets t = Make3("registry.ini", key);
  QDir().mkpath(QFileInfo(store).absolutePath());
  // The missing target is left out: with no store there is no key, and nothing would be written.
  for (const QString& target : {t.Existing, t.Locked}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(MakeLink(target, store));
    // Made after the link, so the form finds the key by reading through it.
    TAVIForm& form = Make();
    // The values are written at close; a store that cannot take them is
    // left alone, and the user is told which file and why.
    DialogScript script;
    // Cancel ends the matter with one box; Retry would write again, fail again and need another
    // answer.
    if (target == t.Locked)
      script.Queue(DialogAnswer::Button(IDCANCEL));
    form.SaveRegistrySettings();
    if (target == t.Locked) {
      ASSERT_EQ(script.Log().size(), 1u);
      EXPECT_TRUE(script.Log()[0].Text.startsWith(FileWriteFailedText(store, EACCES)))
          << script.Log()[0].Text.toStdString();
    } else {
      EXPECT_TRUE(script.Log().empty());
    }
    EXPECT_EQ(LinkText(store), target);
    const QByteArray text = ReadFileBytes(target);
    // The existing store gains its values below the key, while the locked one must still hold the
    // key and nothing more.
    if (target == t.Existing)
      EXPECT_TRUE(text.contains("\r\nLeft=dword:")) << text.toStdString();
    else
      EXPECT_EQ(text, key);
  }
  // Two files here, as nothing was saved through a link to the missing one.
  EXPECT_EQ(QDir(Real).entryList(QDir::Files | QDir::Hidden).size(), 2);
  QFile::remove(store);
}
