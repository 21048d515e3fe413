#pragma once

#include <QString>

#include <string>

// How the list view names a frame's file: 0 the full path, 1 the short path,
// any other value the file name alone.
QString ListFrameName(const std::string& path, int mode);

// The caption of a frame in the icon and list styles: "3 clip.gif(100)" for
// frame index 2 of clip.gif shown for 100 ms.
QString ListFrameCaption(int index, const QString& name, int delayMs);
