#pragma once
// The check that a PDF file was written to its end. Qt's PDF output does not report failed writes
// (a full disk), so a file it made is looked at before it replaces anything.

#include <QString>

namespace fw {

// Raises IOException unless the file at `path` is a whole PDF: it starts with "%PDF-", ends with
// "%%EOF" (trailing blanks and line ends aside) and its last "startxref" names an offset inside the
// file where a cross-reference section or stream begins. `target` names the file in the message.
void RequireCompletePdf(const QString& path, const QString& target);

}  // namespace fw
