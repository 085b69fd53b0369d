// Numbers typed, pasted and dropped into the entry form's amount field, on each database: the entry
// is selected, Edit, the keys or the paste, Done, and another session reads the row back.
//  - Exact numbers: on a server's numeric, decimal or money column, and an unsigned integer beyond
//    the signed 64-bit range, the digits shown are the digits stored, and the digits typed reach the
//    server exactly (or Done is refused with its message); an SQLite column takes a double.
//  - Pastes and drops: a text loses the white space at its ends, the locale's grouping separators and
//    currency symbol and is then taken only where its keys would have been typed; otherwise the field
//    keeps its text.
//  - The key rule: a key or paste is taken only when the text it leaves can begin a number, and a text
//    without a digit holds no value; Done stores the number the field shows, or is refused.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <optional>

#include "framework/core/Locale.h"
#include "framework/desktop/Menus.h"
#include "tests/kit/editing_support.h"
#include "tests/support/ScratchDatabase.h"

namespace {

using editingtest::Form;
using Types = VURov::NumberField::NumberTypes;

QString Joined(const QStringList& messages) { return messages.join(QStringLiteral("\n")); }

class TypedNumbersTest : public editingtest::EditingTest, public ::testing::WithParamInterface<DbKind> {
 protected:
  // The amount field's design for a case.
  struct Field {
    int decimals = 0;
    Types type = Types::Plain;
    bool thousands = false;
    bool mandatory = false;
  };

  // A fresh scratch database of the test's kind for the next case (its server may be down).
  ScratchDatabase& NextCase() {
    services->Clear();
    scratch_ = std::make_unique<ScratchDatabase>(GetParam());
    return *scratch_;
  }

  // The column type of the test's engine among the three given (SQLite, PostgreSQL, MariaDB).
  const char* OfEngine(const char* const (&perEngine)[3]) const { return perEngine[static_cast<int>(GetParam())]; }

  // A Tracking table whose Amount has the column type, one entry per amount given (an SQL literal,
  // keys 1, 2, ...), and the form opened on it, shown in an active window. The amount field is
  // designed as given.
  Form& OpenOn(ScratchDatabase& scratch, const QString& amountType, const QStringList& amounts, const Field& field) {
    fw::Database& database = *scratch.db;
    database.ExecuteSQL(QStringLiteral("CREATE TABLE Tracking (ID %1, DateTime VARCHAR(40), Amount %2, MeasureType "
                                       "TEXT, Activity TEXT, Intensity TEXT, Comment TEXT)")
                            .arg(scratch.AutoKey(), amountType));
    for (const QString& amount : amounts)
      database.ExecuteSQL(QStringLiteral("INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, "
                                         "Comment) VALUES ('2025-01-02 03:04:05', %1, 'Laps', 'Swimming', 'Low', "
                                         "'before')")
                              .arg(amount));
    Form& f = OpenForm(
        [&](Form& form) {
          form.amount->DecimalPlaces = field.decimals;
          form.amount->Type = field.type;
          form.amount->ThousandsSeparator = field.thousands;
          form.amount->Mandatory = field.mandatory;
        },
        scratch.db);
    EXPECT_EQ(f.list->RowCount(), amounts.size());
    f.window->Show();
    f.window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.window));
    return f;
  }

  // Selects the entry with the key and starts its edit with the amount field focused.
  static void EditAmountOf(Form& f, qint64 key) {
    f.Select(f.ListRowOf(key));
    f.Click(QStringLiteral("Edit"));
    ASSERT_TRUE(f.Inspect().EditingRow());
    Focus(f.amount);
  }

  static void Focus(fw::DesktopUIControl* control) {
    control->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([control] { return control->HasFocus(); }));
  }

  // The amount of the entry with the key as another session reads it ("" for NULL).
  QString StoredAmount(qint64 key) const {
    return scratch_->OtherSession()
        ->SelectSQL(QStringLiteral("SELECT Amount FROM Tracking WHERE ID = %1").arg(key))
        ->ColumnAt(0)
        .StringValue();
  }

  fw::ScopedLocale locale{QStringLiteral("en_US")};

 private:
  std::unique_ptr<ScratchDatabase> scratch_;
};

