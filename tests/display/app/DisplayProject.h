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
#include <QTest>

#include <functional>

// count pictures of width x height from picture(i), every frame lasting
// delay ms, written into a folder of their own under name.
inline void OpenDisplayProject(TAVIForm& main, const QString& name, int count, int width, int height, int delay,
                               const std::function<QImage(int)>& picture)
{
  const QString dir = TestTempDir() + u'/' + name;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  QByteArray text = "[Main]\r\nVersion=454rus\r\n[Parameters]\r\nNumber_frames=" + QByteArray::number(count) +
                    "\r\nWidth=" + QByteArray::number(width) + "\r\nHeight=" + QByteArray::number(height) +
                    "\r\nType=1\r\n[Files]\r\n";
  for (int i = 0; i < count; ++i) {
    const QString path = dir + QStringLiteral("/frame%1.png").arg(i);
    ASSERT_TRUE(picture(i).save(path, "PNG"));
    const QByteArray n = QByteArray::number(i + 1);
    text += "File_" + n + "=" + path.toUtf8() + "\r\nTime_" + n + "=" + QByteArray::number(delay) + "\r\nFlip_" + n +
            "=0\r\nLeft_" + n + "=0\r\nTop_" + n + "=0\r\nWidth_" + n + "=" + QByteArray::number(width) +
            "\r\nHeight_" + n + "=" + QByteArray::number(height) + "\r\n";
  }
  const QString project = dir + QStringLiteral("/project.mcp");
  QFile file(project);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  DialogScript script;
  script.Queue(DialogAnswer::Files({project}));
  main.ToolButOpen->Click();
  ASSERT_EQ(main.FrameCount(), count);
  QTest::qWait(300);
}
