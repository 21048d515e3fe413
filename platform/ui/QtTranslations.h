#pragma once

#include <QTranslator>

#include <memory>

// Qt's own texts (the file dialogs, the standard buttons, the edit boxes'
// context menus) in the edition's language: the Russian edition installs
// Qt's Russian translations, the English edition keeps Qt's own English.
// The translations stay in force while the returned object lives; nullptr
// when there is nothing to install (English, or the translations are not
// installed on this machine, when Qt's texts stay English).
std::unique_ptr<QTranslator> InstallQtTranslations();
