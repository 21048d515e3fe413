/*
 * Checks path handling at two levels. The first two tests are pure string work: they split, join
 * and change paths without touching the disk, in part through both the QString and the UTF-8
 * std::string overloads. The other two work on real files in a folder below the test's temporary
 * one, and there the order of steps matters, as later checks use what earlier ones made, renamed
 * or deleted.
 */
#include "platform/Paths.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The name is read as Latin-1, so callers pass plain ASCII names.
QString Temp(const char* name) { return TestTempDir() + QStringLiteral("/paths/") + QLatin1String(name); }

} // namespace

TEST(Paths, NamePartsTable)
{
  // One path and the parts expected of it. In every row dirWithSlash followed by name gives back
  // the path.
  struct Case {
    const char* path;
    const char* ext;
    const char* dirWithSlash;
    const char* name;
    const char* dir;
  };
  // The extension runs from the last dot after the last slash, so "a.b/c" has none and ".bashrc"
  // is all extension. The folder without its slash stays "/" for "/a", since dropping the slash
  // there would turn the root into an empty path.
  const Case cases[] = {
      {"/home/u/a.png", ".png", "/home/u/", "a.png", "/home/u"},
      {"a.b/c", "", "a.b/", "c", "a.b"},
      {"x.tar.gz", ".gz", "", "x.tar.gz", ""},
      {".bashrc", ".bashrc", "", ".bashrc", ""},
      {"dir/.bashrc", ".bashrc", "dir/", ".bashrc", "dir"},
      {"name.", ".", "", "name.", ""},
      {"/a", "", "/", "a", "/"},
      {"/folder/", "", "/folder/", "", "/folder"},
      {"", "", "", "", ""},
      {"Rain drops_1.JPG", ".JPG", "", "Rain drops_1.JPG", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(ExtractFileExt(path), QString::fromUtf8(c.ext));
    EXPECT_EQ(ExtractFilePath(path), QString::fromUtf8(c.dirWithSlash));
    EXPECT_EQ(ExtractFileName(path), QString::fromUtf8(c.name));
    EXPECT_EQ(ExtractFileDir(path), QString::fromUtf8(c.dir));
    const std::string utf8 = c.path;
    EXPECT_EQ(ExtractFileExt(utf8), c.ext);
    EXPECT_EQ(ExtractFilePath(utf8), c.dirWithSlash);
    EXPECT_EQ(ExtractFileName(utf8), c.name);
  }
  // Letters of several UTF-8 bytes must come through whole, and the dot of the folder "папка.v2"
  // must not count as the start of an extension.
  EXPECT_EQ(ExtractFileExt(std::string("/папка.v2/кадр")), "");
  EXPECT_EQ(ExtractFileName(std::string("/папка/кадр.bmp")), "кадр.bmp");
}

TEST(Paths, JoiningAndChanging)
{
  // The only dot is in the folder, so there is nothing to replace and the extension is added at
  // the end.
  EXPECT_EQ(ChangeFileExt("a.b/c", ".gif"), QStringLiteral("a.b/c.gif"));
  EXPECT_EQ(ChangeFileExt("x.tar.gz", ".bmp"), QStringLiteral("x.tar.bmp"));
  EXPECT_EQ(ChangeFileExt("frame.png", ""), QStringLiteral("frame"));
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), QStringLiteral("/a/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), QStringLiteral("/a/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(std::string("/a")), "/a/");
  // An empty path becomes the root, not a relative path; a caller who means the current folder has
  // to check for empty first.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), QStringLiteral("/"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), QStringLiteral("/a"));
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a"), QStringLiteral("/a"));
  EXPECT_EQ(PathAppend("/data/Velto", "Images"), QStringLiteral("/data/Velto/Images"));
  // A slash on both sides is joined into one, while an empty first part adds none, so the result
  // below stays relative.
  EXPECT_EQ(PathAppend("/data/Velto/", "/Images"), QStringLiteral("/data/Velto/Images"));
  EXPECT_EQ(PathAppend("", "Images"), QStringLiteral("Images"));
  EXPECT_EQ(PathAppend("/", "Images"), QStringLiteral("/Images"));
}

TEST(Paths, CopyFileNeverOverwritesWhenAskedNotTo)
{
  const QString source = Temp("source.bin");
  const QString target = Temp("target.bin");
  WriteFileBytes(source, "new");
  WriteFileBytes(target, "old");
  // With true as the last argument an existing target makes the copy fail and keeps its old bytes.
  EXPECT_FALSE(CopyFile(source, target, true));
  EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
  EXPECT_TRUE(CopyFile(source, target, false));
  EXPECT_EQ(ReadFileBytes(target), QByteArray("new"));
  const QString fresh = Temp("fresh.bin");
  EXPECT_TRUE(CopyFile(source, fresh, true));
  EXPECT_EQ(ReadFileBytes(fresh), QByteArray("new"));
  EXPECT_FALSE(CopyFile(Temp("missing.bin"), Temp("other.bin"), true));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(FileExists(Temp("other.bin")));
  // A folder of that name is not replaced either.
  QDir().mkpath(Temp("folder"));
  EXPECT_FALSE(CopyFile(source, Temp("folder"), false));
  EXPECT_TRUE(DirectoryExists(Temp("folder")));
}

TEST(Paths, FilesAndFolders)
{
  const QString file = Temp("f.txt");
  WriteFileBytes(file, "12345");
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(file.toStdString()));
  EXPECT_FALSE(FileExists(TestTempDir()));
  EXPECT_TRUE(DirectoryExists(TestTempDir()));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_EQ(FileSize(file), 5);
  // A missing file gives -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(FileSize(Temp("none")), -1);

  EXPECT_FALSE(CreateDir(Temp("one/two"))); // one level only
  // Succeeds only if no such folder is there yet.
  EXPECT_TRUE(CreateDir(Temp("one")));
  EXPECT_FALSE(CreateDir(Temp("one"))); // exists already
  EXPECT_TRUE(ForceDirectories(Temp("deep/er/est")));
  EXPECT_TRUE(DirectoryExists(Temp("deep/er/est")));
  EXPECT_FALSE(ForceDirectories(""));

  const QString other = Temp("g.txt");
  WriteFileBytes(other, "other");
  EXPECT_FALSE(RenameFile(file, other)); // never replaces
  EXPECT_EQ(ReadFileBytes(other), QByteArray("other"));
  EXPECT_TRUE(RenameFile(file, Temp("h.txt")));
  EXPECT_FALSE(FileExists(file));
  // A folder is refused here, and the same folder is entered further down.
  EXPECT_FALSE(DeleteFile(Temp("one")));
  EXPECT_TRUE(DeleteFile(Temp("h.txt")));
  EXPECT_FALSE(DeleteFile(Temp("h.txt")));

  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const QString saved = GetCurrentDir();
  EXPECT_TRUE(SetCurrentDir(Temp("one")));
  // Both sides are resolved first, because the system may report the current folder with symbolic
  // links followed.
  EXPECT_EQ(QDir(GetCurrentDir()).canonicalPath(), QDir(Temp("one")).canonicalPath());
  EXPECT_FALSE(SetCurrentDir(Temp("nowhere")));
  SetCurrentDir(saved);
}
