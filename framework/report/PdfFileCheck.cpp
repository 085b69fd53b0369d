/*
 * Checks that a PDF written to a file is whole by reading only its structure: the startxref offset
 * at its tail, the cross-reference table there, its trailer and, through the tables, the
 * information dictionary the trailer names. Tokens reads PDF syntax from a byte array and never
 * reads past its end. Structure reads pieces of a device on demand and hands each piece to Tokens,
 * so a large file is never loaded whole. WalkTable steps through a table's subsections for both
 * TrailerAt and ObjectOffset, and ObjectOffset follows /Prev back through earlier tables.
 * RequireCompletePdf chains these steps and turns each failure into an IOException naming the
 * target.
 */
#include "framework/report/PdfFileCheck.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "framework/core/Exceptions.h"

namespace fw {

namespace pdf {

namespace {

// NUL counts as white space in PDF syntax, alongside tab, LF, form feed, CR and space.
bool IsWhite(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
// These characters end a name, number or keyword without white space, so "/Info 12 0 R>>" splits
// before the ">>".
bool IsDelimiter(char c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%': return true;
    default: return false;
  }
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for anything that is not a hexadecimal digit, and HexString then fails the string.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Objects deeper than this are taken for a broken file rather than followed.
constexpr int kDeepest = 32;

// Reads the tokens of a PDF text from a position on; every function returns false (the text is
// not what it should be) without reading past its end.
class Tokens {
 public:
  // Holds a reference to the text, so the text must outlive the Tokens and stay unchanged while
  // they read it.
  Tokens(const QByteArray& text, qsizetype at) : t_(text), i_(at) {}
  qsizetype Position() const { return i_; }
  bool AtEnd() const { return i_ >= t_.size(); }

  // Stops at the first character that is neither white space nor inside a comment; a comment runs
  // up to CR or LF, which the next round skips.
  void SkipBlanks() {
    while (i_ < t_.size()) {
      if (IsWhite(t_[i_])) {
        ++i_;
      } else if (t_[i_] == '%') {  // a comment, to the end of its line
        while (i_ < t_.size() && t_[i_] != '\n' && t_[i_] != '\r') ++i_;
      } else {
        break;
      }
    }
  }

  // A keyword ("obj", "trailer") standing on its own.
  bool Keyword(const char* word) {
    SkipBlanks();
    const QByteArray w(word);
    // Slicing at the text's end gives an empty view, so a keyword sought there simply fails.
    if (!QByteArrayView(t_).sliced(i_).startsWith(w)) return false;
    const qsizetype after = i_ + w.size();
    // The keyword must end at white space, a delimiter or the text's end, so "obj" does not match
    // the start of "objx".
    if (after < t_.size() && !IsWhite(t_[after]) && !IsDelimiter(t_[after])) return false;
    i_ = after;
    return true;
  }

  // A whole number without a sign.
  bool Integer(qint64& value) {
    SkipBlanks();
    const qsizetype start = i_;
    while (i_ < t_.size() && IsDigit(t_[i_])) ++i_;
    // At most 18 digits, so the value always fits in qint64. "12.5" fails because '.' follows the
    // digits, and the position goes back so NumberOrReference can read it as a decimal.
    if (i_ == start || i_ - start > 18 || (i_ < t_.size() && !IsWhite(t_[i_]) && !IsDelimiter(t_[i_]))) {
      i_ = start;
      return false;
    }
    value = t_.mid(start, i_ - start).toLongLong();
    return true;
  }

  // Only top-level entries are collected; nested dictionaries are parsed with nullptr and survive
  // only as text in their entry's value.
  bool Dictionary(pdf::Dictionary* entries, int depth) {
    SkipBlanks();
    // Nesting deeper than kDeepest fails here instead of recursing further.
    if (!QByteArrayView(t_).sliced(i_).startsWith("<<") || depth > kDeepest) return false;
    i_ += 2;
    for (;;) {
      SkipBlanks();
      if (QByteArrayView(t_).sliced(i_).startsWith(">>")) {
        i_ += 2;
        return true;
      }
      if (AtEnd() || t_[i_] != '/') return false;
      DictionaryEntry entry;
      const qsizetype keyAt = i_ + 1;
      // The key is the name without its slash: "/Type" gives "Type".
      Name();
      entry.key = t_.mid(keyAt, i_ - keyAt);
      if (!Object(entry, depth + 1)) return false;
      if (entries) entries->push_back(std::move(entry));
    }
  }

  // One direct object: its text goes to `entry.value`, a string's bytes to `entry.string`.
  bool Object(DictionaryEntry& entry, int depth) {
    SkipBlanks();
    if (AtEnd() || depth > kDeepest) return false;
    const qsizetype start = i_;
    const char c = t_[i_];
    bool ok = false;
    // The first character chooses the kind of object; "<<" is tested before a lone "<", which
    // opens a hexadecimal string.
    if (c == '(') {
      ok = entry.isString = LiteralString(entry.string);
    } else if (c == '<' && i_ + 1 < t_.size() && t_[i_ + 1] == '<') {
      ok = Dictionary(nullptr, depth);
    } else if (c == '<') {
      ok = entry.isString = HexString(entry.string);
    } else if (c == '[') {
      ok = Array(depth);
    } else if (c == '/') {
      Name();
      ok = true;
    } else if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
      ok = NumberOrReference();
    } else {
      // Any other start must be one of these three keywords; an unknown word fails the whole
      // object.
      ok = Keyword("true") || Keyword("false") || Keyword("null");
    }
    if (!ok) return false;
    // The value keeps the object's raw text, so a reference reads "12 0 R" and a string keeps its
    // brackets.
    entry.value = t_.mid(start, i_ - start);
    return true;
  }

 private:
  void Name() {
    ++i_;  // the "/"
    while (i_ < t_.size() && !IsWhite(t_[i_]) && !IsDelimiter(t_[i_])) ++i_;
  }

  bool LiteralString(QByteArray& bytes) {
    ++i_;  // the "("
    // Unescaped parentheses nest: "(a(b)c)" is one string with the bytes "a(b)c", and it ends when
    // the count returns to zero.
    int open = 1;
    while (i_ < t_.size()) {
      const char c = t_[i_++];
      if (c == '\\') {
        if (i_ >= t_.size()) return false;
        const char e = t_[i_++];
        switch (e) {
          case 'n': bytes.append('\n'); break;
          case 'r': bytes.append('\r'); break;
          case 't': bytes.append('\t'); break;
          case 'b': bytes.append('\b'); break;
          case 'f': bytes.append('\f'); break;
          case '\r':  // a line continued: the line end is not part of the string
            if (i_ < t_.size() && t_[i_] == '\n') ++i_;
            break;
          case '\n': break;
          default:
            // One to three octal digits make one byte, keeping the low eight bits: \101 gives 65
            // and \400 gives 0.
            if (e >= '0' && e <= '7') {
              int value = e - '0';
              for (int n = 1; n < 3 && i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '7'; ++n)
                value = value * 8 + (t_[i_++] - '0');
              bytes.append(static_cast<char>(value & 0xFF));
            } else {
              bytes.append(e);  // "\(", "\)", "\\"; a backslash before any other character is dropped
            }
        }
      } else if (c == '(') {
        ++open;
        bytes.append(c);
      } else if (c == ')') {
        if (--open == 0) return true;
        bytes.append(c);
      } else if (c == '\r') {  // every line end in a string reads as LF
        if (i_ < t_.size() && t_[i_] == '\n') ++i_;
        bytes.append('\n');
      } else {
        bytes.append(c);
      }
    }
    // The text ended before the closing parenthesis.
    return false;
  }

  bool HexString(QByteArray& bytes) {
    ++i_;  // the "<"
    int high = -1;
    while (i_ < t_.size()) {
      const char c = t_[i_++];
      if (c == '>') {
        // An odd last digit is completed with 0, so "<4>" gives the byte 0x40.
        if (high >= 0) bytes.append(static_cast<char>(high << 4));
        return true;
      }
      if (IsWhite(c)) continue;
      const int value = HexValue(c);
      if (value < 0) return false;
      if (high < 0) {
        high = value;
      } else {
        bytes.append(static_cast<char>((high << 4) | value));
        high = -1;
      }
    }
    return false;
  }

  // Each element is checked and then discarded; only the array's text reaches the entry's value.
  bool Array(int depth) {
    ++i_;  // the "["
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return false;
      if (t_[i_] == ']') {
        ++i_;
        return true;
      }
      DictionaryEntry element;
      if (!Object(element, depth + 1)) return false;
    }
  }

