#include "framework/report/PDFDocument.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

#include "framework/core/Exceptions.h"
#include "framework/core/Graphics.h"
#include "framework/report/PdfFileCheck.h"

namespace fw {

class PDFDocument::Writer {
 public:
  // The device is open for writing.
  Writer(std::unique_ptr<QIODevice> out, double width, double height) : device(std::move(out)), pdf(device.get()) {
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  }
  std::unique_ptr<QIODevice> device;
  QPdfWriter pdf;
  QPainter painter;
  std::unique_ptr<fw::Graphics> graphics;
  bool failed = false;
};

PDFDocument::PDFDocument(double pageWidth, double pageHeight) : pageWidth_(pageWidth), pageHeight_(pageHeight) {}
PDFDocument::~PDFDocument() {
  if (writer_ && writer_->painter.isActive()) writer_->painter.end();
}

void PDFDocument::Start(std::unique_ptr<QIODevice> device) {
  writer_ = std::make_unique<Writer>(std::move(device), pageWidth_, pageHeight_);
  writer_->pdf.setTitle(title_);
  writer_->pdf.setCreator(QStringLiteral("Vantrel"));
  if (!writer_->painter.begin(&writer_->pdf)) {
    writer_->failed = true;
    return;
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

fw::Graphics* PDFDocument::Graphics() {
  if (finished_ || pageWidth_ <= 0 || pageHeight_ <= 0) return nullptr;
  if (!writer_) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);  // read back at the end, for the document information
    Start(std::move(buffer));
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

// What the last trailer of a PDF says: the size of its cross-reference table, its information and
// root objects, and where its cross-reference section starts. Empty when `tail`, the end of the
// file, does not hold a trailer of the form expected.
struct TrailerFacts {
  QByteArray size, info, root, startxref;
};
std::optional<TrailerFacts> ReadTrailer(const QByteArray& tail) {
  const qsizetype trailerAt = tail.lastIndexOf("trailer");
  const qsizetype startxrefAt = tail.lastIndexOf("startxref");
  if (trailerAt < 0 || startxrefAt < trailerAt) return std::nullopt;
  const QString trailer = QString::fromLatin1(tail.mid(trailerAt, startxrefAt - trailerAt));
  const auto number = [&](const QString& pattern) -> QByteArray {
    const auto m = QRegularExpression(pattern).match(trailer);
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
  };
  TrailerFacts facts{number(QStringLiteral("/Size\\s+(\\d+)")),
                     number(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")),
                     number(QStringLiteral("/Root\\s+(\\d+)\\s+0\\s+R")),
                     {}};
  const auto prevMatch =
      QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(QString::fromLatin1(tail.mid(startxrefAt, 64)));
  if (facts.size.isEmpty() || facts.info.isEmpty() || facts.root.isEmpty() || !prevMatch.hasMatch())
    return std::nullopt;
  facts.startxref = prevMatch.captured(1).toLatin1();
  return facts;
}

// The dictionary of an object as the writer made it ("<< ... >>" without its "<<"), from the
// object's text on; empty when it is not there.
QByteArray ObjectDictionary(const QByteArray& object) {
  const qsizetype dictAt = object.indexOf("<<");
  const qsizetype endAt = object.indexOf("endobj");
  if (dictAt < 0 || endAt < 0 || dictAt > endAt) return {};
  return object.mid(dictAt + 2, endAt - dictAt - 2).trimmed();  // ends with ">>"
}

// An incremental update that adds an entry to the document information of a finished PDF of
// `fileSize` bytes: the information dictionary written again with the entry, a cross-reference
// section for it and a trailer that points back at the original one.
QByteArray InformationUpdate(const TrailerFacts& facts, const QByteArray& dictionary, qint64 fileSize,
                             bool endsWithNewline, const QByteArray& key, const QString& value) {
  QByteArray out;
  if (!endsWithNewline) out.append('\n');
  const qint64 newObjectAt = fileSize + out.size();
  out += facts.info + " 0 obj\n<<\n/" + key + " " + PdfTextString(value) + "\n" + dictionary + "\nendobj\n";
  const qint64 xrefAt = fileSize + out.size();
  out += "xref\n" + facts.info + " 1\n" + QByteArray::number(newObjectAt).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<<\n/Size " + facts.size + "\n/Info " + facts.info + " 0 R\n/Root " + facts.root + " 0 R\n/Prev " +
         facts.startxref + "\n>>\n";
  out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  return out;
}

// Adds an entry to the document information of a finished PDF on a device open for reading and
// writing (a file, or a buffer in memory): reads only its end and the information object (found
// through the cross-reference table) and appends the update. Leaves the PDF unchanged when its
// structure is not the one expected; raises IOException when it cannot be read or written.
void AddInformationEntry(QIODevice& device, const QByteArray& key, const QString& value) {
  const auto fail = [&device] {
    const auto* file = qobject_cast<QFileDevice*>(&device);
    const QString what = file ? QStringLiteral("\"%1\"").arg(file->fileName()) : QStringLiteral("the PDF document");
    throw IOException(QStringLiteral("Could not write %1: %2").arg(what, device.errorString()),
                      file ? static_cast<qint64>(file->error()) : 0);
  };
  const qint64 size = device.size();
  // Nothing is read past the end (a buffer open for writing would grow to where it seeks).
  const auto readAt = [&](qint64 at, qint64 length) {
    if (at < 0 || at >= size) return QByteArray();
    if (!device.seek(at)) fail();
    QByteArray bytes(length, Qt::Uninitialized);
    const qint64 read = device.read(bytes.data(), length);
    if (read < 0) fail();
    bytes.truncate(read);
    return bytes;
  };
  constexpr qint64 kTail = 4096, kObject = 64 * 1024;
  const QByteArray tail = readAt(std::max<qint64>(0, size - kTail), kTail);
  const auto facts = ReadTrailer(tail);
  if (!facts) return;
  // The cross-reference section: "xref", then "0 <count>" and one entry of 20 bytes per object.
  const QByteArray xref = readAt(facts->startxref.toLongLong(), 64);
  const auto head = QRegularExpression(QStringLiteral("^xref\\s*\\n0 (\\d+)\\s*\\n")).match(QString::fromLatin1(xref));
  const qint64 info = facts->info.toLongLong();
  if (!head.hasMatch() || info <= 0 || info >= head.captured(1).toLongLong()) return;
  const QByteArray entry = readAt(facts->startxref.toLongLong() + head.capturedLength(0) + info * 20, 20);
  bool ok = false;
  const qint64 objectAt = entry.left(10).toLongLong(&ok);
  if (!ok || entry.mid(17, 1) != "n" || objectAt <= 0 || objectAt >= size) return;
  const QByteArray object = readAt(objectAt, kObject);
  if (!object.startsWith(facts->info + " 0 obj")) return;
  const QByteArray dictionary = ObjectDictionary(object);
  if (dictionary.isEmpty()) return;
  const bool endsWithNewline = tail.endsWith('\n');
  const QByteArray update = InformationUpdate(*facts, dictionary, size, endsWithNewline, key, value);
  if (!device.seek(size) || device.write(update) != update.size()) fail();
}

}  // namespace

void PDFDocument::Finish() {
  if (finished_) return;
  finished_ = true;
  if (!writer_) {
    // Nothing drawn: a document of one empty page.
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);  // read back at the end, for the document information
    Start(std::move(buffer));
  }
  if (writer_->painter.isActive()) writer_->painter.end();
  writer_->graphics.reset();
  auto* buffer = dynamic_cast<QBuffer*>(writer_->device.get());
  if (!buffer || buffer->size() == 0) throw IOException(QStringLiteral("The PDF document could not be made."));
  if (!author_.isEmpty()) AddInformationEntry(*buffer, "Author", author_);
  bytes_ = buffer->data();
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

void PDFDocument::SaveDrawing(const FolderItem& file, const std::function<void(fw::Graphics&)>& draw) {
  file.Require();
  if (finished_ || writer_) throw IOException(QStringLiteral("The PDF document was drawn already."));
  finished_ = true;
  SaveThroughTemporary(
      file,
      [&](const QString& temporaryPath) {
        // Read back at the end, for the document information.
        auto out = std::make_unique<QFile>(temporaryPath);
        QFile* device = out.get();
        const auto failed = [&] {
          return IOException(QStringLiteral("Could not write \"%1\": %2").arg(file.NativePath(), device->errorString()),
                             device->error());
        };
        if (!device->open(QIODevice::ReadWrite | QIODevice::Truncate)) throw failed();
        Start(std::move(out));
        // Whatever happens, the writer lets go of the file before the temporary file is removed.
        const auto release = qScopeGuard([this] {
          if (writer_->painter.isActive()) writer_->painter.end();
          writer_.reset();
        });
        if (writer_->failed || pageWidth_ <= 0 || pageHeight_ <= 0)
          throw IOException(QStringLiteral("The PDF document has no page to draw on."));
        draw(*writer_->graphics);
        writer_->graphics.reset();
        writer_->painter.end();
        if (device->error() != QFileDevice::NoError) throw failed();
        if (!device->flush() || device->size() == 0) throw failed();
        if (!author_.isEmpty()) AddInformationEntry(*device, "Author", author_);
        if (!device->flush()) throw failed();
        device->close();
        if (device->error() != QFileDevice::NoError) throw failed();
      },
      // The PDF writer reports no failed write: the finished file must be whole before it counts.
      [&](const QString& temporaryPath) { RequireCompletePdf(temporaryPath, file.NativePath()); });
}

}  // namespace fw
