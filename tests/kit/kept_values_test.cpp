// Values a control cannot show exactly, through the entry form on each database: the entry is
// selected, Edit, something else (or the value itself) is changed, Done, and another session reads
// the row back. A value the user did not change is stored as it was; a changed one as the user saw it.
#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "bound_controls/ImageViewer.h"
#include "bound_controls/RadioGroup.h"
#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;
using editingtest::PictureFile;

// The n-th parameter of a statement in the database's own form.
QString Parameter(const ScratchDatabase& scratch, int n) {
  return scratch.kind == DbKind::PostgreSQL ? QStringLiteral("$%1").arg(n) : QStringLiteral("?");
}

QString Joined(const QStringList& messages) { return messages.join(QStringLiteral("\n")); }

// The start of a PDF file, 265 bytes: no picture reader decodes it.
QByteArray PdfBytes() {
  QByteArray bytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n");
  while (bytes.size() < 265) bytes += 'x';
  return bytes;
}

// What an entry holds when the form opens on it.
struct Entry {
  QString dateType = QStringLiteral("VARCHAR(40)");
  QString amountType = QStringLiteral("BIGINT");
  fw::Variant date = QStringLiteral("2025-01-02 03:04:05");
  fw::Variant amount = 5;
  fw::Variant picture;  // Nil: NULL
};

class KeptValuesTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {
 protected:
  // A Tracking table of the entry's column types on the scratch database, holding the entry; the
  // form opened on it, with an image viewer on the column Picture.
  Form& OpenOn(ScratchDatabase& scratch, const Entry& entry, VURov::ImageViewer** viewer = nullptr) {
    fw::Database& database = *scratch.db;
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime %2, Amount %3, MeasureType TEXT, "
                                       "Activity TEXT, Intensity TEXT, Comment TEXT, Picture %4)")
                            .arg(scratch.AutoKey(), entry.dateType, entry.amountType, scratch.BlobType()));
    database.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, "
                                       "Comment, Picture) VALUES (%1, %2, 'Laps', 'Swimming', 'Low', 'before', %3)")
                            .arg(Parameter(scratch, 1), Parameter(scratch, 2), Parameter(scratch, 3)),
                        std::vector<fw::Variant>{entry.date, entry.amount, entry.picture});
    Form& f = OpenForm(
        [&](Form& form) {
          auto* w = static_cast<kittest::TestWindow*>(form.comment->Window());
          auto* image = AddDataControl<VURov::ImageViewer>(*w, QStringLiteral("imgPicture"), QStringLiteral("Tracking"),
                                                           QStringLiteral("Picture"), 17);
          image->SetBounds(418, 250, 100, 60);
          if (viewer) *viewer = image;
        },
        scratch.db);
    EXPECT_EQ(f.list->RowCount(), 1);
    f.Select(0);
    return f;
  }

  // A fresh scratch database of the test's kind for the next case (its server may be down).
  ScratchDatabase& NextCase() {
    services->Clear();
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    return *scratch_;
  }

  // Edit, the change, a new comment, Done: the entry is saved without a message.
  void EditChangeDone(Form& f, const std::function<void(Form&)>& change) {
    f.Click(QStringLiteral("Edit"));
    ASSERT_TRUE(f.Inspect().EditingRow());
    if (change) change(f);
    f.comment->SetText(QStringLiteral("after"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
  }

  // The entry's column as another session reads it; the comment shows that the save ran.
  static fw::Variant ReadBack(const ScratchDatabase& scratch, const QString& column) {
    fw::DatabasePtr observer = scratch.OtherSession();
    EXPECT_EQ(observer->SelectSQL(QStringLiteral("SELECT Comment FROM Tracking"))->ColumnAt(0).StringValue(),
              QStringLiteral("after"));
    return observer->SelectSQL(QStringLiteral("SELECT %1 FROM Tracking").arg(column))->ColumnAt(0).Value();
  }

 private:
  std::unique_ptr<ScratchDatabase> scratch_;
};

INSTANTIATE_TEST_SUITE_P(Databases, KeptValuesTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// Bytes the viewer cannot show are kept; a picture the user removed clears the column.
TEST_P(KeptValuesTest, PictureBytesSurviveASaveOfAnotherColumn) {
  struct Case {
    const char* name;
    QByteArray stored;
    std::function<void(VURov::ImageViewer&)> change;
    const char* expected;  // "stored": the bytes as stored; "NULL"; "JPEG": a new picture
  };
  const Case cases[] = {
      {"PDF bytes", PdfBytes(), nullptr, "stored"},
      {"cut JPEG", PictureFile("JPEG", 64, 64).left(100), nullptr, "stored"},
      {"PNG", PictureFile(), nullptr, "stored"},
      {"PNG removed", PictureFile(), [](VURov::ImageViewer& v) { v.CurrentImage = nullptr; }, "NULL"},
      {"PDF bytes replaced by a picture", PdfBytes(),
       [](VURov::ImageViewer& v) {
         v.CurrentImage = fw::Picture::Create(4, 4);
         v.SetImage(v.CurrentImage);
       },
       "JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    Entry entry;
    entry.picture = c.stored;
    VURov::ImageViewer* viewer = nullptr;
    Form& f = OpenOn(scratch, entry, &viewer);
    EditChangeDone(f, [&](Form&) {
      if (c.change) c.change(*viewer);
    });
    const fw::Variant stored = ReadBack(scratch, QStringLiteral("Picture"));
    if (QByteArray(c.expected) == "NULL")
      EXPECT_TRUE(stored.IsNil());
    else if (QByteArray(c.expected) == "JPEG")
      EXPECT_TRUE(stored.BytesValue().startsWith("\xFF\xD8"));
    else
      EXPECT_EQ(stored.BytesValue().toHex(), c.stored.toHex());
  }
}

// Fractions of a second are kept while the date is not changed; a changed date is stored to the
// second.
TEST_P(KeptValuesTest, FractionsOfASecondSurviveASaveOfAnotherColumn) {
  struct Case {
    const char* name;
    const char* types[3];  // SQLite, PostgreSQL, MariaDB
    const char* stored;
    std::function<void(Form&)> change;
    const char* expected;
  };
  const auto later = [](Form& f) { f.date->SetSelectedDate(fw::DateTime(2025, 1, 2, 3, 4, 6)); };
  const Case cases[] = {
      {"microseconds",
       {"TEXT", "timestamp(6)", "DATETIME(6)"},
       "2025-01-02 03:04:05.123456",
       nullptr,
       "2025-01-02 03:04:05.123456"},
      {"half a second",
       {"TEXT", "timestamp(3)", "TIMESTAMP(6) NULL"},
       "2025-01-02 03:04:05.5",
       nullptr,
       "2025-01-02 03:04:05.5"},
      {"changed", {"TEXT", "timestamp(6)", "DATETIME(6)"}, "2025-01-02 03:04:05.123456", later, "2025-01-02 03:04:06"},
      {"changed and changed back",
       {"TEXT", "timestamp(6)", "TIMESTAMP(6) NULL"},
       "2025-01-02 03:04:05.123456",
       [&](Form& f) {
         later(f);
         f.date->SetSelectedDate(fw::DateTime(2025, 1, 2, 3, 4, 5));
       },
       "2025-01-02 03:04:05.123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    Entry entry;
    entry.dateType = QString::fromUtf8(c.types[static_cast<int>(GetParam())]);
    entry.date = QString::fromUtf8(c.stored);
    Form& f = OpenOn(scratch, entry);
    EXPECT_EQ(f.date->SelectedDate(), fw::DateTime(2025, 1, 2, 3, 4, 5));
    EditChangeDone(f, c.change);
    const auto stored = fw::DateTime::FromSQL(ReadBack(scratch, QStringLiteral("DateTime")).StringValue());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->SQLDateTime(), QString::fromUtf8(c.expected));
  }
}

// NaN and the infinities are shown as they are and kept unless the user changes them. MariaDB's
// DOUBLE cannot hold them; SQLite's REAL holds the infinities but turns NaN into NULL.
TEST_P(KeptValuesTest, NotANumberAndInfinitiesAreShownAndKept) {
  if (GetParam() == DbKind::MySQL) GTEST_SKIP() << "MariaDB cannot store NaN or infinities";
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    bool sqlite;  // SQLite can hold the value
    double stored;
    const char* shown;
    const char* typed;  // nullptr: the amount is not changed
    double expected;
  };
  const Case cases[] = {
      {"NaN", false, nan, "NaN", nullptr, nan},
      {"Infinity", true, inf, "Infinity", nullptr, inf},
      {"-Infinity", true, -inf, "-Infinity", nullptr, -inf},
      {"Infinity changed", true, inf, "Infinity", "5", 5},
  };
  for (const Case& c : cases) {
    if (GetParam() == DbKind::SQLite && !c.sqlite) continue;
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    Entry entry;
    entry.amountType = scratch.DoubleType();
    entry.amount = c.stored;
    Form& f = OpenOn(scratch, entry);
    EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(f.amount->DisplayedText(), QString::fromUtf8(c.shown));
    EditChangeDone(f, [&](Form& form) {
      if (c.typed) form.amount->SetText(QString::fromUtf8(c.typed));
    });
    const double stored = ReadBack(scratch, QStringLiteral("Amount")).DoubleValue();
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(stored)) << stored;
    else
      EXPECT_EQ(stored, c.expected);
  }
}

// Whole numbers are held, compared and written as exact 64-bit integers; the form and the list show
// their exact digits.
TEST_P(KeptValuesTest, WholeNumbersAreExactToSixtyFourBits) {
  struct Case {
    const char* name;
    qint64 stored;
    const char* typed;  // nullptr: the amount is not changed
    const char* expected;
  };
  const Case cases[] = {
      {"largest untouched", std::numeric_limits<qint64>::max(), nullptr, "9223372036854775807"},
      {"smallest untouched", std::numeric_limits<qint64>::min(), nullptr, "-9223372036854775808"},
      {"seventeen digits pasted", 5, "12345678901234567", "12345678901234567"},
      {"largest pasted", 5, "9223372036854775807", "9223372036854775807"},
      {"fifteen digits typed", 5, "999999999999999", "999999999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    Entry entry;
    entry.amount = c.stored;
    Form& f = OpenOn(scratch, entry);
    EditChangeDone(f, [&](Form& form) {
      if (c.typed) form.amount->SetText(QString::fromUtf8(c.typed));
    });
    EXPECT_EQ(ReadBack(scratch, QStringLiteral("Amount")).StringValue(), QString::fromUtf8(c.expected));
    EXPECT_EQ(f.amount->DisplayedText(), QString::fromUtf8(c.expected));
    EXPECT_EQ(f.list->CellTextAt(0, 1), QString::fromUtf8(c.expected));
  }
}

// What a control counts as unchanged follows the row as stored: every save renews it (to what the
// control wrote, or kept), as every load, Undo and New do. A value changed in one edit and changed back
// in a later one is saved, and counts as a change until then (Undo is offered).
TEST_P(KeptValuesTest, AValueChangedBackInALaterEditIsSaved) {
  const fw::DateTime loaded(2025, 1, 2, 8, 0, 0);
  const fw::DateTime later(2025, 1, 3, 8, 0, 0);
  // Edit, the amount and the date when given, a new comment, Done.
  const auto edit = [](Form& f, const char* amount, const fw::DateTime& date) {
    f.Click(QStringLiteral("Edit"));
    ASSERT_TRUE(f.Inspect().EditingRow());
    if (amount) f.amount->SetText(QString::fromUtf8(amount));
    if (date.IsValid()) f.date->SetSelectedDate(date);
    f.comment->SetText(QStringLiteral("after"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_FALSE(f.Inspect().EditingRow());
  };
  const auto setPicture = [](VURov::ImageViewer& v, fw::PicturePtr picture) {
    v.CurrentImage = picture;
    v.SetImage(picture);
  };
  struct Case {
    const char* name;
    bool pdf;  // the entry holds bytes no reader decodes, else NULL
    std::function<void(Form&, VURov::ImageViewer&)> steps;
    const char* amount;  // what the entry holds afterwards, and the form shows
    fw::DateTime date;
    bool bytesKept;  // the entry still holds the bytes, else NULL
  };
  const Case cases[] = {
      {"changed, then changed back in a later edit", false,
       [&](Form& f, VURov::ImageViewer&) {
         edit(f, "6", later);
         edit(f, "5", loaded);
         EXPECT_EQ(f.list->CellTextAt(0, 1), QStringLiteral("5"));
       },
       "5", loaded, false},
      {"changed, then changed back and undone", false,
       [&](Form& f, VURov::ImageViewer&) {
         edit(f, "6", later);
         f.Click(QStringLiteral("Edit"));
         f.amount->SetText(QStringLiteral("5"));
         EXPECT_TRUE(f.Enabled(QStringLiteral("Undo"))) << "the amount changed back counts as no change";
         f.amount->SetText(QStringLiteral("6"));
         EXPECT_FALSE(f.Enabled(QStringLiteral("Undo")));
         f.date->SetSelectedDate(loaded);
         EXPECT_TRUE(f.Enabled(QStringLiteral("Undo"))) << "the date changed back counts as no change";
         f.amount->SetText(QStringLiteral("5"));
         f.Click(QStringLiteral("Undo"));
         EXPECT_FALSE(f.Inspect().EditingRow());
       },
       "6", later, false},
      {"a new entry saved, changed, then changed back", false,
       [&](Form& f, VURov::ImageViewer&) {
         f.Click(QStringLiteral("New"));
         f.amount->SetText(QStringLiteral("5"));
         f.date->SetSelectedDate(loaded);
         f.measure->SetText(QStringLiteral("Laps"));
         f.activity->SetText(QStringLiteral("Yoga"));
         f.Click(QStringLiteral("Edit"));
         ASSERT_FALSE(f.Inspect().EditingRow());
         ASSERT_NE(f.Inspect().PrimaryKeyValue(), fw::Variant(1));
         edit(f, "6", later);
         edit(f, "5", loaded);
       },
       "5", loaded, false},
      {"bytes no reader decodes, over two saves", true,
       [&](Form& f, VURov::ImageViewer&) {
         edit(f, nullptr, fw::DateTime());
         edit(f, nullptr, fw::DateTime());
       },
       "5", loaded, true},
      {"bytes replaced by a picture, removed in a later edit", true,
       [&](Form& f, VURov::ImageViewer& v) {
         f.Click(QStringLiteral("Edit"));
         setPicture(v, fw::Picture::Create(4, 4));
         f.Click(QStringLiteral("Edit"));
         edit(f, nullptr, fw::DateTime());
         f.Click(QStringLiteral("Edit"));
         setPicture(v, nullptr);
         f.Click(QStringLiteral("Edit"));
       },
       "5", loaded, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    Entry entry;
    entry.dateType = QString::fromUtf8(std::array{"TEXT", "timestamp", "DATETIME"}[static_cast<int>(GetParam())]);
    entry.date = loaded.SQLDateTime();
    if (c.pdf) entry.picture = PdfBytes();
    VURov::ImageViewer* viewer = nullptr;
    Form& f = OpenOn(scratch, entry, &viewer);
    c.steps(f, *viewer);
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
    EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.amount));
    EXPECT_EQ(f.date->SelectedDate().SQLDateTime(), c.date.SQLDateTime());

    // The entry the form shows, as another session reads it.
    fw::RowSetPtr stored = scratch.OtherSession()->SelectSQL(
        QStringLiteral("SELECT Comment, Amount, DateTime, Picture FROM Tracking WHERE ID = %1")
            .arg(Parameter(scratch, 1)),
        std::vector<fw::Variant>{f.Inspect().PrimaryKeyValue()});
    ASSERT_EQ(stored->RowCount(), 1);
    EXPECT_EQ(stored->ColumnAt(0).StringValue(), QStringLiteral("after"));
    EXPECT_EQ(stored->ColumnAt(1).StringValue(), QString::fromUtf8(c.amount));
    const auto date = fw::DateTime::FromSQL(stored->ColumnAt(2).StringValue());
    ASSERT_TRUE(date.has_value()) << stored->ColumnAt(2).StringValue().toStdString();
    EXPECT_EQ(date->SQLDateTime(), c.date.SQLDateTime());
    const fw::Variant picture = stored->ColumnAt(3).Value();
    if (c.bytesKept)
      EXPECT_EQ(picture.BytesValue().toHex(), PdfBytes().toHex());
    else
      EXPECT_TRUE(picture.IsNil());
  }
}

// A choice control shows a stored value it has no row or button for as no choice, and one that differs
// in letter case only as that row; until the user chooses, it writes nothing and counts as unchanged
// (a mandatory one holding such a value has one), over every save, Undo and New. A choice the user
// makes is written as it shows, also one back on the row it showed, and also no choice.
TEST_P(KeptValuesTest, AChoiceControlKeepsAStoredValueItCannotShow) {
  // The pop-up menu on Choice and the radio group on Pick offer Run, Swim and Walk; the radio group on
  // Level offers Low, Moderate and High (stored as 0, 1 and 2).
  struct Choices {
    VURov::PopupMenu* popup = nullptr;
    VURov::RadioGroup* pick = nullptr;
    VURov::RadioGroup* level = nullptr;
  };
  enum Control { Popup, Pick, Level };
  const char* const columns[] = {"Choice", "Pick", "Level"};
  // The control's choice: a row or button index, -1 for none.
  const auto choose = [](Choices& c, Control control, int index) {
    if (control == Popup)
      c.popup->SetSelectedRowIndex(index);
    else
      (control == Pick ? c.pick : c.level)->SetSelectedIndex(index);
  };
  const auto shownIndex = [](const Choices& c, Control control) {
    return control == Popup ? c.popup->SelectedRowIndex() : (control == Pick ? c.pick : c.level)->SelectedIndex();
  };
  // Edit; the comment changed and changed back counts as no change; the choices; a new comment; Done.
  const auto edit = [&](Form& f, Choices& c, Control control, std::initializer_list<int> choices) {
    f.Click(QStringLiteral("Edit"));
    ASSERT_TRUE(f.Inspect().EditingRow());
    const QString comment = f.comment->Text();
    f.comment->SetText(QStringLiteral("probe"));
    f.comment->SetText(comment);
    EXPECT_FALSE(f.Enabled(QStringLiteral("Undo"))) << "nothing changed counts as a change";
    for (int index : choices) choose(c, control, index);
    f.comment->SetText(QStringLiteral("after"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    services->Clear();
  };
  struct Case {
    const char* name;
    Control control;
    fw::Variant stored;
    bool mandatory;
    std::function<void(Form&, Choices&)> steps;
    int shown;             // the index the control shows afterwards
    fw::Variant expected;  // what the entry's column holds afterwards (Nil: NULL)
    bool filled = false;   // the radio group on Pick has one button and is filled from the column
  };
  const Case cases[] = {
      {"pop-up, a text no row carries, over two saves", Popup, "Jog", false,
       [&](Form& f, Choices& c) {
         EXPECT_EQ(c.popup->SelectedRowIndex(), -1);
         edit(f, c, Popup, {});
         edit(f, c, Popup, {});
       },
       -1, "Jog"},
      {"pop-up, mandatory, a text no row carries", Popup, "Jog", true,
       [&](Form& f, Choices& c) { edit(f, c, Popup, {}); }, -1, "Jog"},
      {"pop-up, a text that differs in case", Popup, "swim", false,
       [&](Form& f, Choices& c) {
         EXPECT_EQ(c.popup->SelectedRowIndex(), 1);
         edit(f, c, Popup, {});
       },
       1, "swim"},
      {"pop-up, chosen, then left alone", Popup, "Jog", true,
       [&](Form& f, Choices& c) {
         edit(f, c, Popup, {2});
         edit(f, c, Popup, {});
       },
       2, "Walk"},
      {"pop-up, another row and back", Popup, "swim", false,
       [&](Form& f, Choices& c) {
         edit(f, c, Popup, {0, 1});
       },
       1, "Swim"},
      {"pop-up, no choice", Popup, "Swim", false, [&](Form& f, Choices& c) { edit(f, c, Popup, {-1}); }, -1, ""},
      {"pop-up, chosen and undone", Popup, "Jog", true,
       [&](Form& f, Choices& c) {
         f.Click(QStringLiteral("Edit"));
         c.popup->SetSelectedRowIndex(2);
         EXPECT_TRUE(f.Enabled(QStringLiteral("Undo")));
         f.Click(QStringLiteral("Undo"));
         EXPECT_EQ(c.popup->SelectedRowIndex(), -1);
         edit(f, c, Popup, {});
       },
       -1, "Jog"},
      {"pop-up, a new entry with no choice", Popup, "Jog", false,
       [&](Form& f, Choices& c) {
         f.Click(QStringLiteral("New"));
         f.amount->SetText(QStringLiteral("7"));
         f.measure->SetText(QStringLiteral("Laps"));
         f.activity->SetText(QStringLiteral("Yoga"));
         f.Click(QStringLiteral("Edit"));
         ASSERT_FALSE(f.Inspect().EditingRow());
         ASSERT_NE(f.Inspect().PrimaryKeyValue(), fw::Variant(1));
         edit(f, c, Popup, {});
       },
       -1, ""},
      {"radio on text, a caption no button carries", Pick, "Jog", true,
       [&](Form& f, Choices& c) {
         EXPECT_EQ(c.pick->SelectedIndex(), -1);
         edit(f, c, Pick, {});
         edit(f, c, Pick, {});
       },
       -1, "Jog"},
      {"radio on text, a caption that differs in case", Pick, "swim", false,
       [&](Form& f, Choices& c) { edit(f, c, Pick, {}); }, 1, "swim"},
      {"radio on text, another button and back", Pick, "swim", false,
       [&](Form& f, Choices& c) {
         edit(f, c, Pick, {0, 1});
       },
       1, "Swim"},
      {"radio on text, no choice, then left alone", Pick, "Swim", false,
       [&](Form& f, Choices& c) {
         edit(f, c, Pick, {-1});
         edit(f, c, Pick, {});
       },
       -1, "Swim"},
      {"radio on text, filled from a column of one value", Pick, "Run", true,
       [&](Form& f, Choices& c) {
         EXPECT_EQ(c.pick->Count(), 1);
         edit(f, c, Pick, {});
         edit(f, c, Pick, {});
       },
       0, "Run", true},
      {"radio on integer, an index past the buttons", Level, 3, false,
       [&](Form& f, Choices& c) {
         EXPECT_EQ(c.level->SelectedIndex(), -1);
         edit(f, c, Level, {});
         edit(f, c, Level, {});
       },
       -1, 3},
      {"radio on integer, mandatory, a negative index", Level, -3, true,
       [&](Form& f, Choices& c) { edit(f, c, Level, {}); }, -1, -3},
      {"radio on integer, chosen, then left alone", Level, 7, true,
       [&](Form& f, Choices& c) {
         edit(f, c, Level, {1});
         edit(f, c, Level, {});
       },
       1, 1},
      {"radio on integer, no choice", Level, 1, false, [&](Form& f, Choices& c) { edit(f, c, Level, {-1}); }, -1, -1},
      {"radio on integer, a new entry with no choice", Level, 7, false,
       [&](Form& f, Choices& c) {
         f.Click(QStringLiteral("New"));
         f.amount->SetText(QStringLiteral("7"));
         f.measure->SetText(QStringLiteral("Laps"));
         f.activity->SetText(QStringLiteral("Yoga"));
         f.Click(QStringLiteral("Edit"));
         ASSERT_FALSE(f.Inspect().EditingRow());
         edit(f, c, Level, {});
       },
       -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    fw::Database& database = *scratch.db;
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime TEXT, Amount BIGINT, MeasureType TEXT, "
                                       "Activity TEXT, Intensity TEXT, Comment TEXT, Choice TEXT, Pick TEXT, "
                                       "Level INTEGER)")
                            .arg(scratch.AutoKey()));
    // The other two choices hold values their controls show.
    fw::Variant values[] = {QStringLiteral("Swim"), QStringLiteral("Swim"), 1};
    values[k.control] = k.stored;
    database.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, "
                                       "Comment, Choice, Pick, Level) VALUES ('2025-01-02 03:04:05', 5, 'Laps', "
                                       "'Swimming', 'Low', 'before', %1, %2, %3)")
                            .arg(Parameter(scratch, 1), Parameter(scratch, 2), Parameter(scratch, 3)),
                        std::vector<fw::Variant>(std::begin(values), std::end(values)));
    Choices c;
    Form& f = OpenForm(
        [&](Form& form) {
          auto* w = static_cast<kittest::TestWindow*>(form.comment->Window());
          const QString table = QStringLiteral("Tracking");
          c.popup =
              AddDataControl<VURov::PopupMenu>(*w, QStringLiteral("popChoice"), table, QStringLiteral("Choice"), 17);
          c.popup->AddRows({QStringLiteral("Run"), QStringLiteral("Swim"), QStringLiteral("Walk")});
          c.pick = AddDataControl<VURov::RadioGroup>(*w, QStringLiteral("rgPick"), table, QStringLiteral("Pick"), 18);
          if (k.filled) {
            c.pick->AutoPopulate = true;
            c.pick->AddRow(QStringLiteral("Any"));
          } else {
            c.pick->SetInitialValue(QStringLiteral("Run\nSwim\nWalk"));
          }
          c.level =
              AddDataControl<VURov::RadioGroup>(*w, QStringLiteral("rgLevel"), table, QStringLiteral("Level"), 19);
          c.level->SetInitialValue(QStringLiteral("Low\nModerate\nHigh"));
          int top = 250;
          for (fw::DesktopUIControl* control : std::initializer_list<fw::DesktopUIControl*>{c.popup, c.pick, c.level}) {
            control->SetBounds(418, top, 300, 80);
            top += 90;
          }
        },
        scratch.db);
    if (k.control == Popup)
      c.popup->Mandatory = k.mandatory;
    else
      (k.control == Pick ? c.pick : c.level)->Mandatory = k.mandatory;
    ASSERT_EQ(f.list->RowCount(), 1);
    f.Select(0);
    k.steps(f, c);
    EXPECT_EQ(f.EditCaption(), QStringLiteral("Edit"));
    EXPECT_EQ(shownIndex(c, k.control), k.shown);

    // The entry the form shows, as another session reads it.
    fw::RowSetPtr stored =
        scratch.OtherSession()->SelectSQL(QStringLiteral("SELECT Comment, %1 FROM Tracking WHERE ID = %2")
                                              .arg(QLatin1String(columns[k.control]), Parameter(scratch, 1)),
                                          std::vector<fw::Variant>{f.Inspect().PrimaryKeyValue()});
    ASSERT_EQ(stored->RowCount(), 1);
    EXPECT_EQ(stored->ColumnAt(0).StringValue(), QStringLiteral("after"));
    const fw::Variant value = stored->ColumnAt(1).Value();
    EXPECT_EQ(value.IsNil(), k.expected.IsNil());
    EXPECT_EQ(value.StringValue(), k.expected.StringValue());
  }
}

// The process's local time zone for the test's lifetime.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      qputenv("TZ", previous_);
    else
      qunsetenv("TZ");
    tzset();
  }

 private:
  QByteArray previous_;
  bool had_;
};