  // A number, or a reference "12 0 R".
  bool NumberOrReference() {
    const qsizetype start = i_;
    qint64 number = 0, generation = 0;
    // "12 0 R" is taken whole as a reference; with "12 0 obj" or "12 /X" the position goes back to
    // just after 12, leaving the rest to the caller.
    if (Integer(number)) {
      const qsizetype afterNumber = i_;
      if (Integer(generation) && Keyword("R")) return true;
      i_ = afterNumber;
      return true;
    }
    // Reads a signed or decimal number: "-3.25" has three digits and one point. A second point
    // ends the scan, so "1.2.3" fails because '.' is no delimiter.
    i_ = start;
    if (t_[i_] == '+' || t_[i_] == '-') ++i_;
    int digits = 0;
    bool point = false;
    while (i_ < t_.size() && (IsDigit(t_[i_]) || (t_[i_] == '.' && !point))) {
      if (t_[i_] == '.')
        point = true;
      else
        ++digits;
      ++i_;
    }
    return digits > 0 && (i_ >= t_.size() || IsWhite(t_[i_]) || IsDelimiter(t_[i_]));
  }

  const QByteArray& t_;
  qsizetype i_;
};

// Gives -1 unless the text starts with an unsigned integer: "12 0 R" gives 12 and "-5" gives -1.
qint64 LeadingInteger(const QByteArray& text) {
  Tokens tokens(text, 0);
  qint64 value = -1;
  return tokens.Integer(value) ? value : -1;
}

}  // namespace

// The first match wins, so a key written twice yields its first entry.
const DictionaryEntry* Find(const Dictionary& dictionary, const QByteArray& key) {
  for (const DictionaryEntry& entry : dictionary) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

std::optional<Dictionary> ReadDictionary(const QByteArray& text, qsizetype at, qsizetype* end) {
  Tokens tokens(text, at);
  Dictionary entries;
  if (!tokens.Dictionary(&entries, 0)) return std::nullopt;
  if (end) *end = tokens.Position();
  return entries;
}

std::optional<Dictionary> ReadDictionaryObject(const QByteArray& text, qint64 number) {
  Tokens tokens(text, 0);
  qint64 n = 0, generation = 0;
  // The header must carry this very number, so text read at an offset taken from a table must be
  // the object that the table promised.
  if (!tokens.Integer(n) || n != number || !tokens.Integer(generation) || !tokens.Keyword("obj")) return std::nullopt;
  Dictionary entries;
  if (!tokens.Dictionary(&entries, 0) || !tokens.Keyword("endobj")) return std::nullopt;
  return entries;
}

QByteArray TextString(const QString& text) {
  // Each UTF-16 code unit becomes two bytes, high byte first, after the byte-order mark: "A" gives
  // "<FEFF0041>". Characters outside the basic plane arrive as their two surrogates.
  QByteArray bytes("\xFE\xFF", 2);
  for (QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() >> 8));
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return "<" + bytes.toHex().toUpper() + ">";
}

qint64 Trailer::Reference(const QByteArray& key) const {
  const DictionaryEntry* entry = Find(entries, key);
  // A reference without an unsigned leading number turns into 0, the same as a missing entry.
  return entry && entry->value.endsWith('R') ? std::max<qint64>(0, LeadingInteger(entry->value)) : 0;
}

qint64 Trailer::Number(const QByteArray& key) const {
  const DictionaryEntry* entry = Find(entries, key);
  // A reference is not a number, so "/Prev 12 0 R" gives -1.
  return entry && !entry->value.endsWith('R') ? LeadingInteger(entry->value) : -1;
}

// The size is taken once here, and every later Read is bounded by it.
Structure::Structure(QIODevice& device, std::function<void()> fail)
    : device_(device), fail_(std::move(fail)), size_(device.size()) {}

QByteArray Structure::Read(qint64 at, qint64 length) const {
  // Nothing is read past the end (a buffer open for writing would grow to where it seeks).
  if (at < 0 || at >= size_ || length <= 0) return {};
  // Failures go to fail_, which throws in RequireCompletePdf.
  if (!device_.seek(at)) fail_();
  // Never asks for more than remains: with a size of 100, Read(90, 64) asks for 10 bytes.
  QByteArray bytes(std::min(length, size_ - at), Qt::Uninitialized);
  const qint64 read = device_.read(bytes.data(), bytes.size());
  if (read < 0) fail_();
  bytes.truncate(read);
  return bytes;
}

namespace {

// The end of a PDF: "startxref", the offset and "%%EOF" fit in far less than this.
constexpr qint64 kTailBytes = 1024;
// A table's subsection line ("12 1") and a trailer's dictionary fit in these.
constexpr qint64 kLineBytes = 64, kTrailerBytes = 64 * 1024;
// An object is read in growing pieces up to this; a longer one is taken for a broken file.
constexpr qint64 kLongestObject = 16 * 1024 * 1024;
// Caps how many cross-reference sections ObjectOffset follows through /Prev.
constexpr int kMostSections = 256;

// One subsection of a cross-reference table: its first object, its count, where its entries begin.
struct Subsection {
  qint64 first = 0, count = 0, entriesAt = 0;
};

}  // namespace

// Walks a table's subsections from `xrefAt` ("xref" first); `each` sees every one and may stop the
// walk by returning false. Returns where "trailer" begins, or -1 when the table is not whole.
template <typename Each>
static qint64 WalkTable(const Structure& structure, qint64 xrefAt, Each each) {
  // Each step reads a fresh small piece of the device, so a table of any length is walked without
  // loading it.
  QByteArray line = structure.Read(xrefAt, kLineBytes);
  Tokens head(line, 0);
  if (!head.Keyword("xref")) return -1;
  qint64 at = xrefAt + head.Position();
  // A cap of a million subsection lines stops a malformed table from looping without end.
  for (int n = 0; n < 1'000'000; ++n) {
    line = structure.Read(at, kLineBytes);
    Tokens tokens(line, 0);
    tokens.SkipBlanks();
    const qint64 keywordAt = at + tokens.Position();
    // keywordAt is where "trailer" starts after blanks, so TrailerAt reads from exactly there.
    if (tokens.Keyword("trailer")) return keywordAt;
    Subsection s;
    if (!tokens.Integer(s.first) || !tokens.Integer(s.count)) return -1;
    // The entries begin after the line's end.
    qsizetype i = tokens.Position();
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '\r') ++i;
    if (i < line.size() && line[i] == '\n') ++i;
    // At least one space or line end must follow the count; "0 6\n" puts entriesAt just after the
    // LF.
    if (i == tokens.Position()) return -1;
    s.entriesAt = at + i;
    // Each entry takes 20 bytes, so a count whose entries would run past the file's end is
    // refused; 6 entries need 120 bytes after entriesAt.
    if (s.count > (structure.Size() - s.entriesAt) / 20) return -1;
    // When `each` stops the walk, it returns this subsection's start. That value is non-negative,
    // which callers read as a table that held together so far.
    if (!each(s)) return keywordAt;
    // The next subsection line follows the entries: first 0 with count 6 and entries at 500 puts
    // it at 620.
    at = s.entriesAt + s.count * 20;
  }
  return -1;
}

