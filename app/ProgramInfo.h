#pragma once
// Who makes the program and where the user reaches the maker: the web site, the donation page and
// the support address shown by the about and licence windows. The maker's own addresses are set
// here by whoever packages the program; the reserved ".example" domain stands until then.

#include <QString>

namespace vantrel {

inline const QString kAuthorName = QStringLiteral("Orlenby Software");
// The maker's web site, and its name as the about and licence windows show it.
inline const QString kWebSiteURL = QStringLiteral("https://orlenby.example");
inline const QString kWebSiteName = QStringLiteral("orlenby.example");
inline const QString kDonationURL = QStringLiteral("https://orlenby.example/donate");
inline const QString kSupportEmail = QStringLiteral("support@orlenby.example");

// The program's name as the user knows it, from the display name of its executable file: the name
// without a final ".exe" (letter case ignored) when it has one, else the whole name.
QString ProgramNameFromDisplayName(const QString& displayName);
// The running program's name (from the application object's executable).
QString ProgramName();

// Opens an address in the user's default browser (or mail program) through the system services.
// Only "https:" and "mailto:" addresses are handed on; any other is refused and False returned.
bool OpenAddress(const QString& url);

}  // namespace vantrel
