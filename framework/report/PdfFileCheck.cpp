#include "framework/report/PdfFileCheck.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "framework/core/Exceptions.h"

namespace fw {

namespace {

// The end of a PDF: "startxref", the offset and "%%EOF" fit in far less than this.
constexpr qint64 kTailBytes = 1024;

bool StartsCrossReference(QFile& file, qint64 offset) {
  if (!file.seek(offset)) return false;
  const QByteArray head = file.read(32);
  // A classic table ("xref") or a cross-reference stream, which is an object ("12 0 obj").
  return head.startsWith("xref") ||
         QRegularExpression(QStringLiteral("^\\d+\\s+\\d+\\s+obj")).match(QString::fromLatin1(head)).hasMatch();
}

}  // namespace

void RequireCompletePdf(const QString& path, const QString& target) {
  const auto incomplete = [&](const QString& why) {
    return IOException(QStringLiteral("Could not write \"%1\": %2").arg(target, why));
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw incomplete(file.errorString());
  const qint64 size = file.size();
  if (!file.read(5).startsWith("%PDF-")) throw incomplete(QStringLiteral("the PDF was not written"));
  if (!file.seek(std::max<qint64>(0, size - kTailBytes))) throw incomplete(file.errorString());
  const QByteArray tail = file.read(kTailBytes).trimmed();
  const qsizetype startxref = tail.lastIndexOf("startxref");
  const auto offset = QRegularExpression(QStringLiteral("^startxref\\s+(\\d+)\\s+%%EOF$"))
                          .match(QString::fromLatin1(startxref < 0 ? QByteArray() : tail.mid(startxref)));
  bool numberOk = false;
  const qint64 xrefAt = offset.hasMatch() ? offset.captured(1).toLongLong(&numberOk) : -1;
  if (!tail.endsWith("%%EOF") || !numberOk || xrefAt <= 0 || xrefAt >= size || !StartsCrossReference(file, xrefAt)) {
    throw incomplete(QStringLiteral("the PDF was not written to its end (is the disk full?)"));
  }
}

}  // namespace fw