INSTANTIATE_TEST_SUITE_P(Databases, TypedNumbersTest,
                         ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::MySQL), DbKindPrinter());

// --- exact numbers ---

// The field's text, its display and the list agree with the stored digits; what is typed over them,
// or into a new entry, is stored digit for digit on the servers, and as the nearest double on
// SQLite. A number the column cannot hold is refused by the server: its message is shown and the
// edit stays open with what was typed.
TEST_P(TypedNumbersTest, ExactDigitsAreShownAndStoredAsTyped) {
  struct Case {
    const char* name;
    const char* types[3];  // the Amount column on SQLite, PostgreSQL, MariaDB; nullptr: none there
    Field field;
    const char* stored[3];    // the entry's amount as an SQL literal
    const char* typed;        // the keys typed over the whole text; nullptr: one Backspace at the end
    const char* display;      // the field's display afterwards (the focus elsewhere)
    const char* expected[3];  // the amount read back; nullptr: Done is refused
  };
  const Case cases[] = {
      {"two places",
       {"NUMERIC(38,10)", "NUMERIC(38,10)", "DECIMAL(38,10)"},
       {2},
       {"5", "5", "5"},
       "99999999999999.99",
       "99999999999999.99",
       {"99999999999999.98", "99999999999999.99", "99999999999999.99"}},
      {"three places",
       {"NUMERIC(38,10)", "NUMERIC(38,10)", "DECIMAL(38,10)"},
       {3},
       {"5", "5", "5"},
       "123456789012345.678",
       "123456789012345.678",
       {"123456789012345.67", "123456789012345.678", "123456789012345.678"}},
      {"ten places",
       {"NUMERIC(38,10)", "NUMERIC(38,10)", "DECIMAL(38,10)"},
       {10},
       {"5", "5", "5"},
       "12345678.1234567891",
       "12345678.1234567891",
       {"12345678.12345679", "12345678.1234567891", "12345678.1234567891"}},
      {"money",
       {"MONEY", "money", "DECIMAL(19,2)"},
       {2, Types::Currency, true},
       {"5", "5", "5"},
       "99999999999999.99",
       "$99,999,999,999,999.99",
       {"99999999999999.98", "99999999999999.99", "99999999999999.99"}},
      {"percent",
       {"REAL", "NUMERIC(10,5)", "DECIMAL(10,5)"},
       {3, Types::Percent},
       {"0.5", "0.5", "0.5"},
       "12.345",
       "12.345%",
       {"0.12345", "0.12345", "0.12345"}},
      {"beyond the column's range",
       {"NUMERIC(6,2)", "NUMERIC(6,2)", "DECIMAL(6,2)"},
       {2},
       {"5", "5", "5"},
       "12345.67",
       "12345.67",
       {"12345.67", nullptr, nullptr}},
      {"beyond 64 bits, one Backspace",
       {nullptr, "NUMERIC(38,0)", "BIGINT UNSIGNED"},
       {},
       {nullptr, "12345678901234567890123", "18446744073709551615"},
       nullptr,
       nullptr,
       {nullptr, "1234567890123456789012", "1844674407370955161"}},
  };
  for (const Case& c : cases) {
    if (!OfEngine(c.types)) continue;
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    const QString stored = QString::fromUtf8(OfEngine(c.stored));
    Form& f = OpenOn(scratch, QString::fromUtf8(OfEngine(c.types)), {stored}, c.field);
    f.Select(0);
    if (!c.typed) {
      // Shown one way: the field's text, its display and the list give the stored digits.
      EXPECT_EQ(f.amount->Text(), stored);
      EXPECT_EQ(f.amount->DisplayedText(), stored);
      EXPECT_EQ(f.list->CellTextAt(0, 1), stored);
    }

    EditAmountOf(f, 1);
    if (c.typed) {
      f.amount->QtLineEdit()->selectAll();
      QTest::keyClicks(f.amount->QtLineEdit(), QString::fromUtf8(c.typed));
      ASSERT_EQ(f.amount->Text(), QString::fromUtf8(c.typed));
    } else {
      f.amount->SetSelectionStart(static_cast<int>(stored.size()));  // the caret at the end
      QTest::keyClick(f.amount->QtLineEdit(), Qt::Key_Backspace);
      ASSERT_EQ(f.amount->Text(), stored.chopped(1));
    }
    const QString typed = f.amount->Text();
    f.comment->SetText(QStringLiteral("after"));
    f.Click(QStringLiteral("Edit"));
    Focus(f.comment);
    EXPECT_EQ(f.amount->DisplayedText(), c.display ? QString::fromUtf8(c.display) : typed);

    const char* expected = OfEngine(c.expected);
    if (expected) {
      EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_EQ(StoredAmount(1), QString::fromUtf8(expected));
      EXPECT_EQ(f.list->CellTextAt(0, 1), QString::fromUtf8(expected));
    } else {
      ASSERT_EQ(services->Messages().size(), 1);
      EXPECT_TRUE(services->Messages()[0].startsWith(QStringLiteral("Error: ")))
          << services->Messages()[0].toStdString();
      EXPECT_TRUE(f.Inspect().EditingRow());
      EXPECT_EQ(f.amount->Text(), typed);
      EXPECT_EQ(StoredAmount(1), stored);
      f.Click(QStringLiteral("Undo"));
      EXPECT_FALSE(f.Inspect().EditingRow());
    }
    if (!c.typed) continue;

    // A new entry takes the same digits, or is refused the same way.
    services->Clear();
    f.Click(QStringLiteral("New"));
    f.measure->SetText(QStringLiteral("Laps"));
    f.activity->SetText(QStringLiteral("Yoga"));
    Focus(f.amount);
    f.amount->QtLineEdit()->selectAll();
    QTest::keyClicks(f.amount->QtLineEdit(), QString::fromUtf8(c.typed));
    f.Click(QStringLiteral("Edit"));
    if (expected) {
      EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
      EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(2));
      EXPECT_EQ(StoredAmount(2), QString::fromUtf8(expected));
    } else {
      EXPECT_EQ(services->Messages().size(), 1) << Joined(services->Messages()).toStdString();
      EXPECT_NE(f.Inspect().NewRow(), nullptr);
      f.Click(QStringLiteral("Undo"));
      EXPECT_EQ(f.Inspect().NewRow(), nullptr);
    }
  }
}