// A PostgreSQL timestamptz is read as its instant and shown in local time (Berlin, UTC+1 in January),
// whatever zone the session prints it in; a changed date is written as an instant with the local
// offset, so the stored instant is the one the user saw.
class TimeZoneTest : public editingtest::EditingTest {};

TEST_F(TimeZoneTest, TimestampsWithATimeZoneAreInstants) {
  ScopedTimeZone berlin("Europe/Berlin");
  struct Case {
    const char* sessionZone;  // how the server prints the value: +00, +05:30, -08
    fw::DateTime typed;       // invalid: the date is not changed
    const char* instant;      // the stored instant afterwards
  };
  const fw::DateTime untouched;
  const fw::DateTime ten(2025, 1, 2, 10, 0, 0);
  const Case cases[] = {
      {"UTC", untouched, "2025-01-02 01:04:05.5+00"},
      {"Asia/Kolkata", untouched, "2025-01-02 01:04:05.5+00"},
      {"America/Los_Angeles", untouched, "2025-01-02 01:04:05.5+00"},
      {"America/Los_Angeles", ten, "2025-01-02 09:00:00+00"},
      {"Asia/Kolkata", ten, "2025-01-02 09:00:00+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sessionZone) + (c.typed.IsValid() ? " changed" : " untouched"));
    services->Clear();
    ScratchDatabase scratch(DbKind::PostgreSQL);
    SKIP_UNLESS_AVAILABLE(scratch);
    fw::Database& database = *scratch.db;
    database.ExecuteSQL(QStringLiteral("SET TIME ZONE '%1'").arg(QLatin1String(c.sessionZone)));
    database.ExecuteSQL(
        QStringLiteral("CREATE TABLE Tracking (ID SERIAL PRIMARY KEY, DateTime timestamptz, Amount "
                       "INTEGER, MeasureType TEXT, Activity TEXT, Intensity TEXT, Comment TEXT)"));
    database.ExecuteSQL(
        QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, "
                       "Comment) VALUES ('2025-01-02 01:04:05.5+00', 5, 'Laps', 'Swimming', 'Low', "
                       "'before')"));
    Form& f = OpenForm({}, scratch.db);
    f.Select(0);
    EXPECT_EQ(f.date->SelectedDate(), fw::DateTime(2025, 1, 2, 2, 4, 5));
    f.Click(QStringLiteral("Edit"));
    if (c.typed.IsValid()) f.date->SetSelectedDate(c.typed);
    f.comment->SetText(QStringLiteral("after"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    fw::RowSetPtr stored = scratch.OtherSession()->SelectSQL(
        QStringLiteral("SELECT Comment, DateTime = $1::timestamptz FROM Tracking"), QString::fromUtf8(c.instant));
    EXPECT_EQ(stored->ColumnAt(0).StringValue(), QStringLiteral("after"));
    EXPECT_EQ(stored->ColumnAt(1).Int64Value(), 1) << "the stored instant is not " << c.instant;
  }
}

// The schema tells which columns hold instants: a date typed on a PostgreSQL timestamptz, on a new row
// or over a NULL, is written with the local offset (the session prints and reads in UTC), and a time
// the clock skips as the reading before the gap (02:30 is 03:30 summer time). Other date-time columns
// take the wall-clock text as typed.
TEST_F(TimeZoneTest, DatesTypedOnColumnsOfInstantsAreWrittenWithTheLocalOffset) {
  struct Case {
    const char* zone;
    DbKind kind;
    const char* type;
    bool newRow;  // else typed over a NULL
    bool dateOnly;
    fw::DateTime typed;
    const char* stored;  // an instant for timestamptz, else the text as stored
  };
  const fw::DateTime june(2025, 6, 1, 12, 0, 0);
  const fw::DateTime january(2025, 1, 2, 10, 0, 0);
  const char* berlin = "Europe/Berlin";
  const char* newYork = "America/New_York";
  const DbKind pg = DbKind::PostgreSQL;
  const Case cases[] = {
      {berlin, pg, "timestamptz", true, false, june, "2025-06-01 10:00:00+00"},
      {newYork, pg, "timestamptz", true, false, june, "2025-06-01 16:00:00+00"},
      {berlin, pg, "timestamptz", false, false, january, "2025-01-02 09:00:00+00"},
      {newYork, pg, "timestamptz", false, false, january, "2025-01-02 15:00:00+00"},
      {berlin, pg, "timestamptz", true, false, fw::DateTime(2025, 3, 30, 2, 30, 0), "2025-03-30 01:30:00+00"},
      {newYork, pg, "timestamptz", false, false, fw::DateTime(2025, 3, 9, 2, 30, 0), "2025-03-09 07:30:00+00"},
      {newYork, pg, "timestamptz", true, true, june, "2025-06-01 04:00:00+00"},
      {berlin, pg, "timestamp", true, false, june, "2025-06-01 12:00:00"},
      {newYork, pg, "timestamp", false, false, january, "2025-01-02 10:00:00"},
      {newYork, DbKind::MySQL, "DATETIME", true, false, june, "2025-06-01 12:00:00"},
      {berlin, DbKind::SQLite, "TEXT", false, false, january, "2025-01-02 10:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + ", " + DbKindName(c.kind) + " " + c.type + (c.newRow ? ", new row" : ", NULL") +
                 (c.dateOnly ? ", date only, " : ", ") + c.typed.SQLDateTime().toStdString());
    ScopedTimeZone zone(c.zone);
    services->Clear();
    ScratchDatabase scratch(c.kind);
    SKIP_UNLESS_AVAILABLE(scratch);
    fw::Database& database = *scratch.db;
    if (c.kind == pg) database.ExecuteSQL(QStringLiteral("SET TIME ZONE 'UTC'"));
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime %2, Amount INTEGER, MeasureType TEXT, "
                                       "Activity TEXT, Intensity TEXT, Comment TEXT)")
                            .arg(scratch.AutoKey(), QLatin1String(c.type)));
    database.ExecuteSQL(
        QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, Comment) VALUES "
                       "(NULL, 5, 'Laps', 'Swimming', 'Low', 'before')"));
    Form& f = OpenForm({}, scratch.db);
    f.date->SetDisplayMode(c.dateOnly ? fw::DesktopDateTimePicker::DateOnly : fw::DesktopDateTimePicker::DateAndTime);
    f.Select(0);
    f.Click(c.newRow ? QStringLiteral("New") : QStringLiteral("Edit"));
    if (c.newRow) {
      f.amount->SetText(QStringLiteral("7"));
      f.measure->SetText(QStringLiteral("Laps"));
      f.activity->SetText(QStringLiteral("Yoga"));
    }
    f.date->SetSelectedDate(c.typed);
    f.comment->SetText(QStringLiteral("after"));
    f.Click(QStringLiteral("Edit"));
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();

    const bool instant = QByteArray(c.type) == "timestamptz";
    const QString compared = instant ? QStringLiteral("DateTime = $2::timestamptz") : QStringLiteral("DateTime");
    auto expectStored = [&](const QString& comment, const QString& date) {
      fw::RowSetPtr stored = scratch.OtherSession()->SelectSQL(
          QStringLiteral("SELECT Comment, %1 FROM Tracking WHERE ID = %2").arg(compared, Parameter(scratch, 1)),
          instant ? std::vector<fw::Variant>{f.Inspect().PrimaryKeyValue(), date}
                  : std::vector<fw::Variant>{f.Inspect().PrimaryKeyValue()});
      ASSERT_EQ(stored->RowCount(), 1);
      EXPECT_EQ(stored->ColumnAt(0).StringValue(), comment);
      if (instant)
        EXPECT_EQ(stored->ColumnAt(1).Int64Value(), 1) << "the stored instant is not " << date.toStdString();
      else
        EXPECT_EQ(stored->ColumnAt(1).StringValue(), date);
    };
    expectStored(QStringLiteral("after"), QString::fromUtf8(c.stored));

    // Edited again after the save: another column alone leaves the stored date as it is; a date typed
    // again is written as the first one was (July 1st 12:00, local midnight for a date alone).
    f.Click(QStringLiteral("Edit"));
    f.comment->SetText(QStringLiteral("again"));
    f.Click(QStringLiteral("Edit"));
    expectStored(QStringLiteral("again"), QString::fromUtf8(c.stored));
    f.Click(QStringLiteral("Edit"));
    f.date->SetSelectedDate(fw::DateTime(2025, 7, 1, 12, 0, 0));
    f.Click(QStringLiteral("Edit"));
    EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
    const bool inBerlin = QByteArray(c.zone) == berlin;
    const QString july =
        !instant     ? QStringLiteral("2025-07-01 12:00:00")
        : c.dateOnly ? (inBerlin ? QStringLiteral("2025-06-30 22:00:00+00") : QStringLiteral("2025-07-01 04:00:00+00"))
        : inBerlin   ? QStringLiteral("2025-07-01 10:00:00+00")
                     : QStringLiteral("2025-07-01 16:00:00+00");
    expectStored(QStringLiteral("again"), july);
  }
}

}  // namespace
