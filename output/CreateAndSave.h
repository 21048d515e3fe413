#pragma once

class TAVIForm;

// The create command's work: the output file dialog preset to the
// project's format, the options dialog of the chosen format, the AVI file
// or animated GIF written, the done dialog.
void CreateAndSave(TAVIForm* form);

#include <QString>

// The name typed in the create dialog with the extension of the chosen
// filter (1: ".avi", any other: ".gif") in place of the one it had.
QString WithOutputExtension(const QString& name, int filterIndex);

// Whether a name chosen in the AVI-or-GIF dialog is written as an animated
// GIF: a name ending in ".gif" or ".avi" (any case) says so itself; any
// other name is written in the format of the chosen filter (2: GIF).
bool OutputIsGif(const QString& path, int filterIndex);
