// Column values from controls and change detection, one table of cases per direction over a table
// with a column for every kind of data control: what a save stores for each control class (filled
// and cleared), and when a control counts as differing from the stored row. Also the pixel
// comparison of pictures.

#include <QBuffer>
#include <QImage>
#include <cmath>

#include "bound_controls/CheckBox.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/ImageViewer.h"
#include "bound_controls/Label.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/RadioGroup.h"
#include "bound_controls/Slider.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/TextField.h"
#include "tests/kit/KitFixture.h"
#include "tests/kit/editing_support.h"
#include "tests/support/QtPrinters.h"

namespace editingtest {
namespace {

// One column for each control class, with ID autoincremented so that max(ID) is always the row
// just added. The three radio groups sit on INTEGER, TEXT and REAL columns, so the same class
// meets three column types.
constexpr const char* kKindsSchema =
    "CREATE TABLE Kinds (ID INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT, Area TEXT, Num REAL, Pct REAL, Chk INTEGER,"
    " Dt TEXT, DOnly TEXT, TOnly TEXT, Combo TEXT, Popup TEXT, RadioI INTEGER, RadioT TEXT, RadioF REAL,"
    " Slide INTEGER, Lbl TEXT, Img BLOB)";

// One bound control of every class, each on its own column of Kinds.
struct Controls {
  // Set by Open's first build step. Inspect dereferences it, so Inspect is only usable on a
  // Controls that Open returned.
  VURov::TableConnection* connection = nullptr;
  VURov::TextField* txt = nullptr;
  VURov::TextArea* area = nullptr;
  VURov::NumberField* num = nullptr;
  VURov::NumberField* pct = nullptr;
  VURov::CheckBox* chk = nullptr;
  VURov::DateTimePicker* dt = nullptr;
  VURov::DateTimePicker* dOnly = nullptr;
  VURov::DateTimePicker* tOnly = nullptr;
  VURov::ComboBox* combo = nullptr;
  VURov::PopupMenu* popup = nullptr;
  VURov::RadioGroup* radioI = nullptr;
  VURov::RadioGroup* radioT = nullptr;
  VURov::RadioGroup* radioF = nullptr;
  VURov::Slider* slide = nullptr;
  VURov::Label* lbl = nullptr;
  VURov::ImageViewer* img = nullptr;
  VURov::TextField* ghost = nullptr;  // bound to a column the table does not have (only when asked)

  // Builds a new probe over the connection on each call; the tests use it to read and set the
  // connection's current row, key and editing state.
  VURov::TableConnectionProbe Inspect() const { return VURov::TableConnectionProbe(*connection); }
};

// Sets every pixel to one colour, one row at a time (a 4x4 picture takes 16 SetPixel calls). The
// save tests use it for new pictures, and the comparison test uses it as a base that differs in
// one pixel.
fw::PicturePtr SolidPicture(int width, int height, const fw::Color& color) {
  fw::PicturePtr p = fw::Picture::Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p->Surface().SetPixel(x, y, color);
  return p;
}

// Each test starts from the fixture's database file holding an empty Kinds table.
class EditingValuesTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    kittest::KitTest::SetUp();
    // The base SetUp runs first; then Kinds is created before any test opens a window on it.
    CreateDatabaseFile(kKindsSchema);
  }

