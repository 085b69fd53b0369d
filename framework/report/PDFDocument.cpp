#include "framework/report/PDFDocument.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/report/PdfFileCheck.h"

namespace fw {

class PDFDocument::Writer {
 public:
  Writer(double width, double height) : pdf(&buffer) {
    buffer.open(QIODevice::WriteOnly);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  }
  QBuffer buffer;
  QPdfWriter pdf;
  QPainter painter;
  std::unique_ptr<fw::Graphics> graphics;
  bool failed = false;
};

PDFDocument::PDFDocument(double pageWidth, double pageHeight) : pageWidth_(pageWidth), pageHeight_(pageHeight) {}
PDFDocument::~PDFDocument() {
  if (writer_ && writer_->painter.isActive()) writer_->painter.end();
}

fw::Graphics* PDFDocument::Graphics() {
  if (finished_ || pageWidth_ <= 0 || pageHeight_ <= 0) return nullptr;
  if (!writer_) {
    writer_ = std::make_unique<Writer>(pageWidth_, pageHeight_);
    writer_->pdf.setTitle(title_);
    writer_->pdf.setCreator(QStringLiteral("Vantrel"));
    if (!writer_->painter.begin(&writer_->pdf)) {
      writer_->failed = true;
      return nullptr;
    }
    pageCount_ = 1;
    // Coordinates in device units of the writer; font sizes in points, so text keeps its size
    // whatever the resolution. The report engine scales from the page's points.
    writer_->graphics =
        std::make_unique<fw::Graphics>(&writer_->painter, writer_->pdf.width(), writer_->pdf.height(),
                                       fw::Graphics::FontUnits::Points, fw::Graphics::PainterState::Shared);
    writer_->graphics->SetNextPageHandler([this] {
      if (!writer_->pdf.newPage()) return false;
      ++pageCount_;
      return true;
    });
  }
  return writer_->failed ? nullptr : writer_->graphics.get();
}

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal.
QByteArray PdfTextString(const QString& text) {
  QByteArray bytes("\xFE\xFF", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() >> 8));
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return "<" + bytes.toHex().toUpper() + ">";
}

// Adds an entry to the document information of a finished PDF by an incremental update: the
// information dictionary is written again with the entry, followed by a cross-reference section
// for it and a trailer that points back at the original one. Returns the PDF unchanged when its
// structure is not the one expected.
QByteArray AddInformationEntry(const QByteArray& pdf, const QByteArray& key, const QString& value) {
  const qsizetype trailerAt = pdf.lastIndexOf("trailer");
  const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
  if (trailerAt < 0 || startxrefAt < trailerAt) return pdf;
  const QString trailer = QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt));
  const auto number = [&](const QString& pattern) -> QString {
    const auto m = QRegularExpression(pattern).match(trailer);
    return m.hasMatch() ? m.captured(1) : QString();
  };
  const QString size = number(QStringLiteral("/Size\\s+(\\d+)"));
  const QString info = number(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R"));
  const QString root = number(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R"));
  const auto prevMatch =
      QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(QString::fromLatin1(pdf.mid(startxrefAt, 64)));
  if (size.isEmpty() || info.isEmpty() || root.isEmpty() || !prevMatch.hasMatch()) return pdf;

  // The information object as the writer made it.
  const QByteArray objectHead = "\n" + info.toLatin1() + " 0 obj";
  const qsizetype objectAt = pdf.indexOf(objectHead);
  if (objectAt < 0) return pdf;
  const qsizetype dictAt = pdf.indexOf("<<", objectAt);
  const qsizetype endAt = pdf.indexOf("endobj", objectAt);
  if (dictAt < 0 || endAt < 0 || dictAt > endAt) return pdf;
  const QByteArray dictionary = pdf.mid(dictAt + 2, endAt - dictAt - 2).trimmed();  // ends with ">>"

  QByteArray out = pdf;
  if (!out.endsWith('\n')) out.append('\n');
  const qsizetype newObjectAt = out.size();
  out += info.toLatin1() + " 0 obj\n<<\n/" + key + " " + PdfTextString(value) + "\n" + dictionary + "\nendobj\n";
  const qsizetype xrefAt = out.size();
  out += "xref\n" + info.toLatin1() + " 1\n" + QByteArray::number(newObjectAt).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<<\n/Size " + size.toLatin1() + "\n/Info " + info.toLatin1() + " 0 R\n/Root " + root.toLatin1() +
         " 0 R\n/Prev " + prevMatch.captured(1).toLatin1() + "\n>>\n";
  out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return out;
}

}  // namespace

void PDFDocument::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!writer_) {
    // Nothing drawn: a document of one empty page.
    writer_ = std::make_unique<Writer>(pageWidth_, pageHeight_);
    writer_->pdf.setTitle(title_);
    writer_->pdf.setCreator(QStringLiteral("Vantrel"));
    if (writer_->painter.begin(&writer_->pdf)) pageCount_ = 1;
  }
  if (writer_->painter.isActive()) writer_->painter.end();
  writer_->graphics.reset();
  bytes_ = writer_->buffer.data();
  if (bytes_.isEmpty()) throw IOException(QStringLiteral("The PDF document could not be made."));
  if (!author_.isEmpty()) bytes_ = AddInformationEntry(bytes_, "Author", author_);
  writer_.reset();
}

QByteArray PDFDocument::Bytes() {
  Finish();
  return bytes_;
}

void PDFDocument::Save(const FolderItem& file) {
  file.Require();
  const QByteArray bytes = Bytes();
  SaveThroughTemporary(
      file,
      [&](const QString& temporaryPath) {
        QFile out(temporaryPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
          throw IOException(QStringLiteral("Could not write \"%1\": %2").arg(file.NativePath(), out.errorString()));
        }
        out.close();
        if (out.error() != QFileDevice::NoError) {
          throw IOException(QStringLiteral("Could not write \"%1\": %2").arg(file.NativePath(), out.errorString()));
        }
      },
      // The PDF writer reports no failed write: the finished file must be whole before it counts.
      [&](const QString& temporaryPath) { RequireCompletePdf(temporaryPath, file.NativePath()); });
}

}  // namespace fw
