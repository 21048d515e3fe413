/*
 * Serves command-line arguments from Qt's list or from a replacement list, which wins while it is
 * set, even when empty.
 */
#include "app/CommandLine.h"

#include <QCoreApplication>

#include <optional>

namespace {
std::optional<QStringList> g_override;

QStringList Arguments()
{
  if (g_override)
    return *g_override;
  QStringList args = QCoreApplication::arguments();
  // Qt puts the program name first; dropping it makes ParamStr(1) the first real argument.
  if (!args.isEmpty())
    args.removeFirst();
  return args;
}
} // namespace

int ParamCount() { return static_cast<int>(Arguments().size()); }

QString ParamStr(int index)
{
  if (index == 0)
    return QCoreApplication::applicationFilePath();
  const QStringList args = Arguments();
  if (index < 1 || index > args.size())
    return QString();
  return args[index - 1];
}

void SetCommandLine(const QStringList& arguments) { g_override = arguments; }
void ResetCommandLine() { g_override.reset(); }