  // A window with the controls `which` names (all when empty), bound to Kinds.
  Controls Open(const QStringList& which = {}, bool withGhost = false) {
    // Control pointers not asked for stay nullptr, so a case must only touch the control it named.
    Controls c;
    // An empty list wants every control. Otherwise names must match exactly, with case:
    // Open({"txt"}) builds only c.txt.
    auto wanted = [&](const char* name) { return which.isEmpty() || which.contains(QString::fromUtf8(name)); };
    // The first callback adds the controls and the connection. The second runs once they all
    // exist, so binding sees every control in the window.
    BuildWindow(
        [&](kittest::TestWindow& w) {
          const QString kinds = QStringLiteral("Kinds");
          if (wanted("txt")) c.txt = AddDataControl<VURov::TextField>(w, "txt", kinds, "Txt");
          if (wanted("area")) c.area = AddDataControl<VURov::TextArea>(w, "area", kinds, "Area");
          if (wanted("num")) c.num = AddDataControl<VURov::NumberField>(w, "num", kinds, "Num");
          if (wanted("pct")) {
            c.pct = AddDataControl<VURov::NumberField>(w, "pct", kinds, "Pct");
            // Percent with two decimals: "15" typed is stored as 0.15, and 0.125 loaded shows as
            // 12.5.
            c.pct->Type = VURov::NumberField::NumberTypes::Percent;
            c.pct->DecimalPlaces = 2;
          }
          if (wanted("chk")) c.chk = AddDataControl<VURov::CheckBox>(w, "chk", kinds, "Chk");
          if (wanted("dt")) c.dt = AddDataControl<VURov::DateTimePicker>(w, "dt", kinds, "Dt");
          if (wanted("dOnly")) {
            c.dOnly = AddDataControl<VURov::DateTimePicker>(w, "dOnly", kinds, "DOnly");
            c.dOnly->SetDisplayMode(1);
          }
          if (wanted("tOnly")) {
            c.tOnly = AddDataControl<VURov::DateTimePicker>(w, "tOnly", kinds, "TOnly");
            c.tOnly->SetDisplayMode(2);
          }
          if (wanted("combo")) c.combo = AddDataControl<VURov::ComboBox>(w, "combo", kinds, "Combo");
          if (wanted("popup")) {
            c.popup = AddDataControl<VURov::PopupMenu>(w, "popup", kinds, "Popup");
            // Two rows, so index 1 stores 'Beta', and index -1 (no choice) stores ''.
            c.popup->AddRows({QStringLiteral("Alpha"), QStringLiteral("Beta")});
          }
          // Each tuple holds the control name, the column and the address of the Controls field.
          // The loop writes through that address, so the three groups share one setup.
          for (auto [name, column, group] :
               {std::tuple{"radioI", "RadioI", &c.radioI}, std::tuple{"radioT", "RadioT", &c.radioT},
                std::tuple{"radioF", "RadioF", &c.radioF}}) {
            // Each group gets buttons A, B and C: on RadioI index 2 stores 2, and on RadioT index
            // 1 stores 'B'.
            if (!wanted(name)) continue;
            *group = AddDataControl<VURov::RadioGroup>(w, name, kinds, column);
            (*group)->SetInitialValue(QStringLiteral("A\nB\nC"));
          }
          if (wanted("slide")) {
            c.slide = AddDataControl<VURov::Slider>(w, "slide", kinds, "Slide");
            // A range of 0 to 100 keeps the 42 and 11 the tests set inside the slider's bounds.
            c.slide->SetMinimumValue(0);
            c.slide->SetMaximumValue(100);
          }
          if (wanted("lbl")) c.lbl = AddDataControl<VURov::Label>(w, "lbl", kinds, "Lbl");
          if (wanted("img")) c.img = AddDataControl<VURov::ImageViewer>(w, "img", kinds, "Img");
          // Binding to a column Kinds lacks makes loads, saves and change checks report it; the
          // messages name it as nosuchcolumn.
          if (withGhost) c.ghost = AddDataControl<VURov::TextField>(w, "ghost", kinds, "NoSuchColumn");
          // Added after the controls, in the same window, so BindAllControls in the next step
          // finds them.
          c.connection = AddConnection(w, QStringLiteral("KindsConnection"), kinds);
        },
        [&](kittest::TestWindow& w) {
          // The database is attached before binding.
          c.connection->Connection = OpenDatabase();
          c.connection->BindAllControls(&w);
        });
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function. A test
    // continues even if the opening pass did not finish.
    EXPECT_TRUE(WaitForOpeningPass(*c.connection));
    return c;
  }

