#include "app/WebLinks.h"

#include <QDesktopServices>
#include <QUrl>

QString SiteLink(const QString& linkName, const QString& versionText)
{
  return MakerSite + QStringLiteral("rus/?") + linkName + QStringLiteral("_") + versionText;
}

QString MailLink() { return QStringLiteral("mailto:") + MakerMail; }

void OpenLink(const QString& address)
{
  // Nothing to tell the user when no program takes the address.
  (void)QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