std::optional<Trailer> Structure::TrailerAt(qint64 xrefAt) const {
  // Walks the whole table only to find where its trailer begins.
  const qint64 trailerAt = WalkTable(*this, xrefAt, [](const Subsection&) { return true; });
  if (trailerAt < 0) return std::nullopt;
  const QByteArray text = Read(trailerAt, kTrailerBytes);
  // The dictionary is parsed just past the keyword "trailer", where the read starts; a trailer
  // longer than kTrailerBytes fails to parse.
  auto entries = ReadDictionary(text, static_cast<qsizetype>(qstrlen("trailer")));
  if (!entries) return std::nullopt;
  return Trailer{std::move(*entries), xrefAt};
}

qint64 Structure::LastXref() const {
  // trimmed drops trailing blanks and line ends, so the pattern can demand "%%EOF" at the very
  // end.
  const QByteArray tail = Read(std::max<qint64>(0, size_ - kTailBytes), kTailBytes).trimmed();
  const qsizetype startxref = tail.lastIndexOf("startxref");
  // After the last "startxref" only the offset and "%%EOF" may follow: "startxref\n1234\n%%EOF\n"
  // gives 1234, and anything after %%EOF gives -1.
  const auto offset = QRegularExpression(QStringLiteral("^startxref\\s+(\\d+)\\s+%%EOF$"))
                          .match(QString::fromLatin1(startxref < 0 ? QByteArray() : tail.mid(startxref)));
  bool ok = false;
  const qint64 xrefAt = offset.hasMatch() ? offset.captured(1).toLongLong(&ok) : -1;
  // 0 and offsets at or past the end are refused, since no section can start there.
  return ok && xrefAt > 0 && xrefAt < size_ ? xrefAt : -1;
}

