// The number field: its display format, key filter, Number, loading numbers in two locales, and the
// range check when it loses the focus.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "bound_controls/NumberField.h"
#include "framework/core/Locale.h"
#include "framework/desktop/DesktopButton.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using VURov::NumberField;
using Types = VURov::NumberField::NumberTypes;

// --- display format ---

struct FormatCase {
  const char* locale;
  Types type;
  bool thousands;
  int decimals;
  // Format given at design time. The cases leave it empty for the built-in types, and the Custom
  // case's "0.0 kg" becomes the positive part.
  QString designedFormat;
  // Expected Format() after opening: the positive part, ';', then the same part behind an escaped
  // minus. In en_US Plain, "##############0" gives fifteen digit positions.
  QString format;
};

class NumberFormatTest : public kittest::KitTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(NumberFormatTest, OpeningSetsTheFormatFromTheLocale) {
  const FormatCase& c = GetParam();
  // The locale stays in force until the end of the test, so opening reads its grouping, decimal
  // and currency symbols.
  fw::ScopedLocale locale{QString::fromUtf8(c.locale)};
  NumberField* field = nullptr;
  BuildWindow([&](kittest::TestWindow& w) {
    field = w.AddControl<NumberField>(QStringLiteral("numAmount"));
    field->Type = c.type;
    field->ThousandsSeparator = c.thousands;
    field->DecimalPlaces = c.decimals;
    // Set after Type, grouping and decimals, while the window is being built, so opening sees all
    // four before it derives the format.
    field->SetFormat(c.designedFormat);
    field->SetEnabled(true);
  });
  // de_DE Currency with grouping and 2 decimals is expected as an escaped euro sign, "." between
  // groups of three, "," before the two zeros, and the same again after "\-".
  EXPECT_EQ(field->Format(), c.format);
  EXPECT_TRUE(field->Enabled());  // the number field keeps its designed Enabled
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NumberFormatTest,
    ::testing::Values(FormatCase{"en_US", Types::Plain, false, 0, "", "##############0;\\-##############0"},
                      FormatCase{"en_US", Types::Currency, true, 2, "",
                                 "\\$###,###,###,###,##0.00;\\-\\$###,###,###,###,##0.00"},
                      FormatCase{"de_DE", Types::Currency, true, 2, "",
                                 "\\\u20AC###.###.###.###.##0,00;\\-\\\u20AC###.###.###.###.##0,00"},
                      FormatCase{"de_DE", Types::Percent, false, 1, "", "##############0,0\\%;\\-##############0,0\\%"},
                      FormatCase{"en_US", Types::Custom, true, 2, "0.0 kg", "0.0 kg;\\-0.0 kg"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
      const FormatCase& c = info.param;
      // Builds a readable label such as "de_DE currency grouped 2 decimals" for CaseName.
      const char* type = c.type == Types::Plain      ? "plain"
                         : c.type == Types::Currency ? "currency"
                         : c.type == Types::Percent  ? "percent"
                                                     : "custom";
      return CaseName(info.index, std::string(c.locale) + " " + type + (c.thousands ? " grouped " : " ") +
                                      std::to_string(c.decimals) + " decimals");
    });

// --- key filter, with real key presses ---

struct KeyCase {
  const char* name;
  const char* locale;
  int decimals;
  QString text;
  // Caret position where the key lands. For example, 3 in "12.34" is just after the separator.
  int caret;
  // Every key in the table is ASCII, so toLatin1 in the test keeps it unchanged.
  QChar key;
  QString after;        // the text after the key (unchanged when the key was swallowed)
  bool opened = false;  // the field has the display format its opening gives it
};

class KeyFilterTest : public kittest::KitTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilterTest, KeyIsInsertedOrSwallowed) {
  const KeyCase& c = GetParam();
  fw::ScopedLocale locale{QString::fromUtf8(c.locale)};
  NumberField field;
  field.DecimalPlaces = c.decimals;
  // Opened cases apply NumericTypeFormat(), the format that opening would give. The limit on
  // whole-number digits only applies with that format, so the other cases leave the format unset.
  if (c.opened) field.SetFormat(field.NumericTypeFormat());
  field.SetText(c.text);
  field.SetSelectionStart(c.caret);
  // keyClick sends a real press and release to the wrapped QLineEdit, so the key goes through the
  // field's filter as a typed key would.
  QTest::keyClick(field.QtLineEdit(), c.key.toLatin1());
  EXPECT_EQ(field.Text(), c.after);
}

