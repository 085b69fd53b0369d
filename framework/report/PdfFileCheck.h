#pragma once
// The check that a PDF file was written to its end, and the reading of a PDF's structure it rests
// on. Qt's PDF output does not report failed writes (a full disk), so a file it made is looked at
// before it replaces anything.
//
// Only what Qt writes is read: classic cross-reference tables ("xref" sections, each ended by a
// trailer, an update's trailer pointing back at the one before with /Prev), and objects read by
// their tokens (strings, names, numbers, references, arrays, dictionaries), never by searching for
// a keyword inside them.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace fw {

// Raises IOException unless the file at `path` is a whole PDF: it starts with "%PDF-", ends with
// "%%EOF" (trailing blanks and line ends aside) and its last "startxref" names an offset inside the
// file where a cross-reference section or stream begins; when that section is a table whose trailer
// names an information object, the object is found through the tables and is a whole dictionary.
// `target` names the file in the message.
void RequireCompletePdf(const QString& path, const QString& target);

namespace pdf {

// One entry of a dictionary: its key (the name without its "/") and its value as written. For a
// string value `isString` is set and `string` holds its bytes (escapes and hexadecimal decoded).
struct DictionaryEntry {
  QByteArray key;
  QByteArray value;
  bool isString = false;
  QByteArray string;
};
using Dictionary = std::vector<DictionaryEntry>;

// The entry of the key, or nullptr.
const DictionaryEntry* Find(const Dictionary& dictionary, const QByteArray& key);

// The dictionary written at `at` in `text` ("<< ... >>", blanks and comments before it skipped);
// empty when it is not a whole dictionary. `end` gets the index just after it.
std::optional<Dictionary> ReadDictionary(const QByteArray& text, qsizetype at = 0, qsizetype* end = nullptr);

// The dictionary of the object `number` written at the start of `text` ("<number> 0 obj << ... >>
// endobj"); empty when the text is not that object whole.
std::optional<Dictionary> ReadDictionaryObject(const QByteArray& text, qint64 number);

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal ("<FEFF...>").
QByteArray TextString(const QString& text);

// What the last trailer of a PDF says, and where its cross-reference section starts.
struct Trailer {
  Dictionary entries;
  qint64 startxref = 0;
  // The object the entry refers to ("/Info 12 0 R" gives 12), 0 when it has none.
  qint64 Reference(const QByteArray& key) const;
  qint64 Number(const QByteArray& key) const;  // a number entry ("/Size 40"), -1 when it has none
};

// Reads a PDF on a device open for reading (a file, or a buffer in memory) without reading more
// than it needs. Every read that fails raises IOException through `fail`.
class Structure {
 public:
  Structure(QIODevice& device, std::function<void()> fail);
  qint64 Size() const { return size_; }
  // The bytes at `at` (fewer at the end of the device; none outside it).
  QByteArray Read(qint64 at, qint64 length) const;
  // Where the last cross-reference section begins, as "startxref" at the end says (then only
  // "%%EOF"); -1 when the PDF does not end so.
  qint64 LastXref() const;
  // The trailer of the cross-reference table at `xrefAt`; empty when no whole table and trailer
  // are there.
  std::optional<Trailer> TrailerAt(qint64 xrefAt) const;
  // The trailer of the last table.
  std::optional<Trailer> LastTrailer() const;
  // Where the object `number` begins, by the tables from the last one back; -1 when no table in
  // use holds it.
  qint64 ObjectOffset(const Trailer& last, qint64 number) const;
  // The dictionary of the object `number`, found through the tables; empty when it is not there
  // whole.
  std::optional<Dictionary> DictionaryObject(const Trailer& last, qint64 number) const;

 private:
  QIODevice& device_;
  std::function<void()> fail_;
  qint64 size_;
};

}  // namespace pdf
}  // namespace fw
