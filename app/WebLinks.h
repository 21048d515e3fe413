#pragma once

#include <QString>

// The maker's addresses and the links the About box and the banner open.

inline const QString MakerSite = QStringLiteral("https://velto.example.org/");
inline const QString MakerMail = QStringLiteral("support@velto.example.org");

// The site's page for a link: the site, "rus/?", the link's name, "_" and
// the version text.
QString SiteLink(const QString& linkName, const QString& versionText);
QString MailLink();

// Opens the address through the desktop; a failure says nothing.
void OpenLink(const QString& address);