// A swallowed key leaves the text as it was. A minus is taken only at the start of text that has
// none. A decimal separator is taken only when DecimalPlaces is above zero, only once, and only in
// the locale's own form. The FifteenthDigit case is accepted, and a sixteenth whole digit is
// refused at either end. The "-" does not count towards the fifteen.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFilterTest,
    ::testing::Values(
        KeyCase{"Digit", "en_US", 0, "12", 2, '5', "125"},
        KeyCase{"SeparatorWithoutDecimals", "en_US", 0, "12", 2, '.', "12"},
        KeyCase{"Letter", "en_US", 0, "12", 2, 'a', "12"}, KeyCase{"MinusInside", "en_US", 0, "12", 1, '-', "12"},
        KeyCase{"MinusAtStart", "en_US", 0, "12", 0, '-', "-12"},
        KeyCase{"MinusAtStartOfANegative", "en_US", 0, "-12", 0, '-', "-12"},
        KeyCase{"Blank", "en_US", 0, "12", 2, ' ', "12"}, KeyCase{"FirstSeparator", "en_US", 2, "12", 2, '.', "12."},
        KeyCase{"SecondSeparator", "en_US", 2, "12.3", 4, '.', "12.3"},
        KeyCase{"DigitBeyondTheDecimals", "en_US", 2, "12.34", 5, '5', "12.34"},
        KeyCase{"DigitRightAfterTheSeparator", "en_US", 2, "12.34", 3, '5', "12.534"},
        KeyCase{"DigitBeforeTheSeparator", "en_US", 2, "12.34", 0, '9', "912.34"},
        KeyCase{"LetterWithDecimals", "en_US", 2, "12", 2, 'x', "12"},
        KeyCase{"GermanSeparator", "de_DE", 2, "12", 2, ',', "12,"},
        KeyCase{"PointIsNoGermanSeparator", "de_DE", 2, "12", 2, '.', "12"},
        // No more whole-number digits than the format's fifteen positions.
        KeyCase{"FifteenthDigit", "en_US", 0, "12345678901234", 14, '5', "123456789012345", true},
        KeyCase{"SixteenthDigit", "en_US", 0, "123456789012345", 15, '6', "123456789012345", true},
        KeyCase{"SixteenthDigitAtTheStart", "en_US", 0, "123456789012345", 0, '9', "123456789012345", true},
        KeyCase{"MinusIsNoDigit", "en_US", 0, "-12345678901234", 15, '5', "-123456789012345", true},
        KeyCase{"SixteenthDigitWithDecimals", "de_DE", 2, "123456789012345", 15, '6', "123456789012345", true}),
    [](const auto& info) { return std::string(info.param.name); });

class NumberFieldTest : public kittest::KitTest {};