// --- pasted and dropped text ---

enum class Route { CtrlV, EditMenu, ContextMenu, Drop };

// Pastes the text into the focused amount field as the route does: Ctrl+V, the Edit menu's Paste or
// the field's context menu's Paste (each over the whole text, selected), or a drop at its start.
void Paste(Form& f, Route route, const QString& text) {
  QLineEdit* edit = f.amount->QtLineEdit();
  if (route == Route::Drop) {
    QMimeData data;
    data.setText(text);
    const QPoint at(1, edit->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &drop);
    return;
  }
  fw::SystemServices::Current().SetClipboardText(text);
  edit->selectAll();
  switch (route) {
    case Route::CtrlV: QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
    case Route::EditMenu: {
      fw::DesktopMenuItem item(QStringLiteral("Paste"));
      item.SetName(QStringLiteral("EditPaste"));
      item.Invoke();
      break;
    }
    case Route::ContextMenu: {
      const QPoint at(5, edit->height() / 2);
      QContextMenuEvent open(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
      QCoreApplication::sendEvent(edit, &open);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* paste = nullptr;
      for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste"))) paste = action;
      ASSERT_NE(paste, nullptr);
      EXPECT_TRUE(paste->isEnabled());
      paste->trigger();
      menu->close();
      break;
    }
    case Route::Drop: break;
  }
}

// Each route on an entry of its own: three hold 5, pasted over; the one for the drop holds NULL,
// dropped into. A text the keys would have typed is taken without the grouping separators and the
// currency symbol, and stored as the field shows it; any other keeps the field's text, and the entry.
TEST_P(TypedNumbersTest, APasteOrDropIsTakenOnlyAsTheKeysWouldTypeIt) {
  struct Case {
    const char* name;
    Field field;
    const char* pasted;
    const char* taken;  // the field's text after the paste; nullptr: the text is refused
  };
  const Case cases[] = {
      {"letters", {}, "abc", nullptr},
      {"a number with its unit", {}, "7.5 kg", nullptr},
      {"a difference", {}, "5-3", nullptr},
      {"twenty digits", {}, "12345678901234567890", nullptr},
      {"a fraction in a whole-number field", {}, "1.5", nullptr},
      {"a blank", {}, "4 2", nullptr},
      {"a whole number", {}, "42", "42"},
      {"a negative number", {}, "-42", "-42"},
      {"grouping and the currency symbol", {}, "$1,234", "1234"},
      {"an amount in a currency field", {2, Types::Currency, true}, "$1,234.57", "1234.57"},
      {"a third decimal in a two-place field", {2}, "1.234", nullptr},
      // White space at either end is no part of the number (a copied cell ends with its line end).
      {"a line end after", {}, "15\n", "15"},
      {"blanks around", {}, " 12 ", "12"},
      {"a tab, CR LF and no-break spaces around", {2}, "\t\u00A0-3.5\u00A0\r\n", "-3.5"},
      {"a line end inside", {}, "1\n5", nullptr},
  };
  const struct {
    const char* name;
    Route route;
  } routes[] = {{"Ctrl+V", Route::CtrlV},
                {"Edit menu", Route::EditMenu},
                {"context menu", Route::ContextMenu},
                {"drop", Route::Drop}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    const bool whole = c.field.decimals == 0;
    const char* types[3] = {"REAL", "NUMERIC(12,2)", "DECIMAL(12,2)"};
    Form& f = OpenOn(scratch, whole ? QStringLiteral("INTEGER") : QString::fromUtf8(OfEngine(types)),
                     {QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("NULL")}, c.field);
    for (qint64 key = 1; key <= 4; ++key) {
      const auto& route = routes[key - 1];
      SCOPED_TRACE(route.name);
      const QString before = route.route == Route::Drop ? QString() : QStringLiteral("5");
      EditAmountOf(f, key);
      ASSERT_EQ(f.amount->Text(), before);
      Paste(f, route.route, QString::fromUtf8(c.pasted));
      const QString taken = c.taken ? QString::fromUtf8(c.taken) : before;
      EXPECT_EQ(f.amount->Text(), taken);
      f.comment->SetText(QStringLiteral("after"));
      f.Click(QStringLiteral("Edit"));
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
      EXPECT_EQ(StoredAmount(key), taken);
    }
  }
}

// --- the key rule and a text without a digit ---

// Presses keys on the focused amount field, one character of `keys` each: '<' Left, '>' Right, '+'
// Shift+Right (selects the next character), '*' Ctrl+A (selects all), '#' Backspace, '^' Ctrl+V
// (pastes the clipboard); any other character is typed.
void Press(Form& f, const char* keys) {
  QLineEdit* edit = f.amount->QtLineEdit();
  for (const char* k = keys; *k; ++k) {
    switch (*k) {
      case '<': QTest::keyClick(edit, Qt::Key_Left); break;
      case '>': QTest::keyClick(edit, Qt::Key_Right); break;
      case '+': QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier); break;
      case '*': QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); break;
      case '#': QTest::keyClick(edit, Qt::Key_Backspace); break;
      case '^': QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); break;
      default: QTest::keyClick(edit, *k); break;
    }
  }
}

