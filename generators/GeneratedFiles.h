#pragma once

#include <QString>

// Names of the files the generators write into the images folder.

// The first name in folder (which ends with '/') that no file takes: base
// with ext ("Velto.gif"), then base followed by 1, 2, 3 and so on
// ("Velto1.gif"). With numberAfterUnderscore the numbered names read
// "Velto_1.gif", "Velto_2.gif".
QString FirstFreeFileName(const QString& folder, const QString& base, const QString& ext,
                          bool numberAfterUnderscore = false);
