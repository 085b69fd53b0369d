#pragma once
// File types. A file type's text form is its Name; the first conversion to text registers the type,
// so a save dialog given that name as its filter offers "Name (*.ext)" and adds the extension to a
// chosen name that has none.

#include <QString>
#include <QStringList>
#include <memory>

namespace fw {

class FileType;
using FileTypePtr = std::shared_ptr<FileType>;

class FileType {
 public:
  static FileTypePtr Create() { return std::make_shared<FileType>(); }

  QString Name() const { return name_; }
  void SetName(const QString& v) { name_ = v; }
  // One or more extensions, each with or without its point, separated by ";" or ",".
  QString Extensions() const { return extensions_; }
  void SetExtensions(const QString& v) { extensions_ = v; }
  QString MacType() const { return macType_; }
  void SetMacType(const QString& v) { macType_ = v; }
  QString MacCreator() const { return macCreator_; }
  void SetMacCreator(const QString& v) { macCreator_ = v; }
  QString MIMEType() const { return mimeType_; }
  void SetMIMEType(const QString& v) { mimeType_ = v; }
  QString UTI() const { return uti_; }
  void SetUTI(const QString& v) { uti_ = v; }
  QString ConformsTo() const { return conformsTo_; }
  void SetConformsTo(const QString& v) { conformsTo_ = v; }
  bool Imported() const { return imported_; }
  void SetImported(bool v) { imported_ = v; }

  // The extensions without points ("sqlite").
  QStringList ExtensionList() const;
  // The dialog filter of this type: "Name (*.ext)".
  QString FilterText() const;

  // The text form: the Name. The first conversion registers the type.
  QString ToString() const;
  operator QString() const { return ToString(); }

  // The registered type of that name (letter case ignored), or nullptr.
  static FileTypePtr Registered(const QString& name);
  // Turns a dialog filter text (registered type names separated by ";", or Qt filter strings) into
  // Qt filters; `defaultSuffix` receives the first type's first extension. Unknown text gives
  // "All Files (*)".
  static QStringList DialogFilters(const QString& filter, QString* defaultSuffix = nullptr);
  // Forgets every registration (tests).
  static void ClearRegistry();

 private:
  QString name_, extensions_, macType_, macCreator_, mimeType_, uti_, conformsTo_;
  bool imported_ = false;
};

}  // namespace fw
