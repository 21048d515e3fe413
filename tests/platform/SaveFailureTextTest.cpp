// A save that cannot make its file, or its temporary file, says which file
// and why in the edition's language, whatever language the system speaks.
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/FileErrorReason.h"
#include "platform/ReplaceTarget.h"
#include "platform/Streams.h"
#include "platform/Texts.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <ostream>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct EditionCase {
  Edition Of;
  const char* Name;
};

void PrintTo(const EditionCase& edition, std::ostream* out) { *out << edition.Name; }

const EditionCase kEditions[] = {{Edition::Russian, "ru"}, {Edition::English, "en"}};

bool HasCyrillic(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))); }

// The edition's own words: Cyrillic in the Russian edition, none in the English one.
void ExpectEditionsLanguage(const QString& text, Edition edition)
{
  EXPECT_EQ(HasCyrillic(text), edition == Edition::Russian) << text.toStdString();
}

class SaveFailureText : public ::testing::TestWithParam<EditionCase> {
protected:
  void SetUp() override
  {
    SetEdition(GetParam().Of);
    Dir = TestTempDir() + QStringLiteral("/save-failure-text/");
    QDir(Dir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Dir));
  }
  void TearDown() override
  {
    ::chmod(QFile::encodeName(Dir + "locked").constData(), 0755);
    SetEdition(Edition::Russian);
  }

  // The message of a memory stream's save to path (it writes a temporary
  // file beside path and renames it).
  static QString SaveMessage(const QString& path)
  {
    try {
      TMemoryStream m;
      m.SetSize(64);
      m.SaveToFile(path);
    } catch (const Exception& e) {
      return e.Message();
    }
    ADD_FAILURE() << "saved " << path.toStdString();
    return QString();
  }

  QString Dir;
};

} // namespace

TEST_P(SaveFailureText, EveryCommonCauseIsSaidInTheEditionsLanguage)
{
  const Edition edition = GetParam().Of;
  const int common[] = {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, EIO, ELOOP, ENAMETOOLONG};
  std::vector<QString> seen;
  for (const int error : common) {
    SCOPED_TRACE(std::strerror(error));
    const QString reason = FileErrorReason(error);
    ASSERT_FALSE(reason.isEmpty());
    ExpectEditionsLanguage(reason, edition);
    EXPECT_NE(reason, QString::fromLocal8Bit(std::strerror(error)));
    seen.push_back(reason);
  }
  EXPECT_NE(FileErrorReason(ENOSPC), FileErrorReason(EROFS));
  EXPECT_NE(FileErrorReason(EACCES), FileErrorReason(ENOENT));
  // Anything else: its number, in words of the edition, not the system's text.
  const QString other = FileErrorReason(EXDEV);
  EXPECT_TRUE(other.contains(QString::number(EXDEV))) << other.toStdString();
  ExpectEditionsLanguage(other, edition);
  EXPECT_FALSE(other.contains(QString::fromLocal8Bit(std::strerror(EXDEV))));
}

TEST_P(SaveFailureText, ATemporaryFileThatCannotBeMadeNamesTheFileAndTheCause)
{
  const Edition edition = GetParam().Of;
  struct Case {
    const char* Name;
    QString Path;
    int Error;
  };
  // A folder's place taken by a file: the temporary cannot be made in it,
  // also for the super-user.
  WriteFileBytes(Dir + "plain", "x");
  std::vector<Case> cases = {{"under a file", Dir + "plain/out.bin", ENOTDIR},
                             {"missing folder", Dir + "gone/out.bin", ENOENT}};
  // A folder without write permission stops only someone who is not the
  // super-user.
  if (::geteuid() != 0) {
    ASSERT_TRUE(QDir().mkpath(Dir + "locked"));
    ASSERT_EQ(::chmod(QFile::encodeName(Dir + "locked").constData(), 0555), 0);
    cases.push_back({"folder without write permission", Dir + "locked/out.bin", EACCES});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString message = SaveMessage(c.Path);
    EXPECT_EQ(message, FileCreateFailedText(c.Path, c.Error));
    EXPECT_TRUE(message.contains(c.Path)) << message.toStdString();
    EXPECT_TRUE(message.contains(FileErrorReason(c.Error))) << message.toStdString();
    ExpectEditionsLanguage(QString(message).remove(c.Path), edition);
  }
  const QString expected = edition == Edition::Russian
                               ? QStringLiteral("Не удаётся создать файл \"%1\": папка не существует.")
                               : QStringLiteral("Cannot create the file \"%1\": the folder does not exist.");
  EXPECT_EQ(SaveMessage(Dir + "plain/out.bin"), expected.arg(Dir + "plain/out.bin"));
  EXPECT_EQ(CannotCreateText(Dir + "x", EROFS), FileCreateFailedText(Dir + "x", EROFS));
}

INSTANTIATE_TEST_SUITE_P(Editions, SaveFailureText, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return info.param.Name; });