  // Shows the Kinds row with the key, as loading a selected row does.
  static void Show(const Controls& c, qint64 id) {
    // Takes the steps a row selection takes: key, then row set, then load. LoadRow reads
    // CurrentRow, so the order matters.
    VURov::TableConnectionProbe inspect = c.Inspect();
    inspect.PrimaryKeyValue() = id;
    inspect.CurrentRow() = inspect.SelectRowByKey(id);
    // A failed ASSERT here only leaves Show; the calling test goes on and reports its own
    // failures.
    ASSERT_EQ(inspect.CurrentRow()->RowCount(), 1);
    inspect.LoadRow();
  }

  qint64 AddKinds(const QString& column, const QString& literal) const {
    // The literal is SQL text, so "1.0 / 3" is evaluated by SQLite. With an autoincrement key,
    // max(ID) is the row just inserted.
    Exec(QStringLiteral("INSERT INTO Kinds (%1) VALUES (%2)").arg(column, literal));
    return Query(QStringLiteral("SELECT max(ID) FROM Kinds")).toLongLong();
  }
  QString Stored(qint64 id, const QString& column) const {
    // quote() yields SQL literal form, so '' differs from NULL, 0 from 0.0, and blobs read as
    // X'...'. The expected strings depend on that.
    return Query(QStringLiteral("SELECT quote(%1) FROM Kinds WHERE ID = %2").arg(column).arg(id));
  }
};

// What a save stores for each control class, from a new row: as the user filled it, and as the new
// row left it (nothing typed).
TEST_F(EditingValuesTest, SavedNewRowHoldsEachControlsValueInItsStoredForm) {
  // Only the Dt and DOnly fills use it, as the dt case captures it by reference.
  const fw::DateTime when(2025, 3, 5, 14, 7, 9);
  struct Case {
    const char* column;
    std::function<void(Controls&)> fill;
    QString filled;   // quote() of the stored value after filling
    QString cleared;  // quote() of the stored value with nothing filled in
  };
  // Each case fills one control; every case is checked for both the filled and the cleared pass.
  const std::vector<Case> cases = {
      {"Txt", [](Controls& c) { c.txt->SetText(QStringLiteral("abc")); }, "'abc'", "''"},
      {"Area", [](Controls& c) { c.area->SetText(QStringLiteral("two words")); }, "'two words'", "''"},
      {"Num", [](Controls& c) { c.num->SetText(QStringLiteral("12.5")); }, "12.5", "0.0"},
      {"Pct", [](Controls& c) { c.pct->SetText(QStringLiteral("15")); }, "0.15", "0.0"},
      {"Chk", [](Controls& c) { c.chk->SetValue(true); }, "1", "0"},
      {"Dt", [&](Controls& c) { c.dt->SetSelectedDate(when); }, "'2025-03-05 14:07:09'", "'2026-01-15 09:30:00'"},
      {"DOnly", [&](Controls& c) { c.dOnly->SetSelectedDate(when); }, "'2025-03-05'", "'2026-01-15'"},
      {"TOnly", [&](Controls& c) { c.tOnly->SetSelectedDate(when); }, "NULL", "NULL"},
      {"Combo", [](Controls& c) { c.combo->SetText(QStringLiteral("typed")); }, "'typed'", "''"},
      {"Popup", [](Controls& c) { c.popup->SetSelectedRowIndex(1); }, "'Beta'", "''"},
      // A new row's columns have no type: the radio groups take it from the table.
      {"RadioI", [](Controls& c) { c.radioI->SetSelectedIndex(2); }, "2", "-1"},
      {"RadioT", [](Controls& c) { c.radioT->SetSelectedIndex(1); }, "'B'", "NULL"},
      {"RadioF", [](Controls& c) { c.radioF->SetSelectedIndex(1); }, "NULL", "NULL"},
      {"Slide", [](Controls& c) { c.slide->SetValue(42); }, "42", "0"},
      {"Lbl", [](Controls& c) { c.lbl->SetText(QStringLiteral("label")); }, "'label'", "''"},
      {"Img",
       [](Controls& c) {
         // Setting CurrentImage and showing it with SetImage; the saved bytes begin with the JPEG
         // start marker FF D8.
         c.img->CurrentImage = SolidPicture(4, 4, fw::Color(200, 10, 10));
         c.img->SetImage(c.img->CurrentImage);
       },
       "X'FFD8", "NULL"},
  };
  // One window serves both passes: the filled pass saves row 1, the cleared pass saves row 2.
  Controls c = Open();
  for (bool filled : {true, false}) {
    // EditRow on the new row is Done: it saves, and the assert below checks that editing ended.
    c.connection->NewRow();
    if (filled)
      for (const Case& k : cases) k.fill(c);
    c.connection->EditRow();
    ASSERT_FALSE(c.Inspect().EditingRow());
    // The row just saved, since each pass inserts exactly one row.
    const qint64 id = Query(QStringLiteral("SELECT max(ID) FROM Kinds")).toLongLong();
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.column) + (filled ? " filled" : " cleared"));
      const QString expected = filled ? k.filled : k.cleared;
      const QString stored = Stored(id, QString::fromUtf8(k.column));
      // Picture blobs are compared by prefix only, because encoded bytes are not fixed. left(12)
      // shows the start on failure.
      if (expected.startsWith(QStringLiteral("X'")))
        EXPECT_TRUE(stored.startsWith(expected)) << stored.left(12).toStdString();
      else
        EXPECT_EQ(stored, expected);
    }
  }
  // Neither save may report anything, so every column of every control was writable.
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
  // Afterwards text controls are read-only and enabled, every other control disabled.
  EXPECT_TRUE(c.txt->ReadOnly());
  // After a save, text controls are read-only but stay enabled, while other classes are disabled,
  // as the checks on num, combo and img show.
  EXPECT_TRUE(c.num->Enabled());
  EXPECT_FALSE(c.combo->Enabled());
  EXPECT_FALSE(c.img->Enabled());
}