std::optional<Trailer> Structure::LastTrailer() const {
  const qint64 xrefAt = LastXref();
  return xrefAt < 0 ? std::nullopt : TrailerAt(xrefAt);
}

qint64 Structure::ObjectOffset(const Trailer& last, qint64 number) const {
  // Tables are searched from the last one back, so an object's newest entry wins.
  std::optional<Trailer> trailer = last;
  std::set<qint64> seen;
  // seen stops a /Prev chain that loops back to a table already read, and its size caps the chain
  // at kMostSections.
  while (trailer && seen.size() < kMostSections && seen.insert(trailer->startxref).second) {
    // found is 0 when the number is not in this table, -1 when its entry is free or unreadable,
    // and otherwise the offset.
    qint64 found = 0;  // 0: not in this table
    const qint64 walked = WalkTable(*this, trailer->startxref, [&](const Subsection& s) {
      if (number < s.first || number >= s.first + s.count) return true;
      // Object 4 in a subsection starting at 0 has its entry 80 bytes after entriesAt.
      const QByteArray entry = Read(s.entriesAt + (number - s.first) * 20, 20);
      bool ok = false;
      const qint64 offset = entry.left(10).toLongLong(&ok);
      // An entry holds 10 offset digits, a space, 5 generation digits, a space and 'n' or 'f' at
      // index 17. "0000000017 00000 n\r\n" gives 17, and a free 'f' entry gives -1.
      found = ok && entry.size() == 20 && entry[17] == 'n' && offset > 0 && offset < size_ ? offset : -1;
      return false;
    });
    if (walked < 0) return -1;
    if (found != 0) return found;
    const qint64 previous = trailer->Number("Prev");
    // A missing /Prev, or a reference in its place, means no older table is left.
    if (previous <= 0) return -1;
    trailer = TrailerAt(previous);
  }
  return -1;
}

