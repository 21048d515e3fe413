#pragma once

#include <QString>
#include <QStringList>

// The user-visible texts of the current edition, looked up by key. Each
// edition has its own table (resources/texts/ru.txt and en.txt); a key that
// is missing from the table comes back as the key itself, so it shows up.
QString Txt(const char* key);

// Keys of an edition's table, for checking that the two tables agree.
QStringList TextKeys(bool english);

// Re-reads the table of the current edition (called when the edition changes).
void ReloadTexts();