TEST_F(NumberFieldTest, EditingKeysPassAndOthersAreSwallowed) {
  fw::ScopedLocale locale{QStringLiteral("en_US")};
  NumberField field;
  field.SetText(QStringLiteral("123"));
  field.SetSelectionStart(3);
  // With the caret at 3 in "123", Backspace removes the 3.
  QTest::keyClick(field.QtLineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(field.Text(), QStringLiteral("12"));
  // The caret moves to position 1, so the 7 lands between 1 and 2.
  QTest::keyClick(field.QtLineEdit(), Qt::Key_Left);
  QTest::keyClick(field.QtLineEdit(), '7');
  EXPECT_EQ(field.Text(), QStringLiteral("172"));
  QTest::keyClick(field.QtLineEdit(), Qt::Key_Delete);  // the forward Delete key is swallowed
  EXPECT_EQ(field.Text(), QStringLiteral("172"));
}

TEST_F(NumberFieldTest, WindowMayStillRefuseAKeyTheFilterPasses) {
  NumberField field;
  // Returning true refuses the key. The 7 passes the filter but the handler drops it, and the 8
  // passes both.
  field.KeyDown = [](const QString& key) { return key == QStringLiteral("7"); };
  QTest::keyClick(field.QtLineEdit(), '7');
  QTest::keyClick(field.QtLineEdit(), '8');
  EXPECT_EQ(field.Text(), QStringLiteral("8"));
}

// --- Number ---

TEST_F(NumberFieldTest, NumberReadsTheLocalesDecimalSeparator) {
  struct Case {
    const char* locale;
    QString text;
    double number;
  };
  NumberField field;
  // Grouping separators and currency or percent signs are ignored. In en_US, "12,5" reads as 125
  // because "," groups there, and de_DE "12.5" reads the same way. Empty or non-numeric text gives
  // 0.
  for (const Case& c : {Case{"en_US", "1,234.5", 1234.5}, Case{"de_DE", "1.234,5", 1234.5},
                        Case{"en_US", "$12.50", 12.5}, Case{"de_DE", "12,50 \u20AC", 12.5}, Case{"en_US", "12,5", 125},
                        Case{"de_DE", "12.5", 125}, Case{"en_US", "-3", -3}, Case{"en_US", "15%", 15},
                        Case{"en_US", "", 0}, Case{"de_DE", "abc", 0}, Case{"de_DE", "0,125", 0.125}}) {
    // The locale changes on each pass while the same field is reused, so Number() must read the
    // separator when it is called, not when the field was made.
    fw::ScopedLocale locale{QString::fromUtf8(c.locale)};
    field.SetText(c.text);
    EXPECT_DOUBLE_EQ(field.Number(), c.number) << c.locale << " " << c.text.toStdString();
  }
}

// --- numbers loaded from the database, in two locales ---

class NumberLoadingTest : public kittest::KitTest, public ::testing::WithParamInterface<const char*> {};

// Each literal is stored in an INTEGER, a REAL and a TEXT column. Every column should show the
// same positional text with no exponent (1e-7 as 0.0000001). Number() should return the value
// exactly.
TEST_P(NumberLoadingTest, StoredNumbersLoadAsPositionalTextAndReadBackUnchanged) {
  fw::ScopedLocale locale{QString::fromUtf8(GetParam())};
  const QString separator = fw::Locale::Current().DecimalSeparator();
  Exec(QStringLiteral("CREATE TABLE Numbers (ID INTEGER PRIMARY KEY, Whole INTEGER, Real REAL, Txt TEXT)"));
  VURov::TableConnection connection;
  connection.Connection = OpenDatabase();
  auto inspect = Inspect(connection);
  struct Case {
    const char* stored;  // the SQL literal stored in every column
    double number;
    QString shown;  // with "." for the locale's separator
  };
  for (const Case& c : {Case{"5", 5, "5"}, Case{"5.5", 5.5, "5.5"}, Case{"0.125", 0.125, "0.125"},
                        Case{"123456789012", 123456789012.0, "123456789012"}, Case{"-7.25", -7.25, "-7.25"},
                        Case{"0.0000001", 1e-7, "0.0000001"}}) {
    // The literal goes unquoted into the two numeric columns and quoted into Txt. The DELETE keeps
    // exactly one row for each pass.
    Exec(QStringLiteral("DELETE FROM Numbers; INSERT INTO Numbers VALUES (1, %1, %1, '%1')")
             .arg(QString::fromUtf8(c.stored)));
    fw::RowSetPtr row = connection.Connection->SelectSQL(QStringLiteral("SELECT * FROM Numbers"));
    for (const char* column : {"Whole", "Real", "Txt"}) {
      NumberField field;
      // Loads the named column of the selected row into a fresh field, so no text is left over
      // from an earlier column.
      inspect.SetControlValue(&field, QString::fromUtf8(column), row);
      QString shown = c.shown;
      // Expected texts are written with "."; in de_DE, "5.5" becomes "5,5".
      shown.replace(QLatin1Char('.'), separator);
      EXPECT_EQ(field.Text(), shown) << c.stored << " in " << column;
      // EXPECT_EQ rather than EXPECT_DOUBLE_EQ, because the shown text must read back to the
      // identical double.
      EXPECT_EQ(field.Number(), c.number) << c.stored << " in " << column;
    }
  }
}

// A Percent field shows the stored fraction times 100. 0.07*100 in doubles is 7.000000000000001
// and 1.1*100 is 110.00000000000001, so "7" and "110" are only shown if the product is rounded.
TEST_P(NumberLoadingTest, PercentFieldShowsRoundedPercentPoints) {
  fw::ScopedLocale locale{QString::fromUtf8(GetParam())};
  const QString separator = fw::Locale::Current().DecimalSeparator();
  Exec(QStringLiteral("CREATE TABLE Numbers (ID INTEGER PRIMARY KEY, Real REAL)"));
  VURov::TableConnection connection;
  connection.Connection = OpenDatabase();
  NumberField field;
  // The field and its Type persist across the three loads; only the stored value changes.
  field.Type = Types::Percent;
  for (const auto& [stored, shown] :
       std::vector<std::pair<QString, QString>>{{"0.125", "12.5"}, {"0.07", "7"}, {"1.1", "110"}}) {
    Exec(QStringLiteral("DELETE FROM Numbers; INSERT INTO Numbers VALUES (1, %1)").arg(stored));
    Inspect(connection)
        .SetControlValue(&field, QStringLiteral("Real"),
                         connection.Connection->SelectSQL(QStringLiteral("SELECT * FROM Numbers")));
    EXPECT_EQ(field.Text(), QString(shown).replace(QLatin1Char('.'), separator)) << stored.toStdString();
  }
}

// Load, Edit, Done through the connection: the stored numbers come back exactly as they were.
TEST_P(NumberLoadingTest, LoadEditDoneLeavesStoredNumbersUnchanged) {
  fw::ScopedLocale locale{QString::fromUtf8(GetParam())};
  // Row 3 holds the twelve-digit number in the REAL column and a fraction in the INTEGER-typed Txt
  // pairing. Each column therefore sees integers, fractions and large values across the rows.
  Exec(
      QStringLiteral("CREATE TABLE Numbers (ID INTEGER PRIMARY KEY, Whole INTEGER, Real REAL, Txt TEXT);"
                     "INSERT INTO Numbers VALUES (1, 5, 5.5, '5.5');"
                     "INSERT INTO Numbers VALUES (2, 123456789012, 0.125, '0.125');"
                     "INSERT INTO Numbers VALUES (3, -7, 123456789012, '-7.25');"));
  VURov::TableConnection* connection = nullptr;
  kittest::TestWindow* w = BuildWindow(
      [&](kittest::TestWindow& w) {
        connection = AddConnection(w, QStringLiteral("NumbersConnection"), QStringLiteral("Numbers"));
        for (const char* column : {"Whole", "Real", "Txt"})
          AddDataControl<NumberField>(w, QStringLiteral("num") + QString::fromUtf8(column), QStringLiteral("Numbers"),
                                      QString::fromUtf8(column));
      },
      [&](kittest::TestWindow& w) {
        // The database is opened and controls bound in the second callback, after all three fields
        // have been added by the first.
        connection->Connection = OpenDatabase();
        connection->BindAllControls(&w);
      });
  // quote() writes each value as a SQL literal of its storage type. The before/after comparison
  // therefore catches 5 turning into 5.0 or text becoming a number, not just a changed value.
  const QString stored =
      QStringLiteral("SELECT group_concat(quote(Whole) || ' ' || quote(Real) || ' ' || quote(Txt), '; ') FROM Numbers");
  const QString before = Query(stored);
  auto inspect = Inspect(*connection);
  for (qint64 id : {1, 2, 3}) {
    // Points the connection at the row with this key and loads it into the bound fields.
    inspect.CurrentRow() = inspect.SelectRowByKey(id);
    inspect.PrimaryKeyValue() = id;
    inspect.LoadRow();
    connection->EditRow();  // Edit
    ASSERT_TRUE(inspect.EditingRow());
    // The second EditRow ends editing. The final query checks that the write-back changes nothing
    // stored.
    connection->EditRow();  // Done
    ASSERT_FALSE(inspect.EditingRow());
  }
  EXPECT_EQ(Query(stored), before);
  // After the loop, row 3 is loaded, so numReal holds its 123456789012.
  auto* real = dynamic_cast<NumberField*>(w->ControlNamed(QStringLiteral("numReal")));
  EXPECT_EQ(real->Number(), 123456789012.0);

  // A number typed with the locale's separator is stored as that number.
  connection->EditRow();
  // The text is "7.25" in en_US and "7,25" in de_DE, and both must store the REAL literal 7.25.
  real->SetText(QStringLiteral("7") + fw::Locale::Current().DecimalSeparator() + QStringLiteral("25"));
  connection->EditRow();
  EXPECT_EQ(Query(QStringLiteral("SELECT quote(Real) FROM Numbers WHERE ID = 3")), QStringLiteral("7.25"));
  // Any message box raised along the way would be recorded here and fail the test with its text.
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberLoadingTest, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// --- the range check when the field loses the focus ---

class RangeCheckTest : public kittest::KitTest {
 protected:
  // Every field gets the range 1 to 10 and a FocusLost handler that appends to the window's log,
  // so tests can see when the handler runs next to the message box.
  NumberField* AddField(kittest::TestWindow& w, const QString& name, int top) {
    auto* field = w.AddControl<NumberField>(name);
    field->SetBounds(10, top, 100, 22);
    field->MinimumValue = 1;
    field->MaximumValue = 10;
    field->FocusLost = [&w, name] { w.log << name + QStringLiteral(" FocusLost"); };
    return field;
  }
  // Builds a window with two range-checked fields and a button, shown and active.
  void Build() {
    window = BuildWindow([&](kittest::TestWindow& w) {
      first = AddField(w, QStringLiteral("numFirst"), 10);
      second = AddField(w, QStringLiteral("numSecond"), 40);
      button = w.AddControl<fw::DesktopButton>(QStringLiteral("btnOther"));
      button->SetBounds(10, 70, 100, 22);
    });
    window->Show();
    window->activateWindow();
    // An ASSERT inside a helper only leaves the helper, and the calling test body goes on running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void Focus(fw::DesktopUIControl* control) {
    control->SetFocus();
    // A focus change can take effect later, so this waits until HasFocus reports it.
    ASSERT_TRUE(QTest::qWaitFor([control] { return control->HasFocus(); }));
  }
  // Lets the deferred checks run: a bounded number of turns of the event loop.
  static void Settle() {
    // Ten waits of 5 ms, about 50 ms in all.
    for (int i = 0; i < 10; ++i) QTest::qWait(5);
  }

  // Built before every window, so messages print bounds in en_US form, such as 10.5.
  fw::ScopedLocale locale{QStringLiteral("en_US")};
  kittest::TestWindow* window = nullptr;
  NumberField* first = nullptr;
  NumberField* second = nullptr;
  fw::DesktopButton* button = nullptr;
};

// 0 is below the minimum of 1. The message uses DisplayName, there is one beep, the focus returns
// to the field, and the text is left as typed.
TEST_F(RangeCheckTest, ValueBelowTheMinimumIsReportedAndTheFocusGoesBack) {
  Build();
  first->DisplayName = QStringLiteral("Amount");
  first->SetText(QStringLiteral("0"));
  Focus(first);
  // Installed after the field has the focus, so only the box raised by losing the focus is logged.
  services->SetMessageBoxHook([&](const QString&) { window->log << QStringLiteral("message"); });
  Focus(button);
  Settle();
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("The value of Amount cannot be less than 1.")});
  EXPECT_EQ(services->BeepCount(), 1);
  EXPECT_TRUE(first->HasFocus());
  EXPECT_EQ(first->Text(), QStringLiteral("0"));
  // Entries before the first "message" are dropped. The field's FocusLost handler must run after
  // the box, and nothing else may follow.
  EXPECT_EQ(window->log.mid(window->log.indexOf(QStringLiteral("message"))),
            (QStringList{QStringLiteral("message"), QStringLiteral("numFirst FocusLost")}));
}

