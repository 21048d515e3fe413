#pragma once

// A GIF project of pictures made for the test, opened in the main window
// through its open command, as a user opens one.
#include "app/AVIForm.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTest>

#include <functional>

// A GIF project of width x height listing the picture files, every frame
// lasting delay ms, written to project and opened in main.
inline void OpenProjectOfFiles(TAVIForm& main, const QStringList& files, int width, int height, int delay,
                               const QString& project)
{
  QByteArray text = "[Main]\r\nVersion=454rus\r\n[Parameters]\r\nNumber_frames=" + QByteArray::number(files.size()) +
                    "\r\nWidth=" + QByteArray::number(width) + "\r\nHeight=" + QByteArray::number(height) +
                    "\r\nType=1\r\n[Files]\r\n";
  for (int i = 0; i < files.size(); ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    text += "File_" + n + "=" + files[i].toUtf8() + "\r\nTime_" + n + "=" + QByteArray::number(delay) +
            "\r\nFlip_" + n + "=0\r\nLeft_" + n + "=0\r\nTop_" + n + "=0\r\nWidth_" + n + "=" +
            QByteArray::number(width) + "\r\nHeight_" + n + "=" + QByteArray::number(height) + "\r\n";
  }
  QFile file(project);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  DialogScript script;
  script.Queue(DialogAnswer::Files({project}));
  main.ToolButOpen->Click();
  ASSERT_EQ(main.FrameCount(), files.size());
}

// count pictures of width x height from picture(i), every frame lasting
// delay ms, written into a folder of their own under name.
inline void OpenDisplayProject(TAVIForm& main, const QString& name, int count, int width, int height, int delay,
                               const std::function<QImage(int)>& picture)
{
  const QString dir = TestTempDir() + u'/' + name;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  QStringList files;
  for (int i = 0; i < count; ++i) {
    files << dir + QStringLiteral("/frame%1.png").arg(i);
    ASSERT_TRUE(picture(i).save(files.back(), "PNG"));
  }
  OpenProjectOfFiles(main, files, width, height, delay, dir + QStringLiteral("/project.mcp"));
  QTest::qWait(300);
}
