#pragma once

#include <QString>
#include <QStringList>

// The program's command-line arguments, the program itself not counted
// (the class library's ParamCount and ParamStr).
int ParamCount();
// Argument index (1-based); 0 is the program; "" outside the range.
QString ParamStr(int index);

// Tests set the arguments the program would have been started with;
// ResetCommandLine goes back to the real ones.
void SetCommandLine(const QStringList& arguments);
void ResetCommandLine();
