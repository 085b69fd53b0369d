#pragma once
// A PDF document of a given page size in points (1/72 inch), drawn through its Graphics and written
// to a file with Save. Title and Author go into the document information.
//
// The document is built in memory; Save writes it through a temporary file beside the target, so an
// existing file is replaced only by a complete document and a failed save leaves it as it was.

#include <QByteArray>
#include <QString>
#include <memory>

#include "framework/core/FolderItem.h"

namespace fw {

class Graphics;

class PDFDocument {
 public:
  PDFDocument(double pageWidth = 612, double pageHeight = 792);
  ~PDFDocument();
  PDFDocument(const PDFDocument&) = delete;
  PDFDocument& operator=(const PDFDocument&) = delete;

  double PageWidth() const { return pageWidth_; }    // points
  double PageHeight() const { return pageHeight_; }  // points

  QString Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  QString Author() const { return author_; }
  void SetAuthor(const QString& author) { author_ = author; }

  // The drawing surface of the document, on its first page; nullptr when none can be made. Its
  // units are points of the page, font sizes are points; NextPage starts a new page.
  fw::Graphics* Graphics();
  int PageCount() const { return pageCount_; }

  // The finished document's bytes; drawing ends with the first call.
  QByteArray Bytes();
  // Writes the document to the file (replacing it); raises IOException when it cannot be written,
  // leaving an existing file as it was.
  void Save(const FolderItem& file);

 private:
  class Writer;
  void Finish();

  double pageWidth_, pageHeight_;
  QString title_, author_;
  std::unique_ptr<Writer> writer_;
  QByteArray bytes_;
  bool finished_ = false;
  int pageCount_ = 0;
};

}  // namespace fw