std::optional<Dictionary> Structure::DictionaryObject(const Trailer& last, qint64 number) const {
  const qint64 offset = ObjectOffset(last, number);
  if (offset < 0) return std::nullopt;
  // Reads 64 KiB, then 256 KiB, 1, 4 and 16 MiB. It stops once the object parses, once a read
  // reaches the file's end, or at kLongestObject.
  for (qint64 length = 64 * 1024;; length *= 4) {
    auto dictionary = ReadDictionaryObject(Read(offset, length), number);
    if (dictionary || offset + length >= size_ || length >= kLongestObject) return dictionary;
  }
}

}  // namespace pdf

namespace {

// A failed seek means the offset cannot begin a section; otherwise up to 32 bytes there are
// examined.
bool StartsCrossReference(QFile& file, qint64 offset) {
  if (!file.seek(offset)) return false;
  const QByteArray head = file.read(32);
  // A classic table ("xref") or a cross-reference stream, which is an object ("12 0 obj").
  return head.startsWith("xref") ||
         QRegularExpression(QStringLiteral("^\\d+\\s+\\d+\\s+obj")).match(QString::fromLatin1(head)).hasMatch();
}

}  // namespace

// Runs the cheapest checks first, and each failure throws IOException naming `target`. Reads
// through `structure` throw too, through its fail callback.
void RequireCompletePdf(const QString& path, const QString& target) {
  const auto incomplete = [&](const QString& why) {
    return IOException(QStringLiteral("Could not write \"%1\": %2").arg(target, why));
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw incomplete(file.errorString());
  if (!file.read(5).startsWith("%PDF-")) throw incomplete(QStringLiteral("the PDF was not written"));
  const pdf::Structure structure(file, [&] { throw incomplete(file.errorString()); });
  const qint64 xrefAt = structure.LastXref();
  if (xrefAt < 0 || !StartsCrossReference(file, xrefAt)) {
    throw incomplete(QStringLiteral("the PDF was not written to its end (is the disk full?)"));
  }

  // A table's trailer and the document information it names are whole.
  if (!structure.Read(xrefAt, 4).startsWith("xref")) return;  // a cross-reference stream
  const auto trailer = structure.TrailerAt(xrefAt);
  if (!trailer) throw incomplete(QStringLiteral("the PDF's cross-reference table is broken"));
  const qint64 info = trailer->Reference("Info");
  // An Info reference that is missing or 0 is not checked; one that cannot be found or parsed
  // fails the file.
  if (info > 0 && !structure.DictionaryObject(*trailer, info))
    throw incomplete(QStringLiteral("the PDF's document information is broken"));
}

}  // namespace fw
