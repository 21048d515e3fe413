#pragma once

#include <QString>

// The name a clone's file is copied to: folder (with its trailing '/') +
// base + "_" + k + extension (dot included) for the first k = 1, 2, 3, ...
// for which no such file exists.
QString FreeClonePath(const QString& folder, const QString& base, const QString& extension);

// The base name clone files are named with: the configured one when it is
// fit to be part of a file name, else the built-in "Clone", so that no
// setting can point a copy into another folder.
QString CloneBaseName(const QString& configured);
