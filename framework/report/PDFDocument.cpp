#include "framework/report/PDFDocument.h"

#include <unistd.h>
#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <algorithm>

#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Graphics.h"
#include "framework/core/ReplacementFile.h"
#include "framework/report/PdfFileCheck.h"

namespace fw {

namespace {

// Opens the temporary file a save handed over by its path: the save's own file, whatever the name
// holds by now.
bool OpenTemporary(QFile& file, QIODevice::OpenMode mode) {
  const int fd = ReplacementFile::OpenTemporary(file.fileName());
  if (fd < 0) return file.open(mode);
  if (file.open(fd, mode, QFileDevice::AutoCloseHandle)) return true;
  ::close(fd);
  return false;
}

}  // namespace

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

// Writes the document information anew as an incremental update of a finished PDF on a device
// open for reading and writing (a file, or a buffer in memory): an information object built from
// its entries, Title and Author as given (when not empty), every other entry Qt wrote kept, each
// string in hexadecimal (Title and Author as text strings "<FEFF...>", the others with their bytes
// as they were), so that no value, whatever its characters, can end the object early. The update
// adds a cross-reference section for the object and a trailer that points back at the original one.
// Reads only the PDF's end, its tables and the information object, and leaves the PDF unchanged
// when its structure is not the one expected; raises IOException when it cannot be read or written.
void WriteInformation(QIODevice& device, const QString& title, const QString& author) {
  const auto fail = [&device] {
    const auto* file = qobject_cast<QFileDevice*>(&device);
    const QString what = file ? QStringLiteral("\"%1\"").arg(file->fileName()) : QStringLiteral("the PDF document");
    throw IOException(QStringLiteral("Could not write %1: %2").arg(what, device.errorString()),
                      file ? static_cast<qint64>(file->error()) : 0);
  };
  const pdf::Structure structure(device, fail);
  const auto trailer = structure.LastTrailer();
  if (!trailer) return;
  const qint64 info = trailer->Reference("Info"), root = trailer->Reference("Root");
  const qint64 size = trailer->Number("Size");
  if (info <= 0 || root <= 0 || info >= size) return;
  const auto written = structure.DictionaryObject(*trailer, info);
  if (!written) return;

  QByteArray entries;
  const auto add = [&entries](const QByteArray& key, const QByteArray& value) {
    entries += "/" + key + " " + value + "\n";
  };
  if (!title.isEmpty()) add("Title", pdf::TextString(title));
  if (!author.isEmpty()) add("Author", pdf::TextString(author));
  for (const pdf::DictionaryEntry& entry : *written) {
    if ((entry.key == "Title" && !title.isEmpty()) || (entry.key == "Author" && !author.isEmpty())) continue;
    add(entry.key, entry.isString ? "<" + entry.string.toHex().toUpper() + ">" : entry.value);
  }

  const qint64 fileSize = structure.Size();
  QByteArray out;
  if (!structure.Read(fileSize - 1, 1).endsWith('\n')) out.append('\n');
  const QByteArray number = QByteArray::number(info);
  const qint64 objectAt = fileSize + out.size();
  out += number + " 0 obj\n<<\n" + entries + ">>\nendobj\n";
  const qint64 xrefAt = fileSize + out.size();
  out += "xref\n" + number + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n";
  out += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " + number + " 0 R\n/Root " +
         QByteArray::number(root) + " 0 R\n/Prev " + QByteArray::number(trailer->startxref) + "\n>>\n";
  out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
  if (!device.seek(fileSize) || device.write(out) != out.size()) fail();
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
  if (!title_.isEmpty() || !author_.isEmpty()) WriteInformation(*buffer, title_, author_);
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
        if (!OpenTemporary(out, QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
            !out.flush()) {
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
        if (!OpenTemporary(*device, QIODevice::ReadWrite | QIODevice::Truncate)) throw failed();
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
        if (!title_.isEmpty() || !author_.isEmpty()) WriteInformation(*device, title_, author_);
        if (!device->flush()) throw failed();
        device->close();
        if (device->error() != QFileDevice::NoError) throw failed();
      },
      // The PDF writer reports no failed write: the finished file must be whole before it counts.
      [&](const QString& temporaryPath) { RequireCompletePdf(temporaryPath, file.NativePath()); });
}

}  // namespace fw