// Load, Edit, Done with nothing changed leaves every stored number as it was, whatever the column's
// type; a number the user changed is stored.
TEST_F(EditingValuesTest, NumbersSurviveASaveWithoutAChange) {
  // Each row repeats one value in TEXT, INTEGER, REAL and a percent REAL column, so a save without
  // a change is checked against four storage forms.
  Exec(QStringLiteral("CREATE TABLE Numbers (ID INTEGER PRIMARY KEY, Txt TEXT, Whole INTEGER, Real REAL, Pct REAL)"));
  // Eight rows, given IDs 1 to 8 in the fresh table; the loop below walks those IDs, and the last
  // row is the one changed later.
  const char* const stored[] = {"5", "5.5", "0.125", "123456789012", "-7", "NULL", "'5.0'", "1.0 / 3"};
  for (const char* value : stored)
    Exec(QStringLiteral("INSERT INTO Numbers (Txt, Whole, Real, Pct) VALUES (%1, %1, %1, %1)")
             .arg(QString::fromUtf8(value)));
  VURov::TableConnection* connection = nullptr;
  VURov::NumberField* real = nullptr;
  BuildWindow(
      [&](kittest::TestWindow& w) {
        connection = AddConnection(w, QStringLiteral("NumbersConnection"), QStringLiteral("Numbers"));
        for (const char* column : {"Txt", "Whole", "Real", "Pct"}) {
          auto* field = AddDataControl<VURov::NumberField>(w, QStringLiteral("num") + QString::fromUtf8(column),
                                                           QStringLiteral("Numbers"), QString::fromUtf8(column));
          // Only Pct is a percent field; Real is kept to type into after the loop.
          if (QByteArray(column) == "Pct") field->Type = VURov::NumberField::NumberTypes::Percent;
          if (QByteArray(column) == "Real") real = field;
        }
      },
      [&](kittest::TestWindow& w) {
        connection->Connection = OpenDatabase();
        connection->BindAllControls(&w);
      });
  // One string of every column of every row in quote() form, so any rewritten value or changed
  // storage class changes it.
  const QString everything = QStringLiteral(
      "SELECT group_concat(quote(Txt) || ' ' || quote(Whole) || ' ' || quote(Real) || ' ' || quote(Pct), '; ') "
      "FROM Numbers");
  const QString before = Query(everything);
  VURov::TableConnectionProbe inspect(*connection);
  for (qint64 id = 1; id <= qint64(std::size(stored)); ++id) {
    SCOPED_TRACE(stored[id - 1]);
    inspect.PrimaryKeyValue() = id;
    inspect.CurrentRow() = inspect.SelectRowByKey(id);
    inspect.LoadRow();
    // EditRow toggles: the first call starts editing and the second ends it (Done) with nothing
    // typed.
    connection->EditRow();  // Edit
    ASSERT_TRUE(inspect.EditingRow());
    connection->EditRow();  // Done
    ASSERT_FALSE(inspect.EditingRow());
  }
  EXPECT_EQ(Query(everything), before);

  // A change is stored, in the number's stored form.
  connection->EditRow();
  real->SetText(QStringLiteral("6"));
  connection->EditRow();
  // std::size(stored) is 8, the ID of that last row.
  EXPECT_EQ(Query(QStringLiteral("SELECT quote(Real) FROM Numbers WHERE ID = %1").arg(std::size(stored))),
            QStringLiteral("6.0"));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

// The same for every control class: NULLs stay NULL, a picture keeps its own encoding.
TEST_F(EditingValuesTest, ASaveWithoutAChangeRewritesNoColumn) {
  const QByteArray png = PictureFile();
  // The row mixes NULLs, a repeating fraction, 'any' in the time-only column and PNG bytes, none
  // of which a save with no change may rewrite.
  Exec(QStringLiteral("INSERT INTO Kinds (Txt, Area, Num, Pct, Chk, Dt, DOnly, TOnly, Combo, Popup, RadioI, RadioT, "
                      "RadioF, Slide, Lbl, Img) VALUES (NULL, 'a', NULL, 1.0 / 3, NULL, '2025-03-05 14:07:09', "
                      "'2025-03-05', 'any', 'abc', 'Beta', 1, 'B', 1.5, NULL, NULL, X'%1')")
           .arg(QString::fromLatin1(png.toHex())));
  const QString everything = QStringLiteral(
      "SELECT quote(Txt) || quote(Area) || quote(Num) || quote(Pct) || quote(Chk) || quote(Dt) || quote(DOnly) || "
      "quote(TOnly) || quote(Combo) || quote(Popup) || quote(RadioI) || quote(RadioT) || quote(RadioF) || "
      "quote(Slide) || quote(Lbl) || quote(Img) FROM Kinds");
  const QString before = Query(everything);
  Controls c = Open();
  Show(c, 1);
  c.connection->EditRow();
  ASSERT_TRUE(c.Inspect().EditingRow());
  c.connection->EditRow();
  ASSERT_FALSE(c.Inspect().EditingRow());
  // Equal strings include the Img bytes, so the PNG was not re-encoded.
  EXPECT_EQ(Query(everything), before);

  // A new picture is stored as JPEG.
  c.connection->EditRow();
  // Only CurrentImage is set, with no SetImage call; the save still stores the new picture as
  // JPEG.
  c.img->CurrentImage = SolidPicture(3, 2, fw::Color(200, 10, 10));
  c.connection->EditRow();
  EXPECT_TRUE(Stored(1, QStringLiteral("Img")).startsWith(QStringLiteral("X'FFD8")));
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

TEST_F(EditingValuesTest, AColumnThatCannotBeWrittenIsReportedAndTheSaveGoesOn) {
  const qint64 id = AddKinds(QStringLiteral("Txt"), QStringLiteral("'old'"));
  Controls c = Open({QStringLiteral("txt")}, true);
  Show(c, id);
  // Loading already reported the ghost, so only messages from the save are counted below.
  services->Clear();  // loading reported the control it could not fill
  c.connection->EditRow();
  c.txt->SetText(QStringLiteral("new"));
  // The baseline, so exactly one beep is expected from the failing column.
  const int beeps = services->BeepCount();
  c.connection->EditRow();
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Error: The column could not be set. Column: nosuchcolumn")});
  EXPECT_EQ(services->BeepCount(), beeps + 1);
  // The writable column is still saved and editing ends, despite the ghost's error.
  EXPECT_EQ(Stored(id, QStringLiteral("Txt")), QStringLiteral("'new'"));
  EXPECT_FALSE(c.Inspect().EditingRow());
}

// When a control counts as differing from the stored row: each case loads a row holding the stored
// value into one control, changes the control (or not) and asks.
TEST_F(EditingValuesTest, ChangeDetectionByControlClass) {
  const QByteArray png = PictureFile();
  // The PNG as an SQL blob literal, for AddKinds.
  const QString pngLiteral = QStringLiteral("X'") + QString::fromLatin1(png.toHex()) + QStringLiteral("'");
  struct Case {
    const char* name;
    const char* control;
    const char* column;
    QString stored;  // SQL literal
    std::function<void(Controls&)> change;
    bool changed;
  };
  // Leaves the control exactly as the load filled it.
  auto none = [](Controls&) {};
  // Some outcomes here are not the obvious ones. 0 typed over NULL counts as unchanged, but 0.4
  // counts as changed. A percent showing 1/3 rounded counts as unchanged. The time-only picker's
  // empty text counts as changed. A radio change on the REAL column counts as unchanged.
  const std::vector<Case> cases = {
      {"text as stored", "txt", "Txt", "'abc'", none, false},
      {"text differs in case", "txt", "Txt", "'abc'", [](Controls& c) { c.txt->SetText(QStringLiteral("ABC")); }, true},
      {"number 0 over NULL", "num", "Num", "NULL", [](Controls& c) { c.num->SetText(QStringLiteral("0")); }, false},
      {"number 0.4 over NULL", "num", "Num", "NULL", [](Controls& c) { c.num->SetText(QStringLiteral("0.4")); }, true},
      {"number 2 over NULL", "num", "Num", "NULL", [](Controls& c) { c.num->SetText(QStringLiteral("2")); }, true},
      {"number 7 over 5", "num", "Num", "5", [](Controls& c) { c.num->SetText(QStringLiteral("7")); }, true},
      {"number 5 over 5", "num", "Num", "5", [](Controls& c) { c.num->SetText(QStringLiteral("5")); }, false},
      {"percent 12.5 over 0.125", "pct", "Pct", "0.125", none, false},
      {"percent 12.6 over 0.125", "pct", "Pct", "0.125", [](Controls& c) { c.pct->SetText(QStringLiteral("12.6")); },
       true},
      {"percent shown to 15 digits", "pct", "Pct", "1.0 / 3", none, false},
      {"check box unchecked over NULL", "chk", "Chk", "NULL", none, false},
      {"check box checked over NULL", "chk", "Chk", "NULL", [](Controls& c) { c.chk->SetValue(true); }, true},
      {"no picture over a picture", "img", "Img", pngLiteral, [](Controls& c) { c.img->CurrentImage = nullptr; },
       false},
      {"picture over NULL", "img", "Img", "NULL",
       [](Controls& c) { c.img->CurrentImage = SolidPicture(3, 2, fw::Color(1, 2, 3)); }, true},
      {"picture as stored", "img", "Img", pngLiteral, none, false},
      {"date not loaded", "dt", "Dt", "NULL", none, false},
      {"date as stored", "dt", "Dt", "'2025-03-05 14:07:09'", none, false},
      {"date a second later", "dt", "Dt", "'2025-03-05 14:07:09'",
       [](Controls& c) { c.dt->SetSelectedDate(fw::DateTime(2025, 3, 5, 14, 7, 10)); }, true},
      {"date only, time differs", "dOnly", "DOnly", "'2025-03-05'",
       [](Controls& c) { c.dOnly->SetSelectedDate(fw::DateTime(2025, 3, 5, 18, 0, 0)); }, false},
      {"time mode compares empty text", "tOnly", "TOnly", "'2025-03-05 14:07:09'", none, true},
      {"radio text, none selected over NULL", "radioT", "RadioT", "NULL", none, false},
      {"radio text as stored", "radioT", "RadioT", "'B'", none, false},
      {"radio text cleared", "radioT", "RadioT", "'B'", [](Controls& c) { c.radioT->SetSelectedIndex(-1); }, true},
      {"radio index as stored", "radioI", "RadioI", "1", none, false},
      {"radio index changed", "radioI", "RadioI", "1", [](Controls& c) { c.radioI->SetSelectedIndex(2); }, true},
      {"radio over a floating column", "radioF", "RadioF", "1.5", [](Controls& c) { c.radioF->SetSelectedIndex(2); },
       false},
      {"pop-up as stored", "popup", "Popup", "'Beta'", none, false},
      {"pop-up changed", "popup", "Popup", "'Beta'", [](Controls& c) { c.popup->SetSelectedRowIndex(0); }, true},
      {"slider changed", "slide", "Slide", "10", [](Controls& c) { c.slide->SetValue(11); }, true},
      {"label changed", "lbl", "Lbl", "'x'", [](Controls& c) { c.lbl->SetText(QStringLiteral("y")); }, true},
      {"combo as stored", "combo", "Combo", "'abc'", none, false},
  };
  // Each case adds its own row and opens a new window holding only its control, so cases cannot
  // see each other's values.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const qint64 id = AddKinds(QString::fromUtf8(k.column), k.stored);
    Controls c = Open({QString::fromUtf8(k.control)});
    Show(c, id);
    k.change(c);
    // Asked right after the change, with no Edit pressed, so detection does not depend on editing
    // mode.
    EXPECT_EQ(c.Inspect().CurrentRowChanged(), k.changed);
  }
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

TEST_F(EditingValuesTest, AColumnThatCannotBeReadIsReportedOnceAndCountsUnchanged) {
  // The ghost column cannot be read; after the load's report is cleared, the change check reports
  // once and counts the row unchanged.
  const qint64 id = AddKinds(QStringLiteral("Txt"), QStringLiteral("'abc'"));
  Controls c = Open({QStringLiteral("txt")}, true);
  Show(c, id);
  services->Clear();
  EXPECT_FALSE(c.Inspect().CurrentRowChanged());
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("Determining if the value of column has changed could not be completed because "
                                       "the column could not be accessed. Column: nosuchcolumn")});
}

