/*
 * Loads Qt's base translations for the non-English edition and installs them in the application
 * object, which must exist by then.
 */
#include "platform/ui/QtTranslations.h"

#include "platform/Edition.h"

#include <QCoreApplication>
#include <QLibraryInfo>

std::unique_ptr<QTranslator> InstallQtTranslations()
{
  if (IsEnglishEdition() || !QCoreApplication::instance())
    return nullptr;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  // Qt does not take ownership; the translator's destructor removes it again.
  QCoreApplication::installTranslator(translator.get());
  return translator;
}
