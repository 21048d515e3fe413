// The values the close writes to the registry store: a store that cannot
// take them (a full disk, a store that may not be written) is said, with
// the file and the cause in the edition's language, and may be written
// again; nothing is lost without a word.
#include "tests/app/StoredSettingsSupport.h"

#include "platform/Edition.h"
#include "platform/FileErrorReason.h"
#include "platform/ReplacingFile.h"
#include "platform/Texts.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/FullDiskStream.h"

#include <QCoreApplication>
#include <QTest>

#include <cerrno>
#include <ostream>

#include <sys/stat.h>

namespace {

struct EditionCase {
  Edition Of;
  const char* Name;
  const char* Full; // the message's first line for a full disk
  const char* NotSaved;
};

void PrintTo(const EditionCase& edition, std::ostream* out) { *out << edition.Name; }

const EditionCase kEditions[] = {
    {Edition::Russian, "ru", "Не удаётся записать файл \"%1\": на диске нет места.",
     "Настройки программы и положение окна не сохранены. «Повторить» записывает их снова."},
    {Edition::English, "en", "Cannot write the file \"%1\": the disk is full.",
     "The program's settings and the window's placement were not saved. Retry writes them again."}};

const QByteArray kOldStore = "Left=dword:00000007\r\n";

class RegistryAtCloseTest : public StoredSettingsTest, public ::testing::WithParamInterface<EditionCase> {
protected:
  void TearDown() override
  {
    ReplacingFile::SetStreamFilterForTest(nullptr);
    StoredSettingsTest::TearDown();
  }

  QByteArray Store() const { return ReadFileBytes(RegistryFileName()); }

  // The main window shown, with the key in the store, closed by a real
  // close event on its window: the close query runs as the close box runs it.
  TAVIForm& ShownWithTheKey()
  {
    // The key is the edition's own.
    SetEdition(GetParam().Of);
    QDir().mkpath(QFileInfo(RegistryFileName()).path());
    WriteFileBytes(RegistryFileName(), "[" + RegistryKeyPath().toUtf8() + "]\r\n" + kOldStore);
    TAVIForm& form = Make(GetParam().Of);
    form.Show();
    form.SetLeft(40);
    return form;
  }

  static void CloseTheWindow(TAVIForm& form)
  {
    QWidget* window = form.FrameWindow();
    window->close();
    QCoreApplication::processEvents();
  }

  static void DiskFull()
  {
    ReplacingFile::SetStreamFilterForTest([](TStream& file) { return std::make_unique<FullDiskStream>(file, 10); });
  }
};

} // namespace

TEST_P(RegistryAtCloseTest, AFullDiskIsSaidWithTheStoreAndTheCauseAndCancelClosesWithoutThem)
{
  const EditionCase& edition = GetParam();
  TAVIForm& form = ShownWithTheKey();
  DiskFull();
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  CloseTheWindow(form);
  ASSERT_EQ(script.Log().size(), 1u);
  const DialogRecord& box = script.Log()[0];
  EXPECT_EQ(box.Text, QString::fromUtf8(edition.Full).arg(RegistryFileName()) + u'\n' +
                          QString::fromUtf8(edition.NotSaved));
  EXPECT_EQ(box.Caption, Txt("DlgError"));
  EXPECT_EQ(box.ButtonIds, (std::vector<int>{IDRETRY, IDCANCEL}));
  EXPECT_EQ(box.Icon, MB_ICONERROR);
  // Cancel: the close went through; the store is as it was.
  EXPECT_TRUE(form.FClosing);
  EXPECT_FALSE(form.FrameWindow()->isVisible() && !form.FClosing);
  EXPECT_EQ(Store(), "[" + RegistryKeyPath().toUtf8() + "]\r\n" + kOldStore);
}

TEST_P(RegistryAtCloseTest, RetryOnceThereIsRoomWritesTheValues)
{
  TAVIForm& form = ShownWithTheKey();
  DiskFull();
  DialogScript script;
  // The user makes room before answering Retry.
  script.OnAsk([](const DialogRecord&) { ReplacingFile::SetStreamFilterForTest(nullptr); });
  script.Queue(DialogAnswer::Button(IDRETRY));
  CloseTheWindow(form);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(script.Log()[0].Text.contains(RegistryFileName()));
  const QByteArray written = Store();
  EXPECT_TRUE(written.contains("\r\nLeft=dword:")) << written.toStdString();
  EXPECT_TRUE(written.contains("\r\nWindowState=dword:")) << written.toStdString();
  EXPECT_FALSE(written.contains(kOldStore)) << written.toStdString();
}

TEST_P(RegistryAtCloseTest, AStoreThatMayNotBeWrittenIsSaidWithTheCause)
{
  const EditionCase& edition = GetParam();
  TAVIForm& form = ShownWithTheKey();
  // A store without write bits is not replaced, also by the super-user.
  const QByteArray store = QFile::encodeName(RegistryFileName());
  ASSERT_EQ(::chmod(store.constData(), 0444), 0);
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDCANCEL));
  CloseTheWindow(form);
  ::chmod(store.constData(), 0644);
  ASSERT_EQ(script.Log().size(), 1u);
  const QString text = script.Log()[0].Text;
  EXPECT_TRUE(text.startsWith(FileWriteFailedText(RegistryFileName(), EACCES))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QString::fromUtf8(edition.NotSaved))) << text.toStdString();
  EXPECT_TRUE(form.FClosing);
  EXPECT_EQ(Store(), "[" + RegistryKeyPath().toUtf8() + "]\r\n" + kOldStore);
}

TEST_P(RegistryAtCloseTest, WithoutTheKeyNothingIsWrittenAndNothingSaid)
{
  TAVIForm& form = Make(GetParam().Of);
  form.Show();
  DiskFull();
  DialogScript script; // any box fails the test
  CloseTheWindow(form);
  EXPECT_TRUE(script.Log().empty());
  EXPECT_TRUE(form.FClosing);
  EXPECT_FALSE(QFile::exists(RegistryFileName()));
}

INSTANTIATE_TEST_SUITE_P(Editions, RegistryAtCloseTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return info.param.Name; });