// Without a DisplayName, the control's name is used, and the bound appears as set (10.5).
TEST_F(RangeCheckTest, ValueAboveTheMaximumNamesTheFieldAndTheBound) {
  Build();
  first->MaximumValue = 10.5;
  first->SetText(QStringLiteral("11"));
  Focus(first);
  Focus(button);
  Settle();
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("The value of numFirst cannot be greater than 10.5.")});
}

TEST_F(RangeCheckTest, ValuesOnTheBoundsAndFieldsWithoutARangePass) {
  Build();
  // A minimum and maximum both of 0 mean no range, so -50 passes.
  second->MinimumValue = second->MaximumValue = 0;
  // Each pass moves the focus first to second to button, so each field loses it once. That makes
  // two FocusLost entries each over the two passes.
  for (const char* text : {"1", "10"}) {
    first->SetText(QString::fromUtf8(text));
    second->SetText(QStringLiteral("-50"));
    Focus(first);
    Focus(second);
    Focus(button);
    Settle();
  }
  EXPECT_TRUE(services->Messages().isEmpty());
  EXPECT_EQ(window->log.count(QStringLiteral("numFirst FocusLost")), 2);
  EXPECT_EQ(window->log.count(QStringLiteral("numSecond FocusLost")), 2);
}

TEST_F(RangeCheckTest, ErrorHandlerReturningNothingSilencesTheMessageButTheFocusStillReturns) {
  Build();
  int codes = 0;
  // The handler is given the failure code. An empty return shows no message and gives no beep, yet
  // the focus still goes back.
  first->Error = [&](int code) {
    codes = code;
    return QString();
  };
  first->SetText(QStringLiteral("20"));
  Focus(first);
  Focus(button);
  Settle();
  EXPECT_EQ(codes, NumberField::GreaterThanMaximum);
  EXPECT_TRUE(services->Messages().isEmpty());
  EXPECT_EQ(services->BeepCount(), 0);
  EXPECT_TRUE(first->HasFocus());
}

