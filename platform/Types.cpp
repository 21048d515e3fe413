/*
 * Assign turns the call round, so the source's AssignTo override fills the target; a null source,
 * or a source that does not override AssignTo, ends in EConvertError.
 */
#include "platform/Types.h"

#include "platform/Exceptions.h"

class TPersistentAccess {
public:
  static void AssignTo(const TPersistent* source, TPersistent* dest) { source->AssignTo(dest); }
};

void TPersistent::Assign(const TPersistent* source)
{
  if (source) {
    TPersistentAccess::AssignTo(source, this);
    return;
  }
  throw EConvertError(QStringLiteral("Cannot assign a nil to a %1").arg(QString::fromLatin1(ClassName())));
}

void TPersistent::AssignTo(TPersistent* dest) const
{
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                          .arg(QString::fromLatin1(ClassName()), QString::fromLatin1(dest->ClassName())));
}
