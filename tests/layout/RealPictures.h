#pragma once

// Picture and video files made for the run, as a user's folder holds them:
// a few scenes drawn in colour, saved as PNG, JPEG, BMP and GIF, and a short
// AVI; and a GIF project of the pictures opened in the main window through
// its open command, as a user opens one.
#include "app/AVIForm.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/TestSupport.h"
#include "tests/display/app/DisplayProject.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;

// A landscape: a sky in the scene's colours, a sun, hills and a caption.
inline QImage Scene(int index)
{
  QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const int hue = (index * 67) % 360;
  QLinearGradient sky(0, 0, 0, kPictureHeight);
  sky.setColorAt(0, QColor::fromHsv(hue, 160, 250));
  sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 90, 255));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 60));
  p.drawEllipse(QPoint(60 + index * 40, 60 + (index % 3) * 15), 28, 28);
  QPainterPath hills;
  hills.moveTo(0, kPictureHeight);
  for (int x = 0; x <= kPictureWidth; x += 20)
    hills.lineTo(x, 170 + 25 * std::sin((x + index * 50) / 45.0));
  hills.lineTo(kPictureWidth, kPictureHeight);
  p.setBrush(QColor::fromHsv((hue + 120) % 360, 200, 140));
  p.drawPath(hills);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setPixelSize(28);
  font.setBold(true);
  p.setFont(font);
  p.drawText(image.rect().adjusted(0, 0, -12, -8), Qt::AlignRight | Qt::AlignBottom, QString::number(index + 1));
  return image;
}

// The scenes as files of several kinds in folder; their paths in order.
inline QStringList MakePictures(const QString& folder)
{
  QDir().mkpath(folder);
  const char* const names[] = {"morning.png", "noon.jpg", "meadow.bmp", "evening.png", "dusk.jpg", "night.gif"};
  QStringList paths;
  for (int i = 0; i < 6; ++i) {
    QString path = folder + u'/' + QString::fromLatin1(names[i]);
    const QImage scene = Scene(i);
    if (path.endsWith(QLatin1String(".gif"))) {
      // Qt writes no GIF; ImageMagick does, from a PNG.
      const QString png = folder + QStringLiteral("/night-source.png");
      scene.save(png);
      const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
      if (convert.isEmpty() || QProcess::execute(convert, {png, path}) != 0)
        path = png;
    } else {
      EXPECT_TRUE(scene.save(path)) << path.toStdString();
    }
    paths << path;
  }
  return paths;
}

// A short AVI of moving test pictures, made by ffmpeg; the committed
// fixture where ffmpeg is missing.
inline QString MakeAvi(const QString& folder)
{
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/clip.avi");
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (!ffmpeg.isEmpty() &&
      QProcess::execute(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=size=320x240:rate=10"), QStringLiteral("-t"),
                                 QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                                 QStringLiteral("-q:v"), QStringLiteral("4"), path}) == 0 &&
      QFile::exists(path))
    return path;
  return QString::fromStdString(TestDataPath("avi/mjpg-moving.avi"));
}

// A GIF project of the pictures, each lasting delay ms, opened in main.
inline void OpenPicturesProject(TAVIForm& main, const QStringList& pictures, int delay)
{
  OpenProjectOfFiles(main, pictures, kPictureWidth, kPictureHeight, delay,
                     QFileInfo(pictures.front()).absolutePath() + QStringLiteral("/pictures.mcp"));
}
