#pragma once
// A PDF document of a given page size in points (1/72 inch). Title and Author go into the document
// information. Two ways to make one:
//  - SaveDrawing writes the pages straight into a temporary file beside the target while they are
//    drawn, so a document of any length takes little memory; the temporary file replaces the
//    target only when the document is complete;
//  - Graphics draws into memory; Bytes gives the finished document and Save writes it through a
//    temporary file beside the target.
// Either way an existing file is replaced only by a complete document, and a failed save leaves it
// as it was.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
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

  // Writes the document into the file while `draw` draws it: `draw` gets the document's graphics
  // on its first page and draws every page (NextPage between pages), which go to the disk as they
  // are finished. Raises IOException when the file cannot be written and passes on whatever `draw`
  // raises; either way an existing file is left as it was. The document is finished afterwards
  // (no Graphics, no Bytes).
  void SaveDrawing(const FolderItem& file, const std::function<void(fw::Graphics& graphics)>& draw);

 private:
  class Writer;
  void Finish();
  // Starts the writer on the device: no graphics when drawing cannot start.
  void Start(std::unique_ptr<QIODevice> device);

  double pageWidth_, pageHeight_;
  QString title_, author_;
  std::unique_ptr<Writer> writer_;
  QByteArray bytes_;
  bool finished_ = false;
  int pageCount_ = 0;
};

}  // namespace fw
