#pragma once
// Reads an .xlsx workbook as a user's spreadsheet program would: unzips it and parses its XML.
// Only what the tests look at: the sheet names, the first sheet's column widths and cells, and each
// cell's bold flag and border styles.

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace testsupport {

// One entry of a zip file, through the unzip tool; empty when it is missing.
inline QByteArray ZipEntry(const QString& zipPath, const QString& entry) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, entry});
  if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
  return unzip.readAllStandardOutput();
}

// The system's interpreter when there is one: version-manager shims take a second to start.
inline QString Python() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

// Opens the workbook with Python's zipfile and parses every XML part with its expat parser, as
// an independent reader of the format. Empty when the workbook opens; else the reader's complaint.
inline QString ComplaintOfIndependentReader(const QString& zipPath) {
  static const char* script =
      "import sys, zipfile, xml.etree.ElementTree as ET\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "bad = z.testzip()\n"
      "if bad: sys.exit('bad entry ' + bad)\n"
      "for n in z.namelist():\n"
      "    if n.endswith('.xml') or n.endswith('.rels'): ET.fromstring(z.read(n))\n";
  QProcess python;
  python.start(Python(), {QStringLiteral("-c"), QString::fromLatin1(script), zipPath});
  if (!python.waitForFinished(30000)) return QStringLiteral("python3 did not finish");
  if (python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0) return {};
  return QString::fromUtf8(python.readAllStandardError()) + QString::fromUtf8(python.readAllStandardOutput());
}

// Copies the zip file with the entry's content cut to its first half, as a writer that packs a part
// whose temporary file was cut short would; the copy is a whole zip file.
inline bool RepackWithPartCut(const QString& zipPath, const QString& copyPath, const QString& entry) {
  static const char* script =
      "import sys, zipfile\n"
      "src = zipfile.ZipFile(sys.argv[1])\n"
      "with zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as dst:\n"
      "    for n in src.namelist():\n"
      "        data = src.read(n)\n"
      "        dst.writestr(n, data[:len(data) // 2] if n == sys.argv[3] else data)\n";
  QProcess python;
  python.start(Python(), {QStringLiteral("-c"), QString::fromLatin1(script), zipPath, copyPath, entry});
  return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

struct WorkbookCell {
  QString type;  // the cell's t attribute ("inlineStr" for text); empty for a blank cell
  QString text;  // the text of an inline string, or the value
  bool bold = false;
  QStringList borders;  // left, right, top, bottom styles ("thick", "thin", "" for none)
};

struct Workbook {
  bool valid = false;
  QStringList sheetNames;
  QMap<int, double> columnWidths;     // 0-based column -> width
  QMap<QString, WorkbookCell> cells;  // "A1" -> cell
  std::vector<int> rows;              // row numbers present, in file order (1-based)

  bool Has(const QString& ref) const { return cells.contains(ref); }
  const WorkbookCell& At(const QString& ref) const {
    static const WorkbookCell none;
    auto it = cells.find(ref);
    return it == cells.end() ? none : *it;
  }
  QStringList CellRefsInColumn(QChar column) const {
    QStringList refs;
    for (auto it = cells.begin(); it != cells.end(); ++it)
      if (it.key().startsWith(column)) refs << it.key();
    return refs;
  }
};

inline Workbook ReadWorkbook(const QString& path) {
  Workbook book;
  const QByteArray workbookXml = ZipEntry(path, QStringLiteral("xl/workbook.xml"));
  const QByteArray sheetXml = ZipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
  const QByteArray stylesXml = ZipEntry(path, QStringLiteral("xl/styles.xml"));
  if (workbookXml.isEmpty() || sheetXml.isEmpty() || stylesXml.isEmpty()) return book;

  for (QXmlStreamReader r(workbookXml); !r.atEnd();) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet")
      book.sheetNames << r.attributes().value(QLatin1String("name")).toString();
  }

  // Styles: cellXfs index -> (font bold, border sides).
  std::vector<bool> fontBold;
  std::vector<QStringList> borders;
  struct Xf {
    int font = 0, border = 0;
  };
  std::vector<Xf> xfs;
  {
    QXmlStreamReader r(stylesXml);
    QString section;
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement()) {
        const auto n = r.name();
        if (n == u"fonts" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs")
          section = n.toString();
        else if (n == u"font" && section == u"fonts")
          fontBold.push_back(false);
        else if (n == u"b" && section == u"fonts")
          fontBold.back() = true;
        else if (n == u"border" && section == u"borders")
          borders.push_back(QStringList{"", "", "", ""});
        else if (section == u"borders" && (n == u"left" || n == u"right" || n == u"top" || n == u"bottom")) {
          const int side = n == u"left" ? 0 : n == u"right" ? 1 : n == u"top" ? 2 : 3;
          borders.back()[side] = r.attributes().value(QLatin1String("style")).toString();
        } else if (n == u"xf" && section == u"cellXfs") {
          xfs.push_back({r.attributes().value(QLatin1String("fontId")).toInt(),
                         r.attributes().value(QLatin1String("borderId")).toInt()});
        }
      } else if (r.isEndElement() && r.name() == section) {
        section.clear();
      }
    }
    if (r.hasError()) return book;
  }

  QXmlStreamReader r(sheetXml);
  QString ref;
  WorkbookCell cell;
  bool inText = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      const auto n = r.name();
      if (n == u"col") {
        const int min = r.attributes().value(QLatin1String("min")).toInt();
        const int max = r.attributes().value(QLatin1String("max")).toInt();
        for (int c = min; c <= max; ++c)
          book.columnWidths[c - 1] = r.attributes().value(QLatin1String("width")).toDouble();
      } else if (n == u"row") {
        book.rows.push_back(r.attributes().value(QLatin1String("r")).toInt());
      } else if (n == u"c") {
        ref = r.attributes().value(QLatin1String("r")).toString();
        cell = WorkbookCell();
        cell.type = r.attributes().value(QLatin1String("t")).toString();
        const int s = r.attributes().value(QLatin1String("s")).toInt();
        if (s >= 0 && s < int(xfs.size())) {
          const Xf xf = xfs[s];
          cell.bold = xf.font >= 0 && xf.font < int(fontBold.size()) && fontBold[xf.font];
          if (xf.border >= 0 && xf.border < int(borders.size())) cell.borders = borders[xf.border];
        }
      } else if (n == u"t" || n == u"v") {
        inText = true;
      }
    } else if (r.isCharacters() && inText) {
      cell.text += r.text();
    } else if (r.isEndElement()) {
      if (r.name() == u"t" || r.name() == u"v") inText = false;
      if (r.name() == u"c") book.cells[ref] = cell;
    }
  }
  book.valid = !r.hasError();
  return book;
}

// The file format's escapes _xHHHH_ in a text, turned back into the characters they stand for.
inline QString Unescaped(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    bool ok = false;
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
      const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace testsupport