// Needs no database; a default-built connection's probe is used only for ArePicturesIdentical.
TEST(EditingPictures, PicturesAreIdenticalWithinFiftyPerComponent) {
  struct Case {
    const char* name;
    int width2, height2;
    int component;  // 0 red, 1 green, 2 blue, 3 alpha of pixel (1, 1) in the second picture
    int delta;
    bool identical;
  };
  // Per-component tolerance is 50: 50 apart is identical and 51 is not, for either sign and for
  // alpha too. Any size difference is never identical.
  const Case cases[] = {
      {"equal", 3, 3, 0, 0, true},
      {"red 50 apart", 3, 3, 0, 50, true},
      {"red 51 apart", 3, 3, 0, 51, false},
      {"blue 51 apart", 3, 3, 2, -51, false},
      {"alpha 51 apart", 3, 3, 3, 51, false},
      {"one pixel wider", 4, 3, 0, 0, false},
      {"one pixel lower", 3, 4, 0, 0, false},
  };
  // Constructed with no database or controls.
  VURov::TableConnection connection;
  VURov::TableConnectionProbe inspect(connection);
  const fw::Color base(100, 100, 100);
  const fw::PicturePtr a = SolidPicture(3, 3, base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fw::PicturePtr b = SolidPicture(c.width2, c.height2, base);
    // Starts from base and shifts one component, e.g. red 100 + 51 = 151, so exactly one value
    // moves.
    int rgba[4] = {base.Red(), base.Green(), base.Blue(), base.Alpha()};
    rgba[c.component] += c.delta;
    // Only pixel (1, 1) differs from picture a.
    b->Surface().SetPixel(1, 1, fw::Color(rgba[0], rgba[1], rgba[2], rgba[3]));
    EXPECT_EQ(inspect.ArePicturesIdentical(a, b), c.identical);
  }
  // A missing picture is never identical, even when both are missing.
  EXPECT_FALSE(inspect.ArePicturesIdentical(a, nullptr));
  EXPECT_FALSE(inspect.ArePicturesIdentical(nullptr, nullptr));
}

}  // namespace
}  // namespace editingtest
