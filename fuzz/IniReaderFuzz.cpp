// Feeds arbitrary bytes to the INI reader as a file, then reads and writes a key.
#include "fuzz/FuzzSupport.h"
#include "platform/IniFiles.h"
#include "fuzz/FileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString name = FuzzFile(data, size, "fuzz.ini");
  FuzzRun([&] {
    TIniFile ini(name);
    for (const QString& section : ini.ReadSections())
      for (const QString& key : ini.ReadSection(section))
        ini.ReadString(section, key, QString());
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("1"));
  });
  return 0;
}