const QString kNoAmount = QStringLiteral("To continue numAmount must have a value.");

// An entry holding 7, Edit, "-5" typed over the amount, then the keys of the case. A key or paste is
// taken only when the text it leaves can begin a number: a "-" only at the start with no other "-"
// behind it, nothing in front of a leading "-" unless the selection covers it. Done stores the number
// the field shows. A text without a digit holds no value: while the field is mandatory, as the
// program's Amount is, Done is refused with the message, the edit stays open with the text and the
// entry keeps 7 (Undo shows it again); otherwise Done stores what an emptied field stores (on a text
// column too), 0.
TEST_P(TypedNumbersTest, DoneStoresTheNumberTheKeysLeaveOrSaysItHasNone) {
  const Field whole{0, Types::Plain, false, true};
  const Field twoPlaces{2, Types::Plain, false, true};
  struct Case {
    const char* name;
    Field field;
    const char* column;            // the Amount column on every engine; nullptr: a whole or decimal number's
    const char* keys;              // after "-5", as Press reads them
    const char* pasted;            // the clipboard's text for '^'
    const char* shown;             // the field's text afterwards
    std::optional<double> stored;  // the amount read back; nothing: Done is refused
  };
  const Case cases[] = {
      {"a minus in front of a minus", whole, nullptr, "<<-", "", "-5", -5},
      {"a digit in front of a minus", whole, nullptr, "<<3", "", "-5", -5},
      {"a separator in front of a minus", twoPlaces, nullptr, "<<.", "", "-5", -5},
      {"a minus over the minus", whole, nullptr, "<<+-", "", "-5", -5},
      {"a digit over the minus", whole, nullptr, "<<+3", "", "35", 35},
      {"the minus deleted", whole, nullptr, "<#", "", "5", 5},
      {"a minus over the whole text", whole, nullptr, "*-", "", "-", std::nullopt},
      {"a minus left by Backspace", whole, nullptr, "#", "", "-", std::nullopt},
      {"a lone separator", twoPlaces, nullptr, "*.", "", ".", std::nullopt},
      {"a minus and a separator", twoPlaces, nullptr, "#.", "", "-.", std::nullopt},
      {"a digit pasted in front of a minus", whole, nullptr, "<<^", "3", "-5", -5},
      {"a minus pasted in front of a minus", whole, nullptr, "<<^", "-", "-5", -5},
      {"a negative pasted over the minus", whole, nullptr, "<<+^", "-8", "-85", -85},
      {"a minus pasted over the whole text", whole, nullptr, "*^", "-", "-", std::nullopt},
      {"a lone minus where no value is needed", {}, nullptr, "*-", "", "-", 0},
      {"a lone minus in a text column where no value is needed", {}, "TEXT", "*-", "", "-", 0},
      {"a lone separator where no value is needed", {2}, nullptr, "*.", "", ".", 0},
  };
  const char* decimalTypes[3] = {"REAL", "NUMERIC(12,2)", "DECIMAL(12,2)"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDatabase& scratch = NextCase();
    SKIP_UNLESS_AVAILABLE(scratch);
    const char* type = c.column ? c.column : c.field.decimals ? OfEngine(decimalTypes) : "INTEGER";
    Form& f = OpenOn(scratch, QString::fromUtf8(type), {QStringLiteral("7"), QStringLiteral("7")}, c.field);
    EditAmountOf(f, 1);
    Press(f, "*-5");
    ASSERT_EQ(f.amount->Text(), QStringLiteral("-5"));
    services->SetClipboardText(QString::fromUtf8(c.pasted));
    Press(f, c.keys);
    EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.shown));
    f.Click(QStringLiteral("Edit"));

    if (c.stored) {
      EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
      EXPECT_FALSE(f.Inspect().EditingRow());
      EXPECT_EQ(StoredAmount(1).toDouble(), *c.stored);
      EXPECT_EQ(f.amount->Number(), *c.stored);  // the number the field shows
      if (!c.field.mandatory) {
        // The other entry's amount emptied: stored the same way.
        EditAmountOf(f, 2);
        Press(f, "*#");
        f.Click(QStringLiteral("Edit"));
        EXPECT_EQ(StoredAmount(1), StoredAmount(2));
      }
      continue;
    }
    EXPECT_EQ(services->Messages(), QStringList{kNoAmount});
    EXPECT_TRUE(f.Inspect().EditingRow());
    EXPECT_FALSE(f.amount->ReadOnly());
    EXPECT_EQ(f.amount->Text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(StoredAmount(1).toDouble(), 7);
    f.Click(QStringLiteral("Undo"));
    EXPECT_FALSE(f.Inspect().EditingRow());
    EXPECT_EQ(f.amount->Number(), 7);
  }
}