// Taking the focus back to first makes second lose it while also out of range. Only first's
// message is expected.
TEST_F(RangeCheckTest, TwoFieldsOutOfRangeDoNotTradeMessages) {
  Build();
  first->SetText(QStringLiteral("0"));
  second->SetText(QStringLiteral("0"));
  Focus(first);
  Focus(second);  // first loses the focus to second, which is out of range too
  Settle();
  EXPECT_EQ(services->Messages(), QStringList{QStringLiteral("The value of numFirst cannot be less than 1.")});
  EXPECT_TRUE(first->HasFocus());
}

TEST_F(RangeCheckTest, NoCheckForADisabledFieldAClosingWindowOrFocusLostToAnotherWindow) {
  Build();
  first->SetText(QStringLiteral("0"));

  // Disabled before the deferred check runs.
  Focus(first);
  Focus(button);
  // Disabled after losing the focus but before the deferred check runs, so the check finds a
  // disabled field and reports nothing.
  first->SetEnabled(false);
  Settle();
  // Re-enabled so the next two parts start from a usable field with the same out-of-range text.
  first->SetEnabled(true);

  // Another window takes the focus.
  Focus(first);
  // A second window becomes active while first holds the focus, so first loses it to another
  // window.
  kittest::TestWindow* other =
      BuildWindow([](kittest::TestWindow& w) { w.AddControl<fw::DesktopButton>(QStringLiteral("b")); });
  other->Show();
  other->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other));
  Settle();
  EXPECT_TRUE(services->Messages().isEmpty());

  // The window closes while the field has the focus.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Focus(first);
  QPointer<NumberField> guarded = first;
  // Closed while first still has the focus and holds 0. No message is expected from that loss of
  // focus.
  window->Close();
  Settle();
  EXPECT_TRUE(services->Messages().isEmpty());
}

}  // namespace
