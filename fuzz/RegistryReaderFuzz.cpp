// Feeds arbitrary bytes to the registry store, then reads every value and writes one.
#include "fuzz/FuzzSupport.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "fuzz/FileFuzz.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString name = FuzzFile(data, size, "velto/registry.ini");
  FuzzRun([&] {
    TMemIniFile listing(name);
    TRegistry reg;
    for (const QString& section : listing.ReadSections()) {
      if (!reg.OpenKey(u'\\' + section, false))
        continue;
      for (const QString& value : listing.ReadSection(section)) {
        const int bytes = reg.GetDataSize(value);
        std::vector<char> buffer(static_cast<size_t>(std::max(bytes, 1)));
        FuzzRun([&] {
          if (reg.GetDataType(value) == rdInteger)
            reg.ReadInteger(value);
          else if (reg.GetDataType(value) == rdString)
            reg.ReadString(value);
          else
            reg.ReadBinaryData(value, buffer.data(), static_cast<int>(buffer.size()));
        });
      }
      reg.WriteInteger(QStringLiteral("Fuzz"), 1);
      reg.CloseKey();
    }
  });
  return 0;
}