// The rule over an entry's life: a refused Done, then a number; Edit again after the save; Undo after
// a refused Done; a new entry, refused and then saved; that entry edited again.
TEST_P(TypedNumbersTest, TheKeyRuleHoldsOverTheEntrysLife) {
  ScratchDatabase& scratch = NextCase();
  SKIP_UNLESS_AVAILABLE(scratch);
  Form& f = OpenOn(scratch, QStringLiteral("INTEGER"), {QStringLiteral("7")}, Field{0, Types::Plain, false, true});

  // A lone minus is refused; a digit after it is saved.
  EditAmountOf(f, 1);
  Press(f, "*-");
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(services->Messages(), QStringList{kNoAmount});
  ASSERT_TRUE(f.Inspect().EditingRow());
  Focus(f.amount);
  Press(f, ">4");
  f.Click(QStringLiteral("Edit"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(StoredAmount(1), QStringLiteral("-4"));

  // Edit again: nothing goes in front of the saved minus; the minus left alone is refused, and Undo
  // shows the entry as saved.
  services->Clear();
  EditAmountOf(f, 1);
  Press(f, "*<<<-3");
  EXPECT_EQ(f.amount->Text(), QStringLiteral("-4"));
  Press(f, ">>#");
  EXPECT_EQ(f.amount->Text(), QStringLiteral("-"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(services->Messages(), QStringList{kNoAmount});
  EXPECT_TRUE(f.Inspect().EditingRow());
  f.Click(QStringLiteral("Undo"));
  EXPECT_FALSE(f.Inspect().EditingRow());
  EXPECT_EQ(f.amount->Text(), QStringLiteral("-4"));
  EXPECT_EQ(StoredAmount(1), QStringLiteral("-4"));

  // A new entry: a lone minus is refused, the row still new; then it is saved with a digit.
  services->Clear();
  f.Click(QStringLiteral("New"));
  f.measure->SetText(QStringLiteral("Laps"));
  f.activity->SetText(QStringLiteral("Yoga"));
  Focus(f.amount);
  Press(f, "*-");
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(services->Messages(), QStringList{kNoAmount});
  EXPECT_NE(f.Inspect().NewRow(), nullptr);
  Focus(f.amount);
  Press(f, ">9");
  EXPECT_EQ(f.amount->Text(), QStringLiteral("-9"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_EQ(f.Inspect().NewRow(), nullptr);
  ASSERT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(2));
  EXPECT_EQ(StoredAmount(2), QStringLiteral("-9"));

  // The new entry edited again: a digit typed over its minus replaces it.
  services->Clear();
  f.Click(QStringLiteral("Edit"));
  ASSERT_TRUE(f.Inspect().EditingRow());
  Focus(f.amount);
  Press(f, "*<<<3+3");
  EXPECT_EQ(f.amount->Text(), QStringLiteral("39"));
  f.Click(QStringLiteral("Edit"));
  EXPECT_TRUE(services->Messages().isEmpty()) << Joined(services->Messages()).toStdString();
  EXPECT_EQ(StoredAmount(2), QStringLiteral("39"));
  EXPECT_EQ(StoredAmount(1), QStringLiteral("-4"));
}

}  // namespace
