/*
 * Makes the SQLite, Excel and PDF file types once and keeps them in one function-local group.
 * Initialize fills the group, and the three getters only read it, so each returns null until
 * Initialize has run.
 */
#include "app/FileTypes.h"

namespace vantrel {

namespace {

struct Group {
  fw::FileTypePtr sqlite, excel, pdf;
};

Group& Types() {
  static Group group;
  return group;
}

fw::FileTypePtr Make(const QString& name, const QString& extensions, const QString& macType) {
  fw::FileTypePtr type = fw::FileType::Create();
  type->SetName(name);
  type->SetExtensions(extensions);
  type->SetMacType(macType);
  type->SetMacCreator(QString());
  type->SetMIMEType(QString());
  type->SetImported(true);
  type->SetConformsTo(QString());
  return type;
}

}  // namespace

void FileTypeGroup1::Initialize() {
  Group& g = Types();
  // A set SQLite type marks the group as made, so later calls return before any type is made
  // twice.
  if (g.sqlite) return;
  g.sqlite = Make(QStringLiteral("SQLite"), QStringLiteral(".sqlite"), QString());
  (void)g.sqlite->ToString();  // the first conversion to text registers the type
  g.excel = Make(QStringLiteral("ms-excel/xlsx"), QStringLiteral(".xlsx"), QStringLiteral("XLSX"));
  (void)g.excel->ToString();
  // The PDF type's UTI is set before its first conversion to text, which is the call that
  // registers it.
  g.pdf = Make(QStringLiteral("PDF"), QStringLiteral(".pdf"), QStringLiteral("PDF "));
  g.pdf->SetUTI(QStringLiteral("com.adobe.pdf"));
  (void)g.pdf->ToString();
}

fw::FileTypePtr FileTypeGroup1::SQLite() { return Types().sqlite; }
fw::FileTypePtr FileTypeGroup1::Excel() { return Types().excel; }
fw::FileTypePtr FileTypeGroup1::MyPDF() { return Types().pdf; }

}  // namespace vantrel
