// Free names for the generated files.
#include "generators/GeneratedFiles.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Files left from an earlier run would take names the tests expect to be free, so the folder is
// emptied first. The path ends with a slash, so names are simply appended.
QString FreshFolder(const QString& name)
{
  const QString dir = TestTempDir() + "/" + name + "/";
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  return dir;
}

void Touch(const QString& path)
{
  // Opening for writing creates the empty file, and the destructor closes it.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(GeneratedFilesTest, TakesTheFirstNameNoFileHas)
{
  // Nothing is created by asking for a name, so Velto2.gif stays free until the end.
  const QString dir = FreshFolder("names");
  EXPECT_EQ(FirstFreeFileName(dir, "Velto", ".gif"), dir + "Velto.gif");
  Touch(dir + "Velto.gif");
  Touch(dir + "Velto1.gif");
  EXPECT_EQ(FirstFreeFileName(dir, "Velto", ".gif"), dir + "Velto2.gif");
  // A gap is filled before later numbers.
  Touch(dir + "Velto3.gif");
  EXPECT_EQ(FirstFreeFileName(dir, "Velto", ".gif"), dir + "Velto2.gif");
}

TEST(GeneratedFilesTest, TheUnderscoreVariantNumbersAfterAnUnderscore)
{
  const QString dir = FreshFolder("underscore");
  Touch(dir + "Morph.gif");
  // The numbers start at 1 here too, once the plain name is taken.
  EXPECT_EQ(FirstFreeFileName(dir, "Morph", ".gif", true), dir + "Morph_1.gif");
  Touch(dir + "Morph_1.gif");
  EXPECT_EQ(FirstFreeFileName(dir, "Morph", ".gif", true), dir + "Morph_2.gif");
}
