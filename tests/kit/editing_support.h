#pragma once
// Helpers of the editing tests: the exercise log's entry form on a real SQLite file (search field,
// result list, the four-part editing button and the six bound controls, designed as the main window
// designs them), clicks on the editing button's segments, a database whose failures a test can switch
// on, and a record of exceptions that reached the framework's unhandled-exception handler.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

#include "binding/TableConnection.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "framework/core/Exceptions.h"
#include "framework/core/UnhandledException.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/Segment.h"
#include "tests/kit/KitFixture.h"

namespace editingtest {

// A picture of one colour as a file of the format ("PNG", "JPEG"); a 3 by 2 PNG unless asked.
inline QByteArray PictureFile(const char* format = "PNG", int width = 3, int height = 2) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(10, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// An SQLite database whose operations can be made to fail, as a broken disk or a lost lock would.
class FailingDatabase : public fw::SQLiteDatabase {
 public:
  using fw::SQLiteDatabase::SQLiteDatabase;

  // Each returns True when the call is to fail; unset means it works.
  std::function<bool(const QString& sql)> failSelect;
  bool failBegin = false;
  bool failLastKey = false;
  bool zeroLastKey = false;

  void BeginTransaction() override {
    if (failBegin) throw fw::DatabaseException(QStringLiteral("cannot begin"));
    fw::SQLiteDatabase::BeginTransaction();
  }
  qint64 LastInsertedKey() override {
    if (failLastKey) throw fw::DatabaseException(QStringLiteral("no key"));
    if (zeroLastKey) return 0;
    return fw::SQLiteDatabase::LastInsertedKey();
  }

 protected:
  fw::RowSetPtr DoSelectSQL(const QString& sql, const std::vector<fw::Variant>& values) override {
    if (failSelect && failSelect(sql)) throw fw::DatabaseException(QStringLiteral("read failed"));
    return fw::SQLiteDatabase::DoSelectSQL(sql, values);
  }
};

// The entry form of the exercise log.
struct Form {
  Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  kittest::TestWindow* window = nullptr;
  VURov::TableConnection* connection = nullptr;
  VURov::SearchField* search = nullptr;
  VURov::QueryRowsListBox* list = nullptr;
  VURov::EditingButton* editing = nullptr;
  VURov::DateTimePicker* date = nullptr;
  VURov::NumberField* amount = nullptr;
  VURov::ComboBox* measure = nullptr;
  VURov::ComboBox* activity = nullptr;
  VURov::ComboBox* intensity = nullptr;
  VURov::TextArea* comment = nullptr;
  std::shared_ptr<FailingDatabase> database;
  QList<bool> states;  // every ControlsStateChanged, in order

  VURov::TableConnectionProbe Inspect() const { return VURov::TableConnectionProbe(*connection); }
  fw::Segment* Segment(const QString& action) const { return editing->SegmentAt(editing->ButtonIndex(action)); }
  bool Enabled(const QString& action) const { return Segment(action) && Segment(action)->Enabled(); }
  QString EditCaption() const { return Segment(QStringLiteral("Edit"))->Caption(); }

  // A user's click in the middle of the action's segment.
  void Click(const QString& action) const {
    const int index = editing->ButtonIndex(action);
    ASSERT_GE(index, 0) << action.toStdString();
    const int y = editing->height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < editing->width(); ++x) {
      if (editing->SegmentIndexAt(x, y) != index) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << "no segment on screen for " << action.toStdString();
    QTest::mouseClick(editing, Qt::LeftButton, {}, QPoint((first + last) / 2, y));
  }

  // Selects a list row as code does (the connection hears of it at once).
  void Select(int row) const { list->SetSelectedRowIndex(row); }
  // The list row that carries the key, or -1.
  int ListRowOf(qint64 key) const {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->RowTagAt(r) == fw::Variant(key)) return r;
    return -1;
  }
};

class EditingTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    kittest::KitTest::SetUp();
    previousHandler_ = fw::SetUnhandledExceptionHandler(
        [this](std::exception_ptr error) { unhandled << fw::DescribeException(error); });
  }
  void TearDown() override {
    kittest::KitTest::TearDown();
    fw::SetUnhandledExceptionHandler(previousHandler_);
    EXPECT_TRUE(unhandled.isEmpty()) << unhandled.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(services->UnusedAnswers(), 0) << "answers were queued for dialogs that never came";
  }

  // Builds the form, hands its connection the database file and binds it, as the main window's
  // opening does, then waits for the connection's opening pass (which lists every entry and shows the
  // first). `design` runs after the controls are made, before the window opens.
  // A database given here takes the place of the SQLite file (a server's, say).
  Form& OpenForm(const std::function<void(Form&)>& design = {}, fw::DatabasePtr database = nullptr) {
    forms_.push_back(std::make_unique<Form>());
    Form& f = *forms_.back();
    f.database = std::make_shared<FailingDatabase>(DatabasePath());
    f.window = BuildWindow(
        [&](kittest::TestWindow& w) {
          f.search = w.AddControl<VURov::SearchField>(QStringLiteral("SearchTracking"));
          f.search->SetBounds(9, 7, 373, 22);
          f.search->Table = QStringLiteral("Tracking");
          f.search->Columns = QStringLiteral("DateTime,Reading");
          f.search->ShowAllRowsByDefault = true;
          f.list = w.AddControl<VURov::QueryRowsListBox>(QStringLiteral("SearchResults"));
          f.list->SetBounds(9, 34, 373, 300);
          f.list->SetColumnCount(3);
          f.list->Table = QStringLiteral("Tracking");
          f.list->Columns = QStringLiteral("DateTime,Amount,MeasureType");
          f.editing = w.AddControl<VURov::EditingButton>(QStringLiteral("EditingButton1"));
          f.editing->SetBounds(418, 7, 348, 30);
          f.editing->Table = QStringLiteral("Tracking");
          f.editing->DeleteRow = f.editing->NewRow = f.editing->UndoRowChanges = f.editing->EditRow = true;
          for (const char* caption : {"Delete", "New", "Undo", "Edit"}) {
            auto* segment = new fw::Segment(QString::fromUtf8(caption));
            segment->SetWidth(83);
            f.editing->AddSegment(segment);
          }
          f.editing->ResizeSegmentsToFit();
          f.date = AddDataControl<VURov::DateTimePicker>(w, QStringLiteral("dtpDate"), QStringLiteral("Tracking"),
                                                         QStringLiteral("DateTime"), 2);
          f.date->Mandatory = true;
          f.amount = AddDataControl<VURov::NumberField>(w, QStringLiteral("numAmount"), QStringLiteral("Tracking"),
                                                        QStringLiteral("Amount"), 10);
          f.amount->Mandatory = true;
          f.measure = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbMeasureType"), QStringLiteral("Tracking"),
                                                      QStringLiteral("MeasureType"), 12);
          f.measure->Mandatory = true;
          f.measure->AddRows({QStringLiteral("Laps"), QStringLiteral("Steps"), QStringLiteral("Duration Minutes")});
          f.activity = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbActivity"), QStringLiteral("Tracking"),
                                                       QStringLiteral("Activity"), 13);
          f.activity->Mandatory = true;
          f.activity->AddRows({QStringLiteral("Swimming"), QStringLiteral("Walking"), QStringLiteral("Yoga")});
          f.intensity = AddDataControl<VURov::ComboBox>(w, QStringLiteral("cmbIntensity"), QStringLiteral("Tracking"),
                                                        QStringLiteral("Intensity"), 14);
          f.intensity->AddRows({QStringLiteral("Low"), QStringLiteral("Moderate"), QStringLiteral("High")});
          f.comment = AddDataControl<VURov::TextArea>(w, QStringLiteral("txtComments"), QStringLiteral("Tracking"),
                                                      QStringLiteral("Comment"), 16);
          // Each control its own place, so clicks reach the one meant.
          int top = 60;
          for (fw::DesktopUIControl* c : std::initializer_list<fw::DesktopUIControl*>{
                   f.date, f.amount, f.measure, f.activity, f.intensity, f.comment}) {
            c->SetBounds(418, top, 300, 24);
            top += 30;
          }
          f.connection = AddConnection(w, QStringLiteral("TrackingConnection"), QStringLiteral("Tracking"));
          f.connection->ControlsStateChanged = [states = &f.states](bool state) { states->append(state); };
          if (design) design(f);
        },
        [&](kittest::TestWindow& w) {
          f.connection->Connection = database ? database : f.database;
          f.connection->BindAllControls(&w);
        });
    EXPECT_TRUE(WaitForOpeningPass(*f.connection));
    return f;
  }

  // Entries read with the plain library.
  int Count(const QString& where = QString()) const {
    return Query(QStringLiteral("SELECT COUNT(*) FROM Tracking ") + where).toInt();
  }
  QString Cell(qint64 id, const QString& column) const {
    return Query(QStringLiteral("SELECT quote(%1) FROM Tracking WHERE ID = %2").arg(column).arg(id));
  }

  QStringList unhandled;

 private:
  fw::UnhandledExceptionHandler previousHandler_;
  std::vector<std::unique_ptr<Form>> forms_;
};

// The form over two entries; tests open it on one of them.
class TwoEntriesTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    first = AddEntry(QStringLiteral("2025-03-01 07:30:00"), QStringLiteral("100"), QStringLiteral("Laps"),
                     QStringLiteral("Swimming"), QStringLiteral("High"), QStringLiteral("first"));
    second = AddEntry(QStringLiteral("2025-03-02 08:00:00"), QStringLiteral("200"), QStringLiteral("Steps"),
                      QStringLiteral("Walking"), QStringLiteral("Low"), QStringLiteral("second"));
  }

  // Opens the form and shows the entry with the key.
  Form& OpenOn(qint64 key, const std::function<void(Form&)>& design = {}) {
    Form& f = OpenForm(design);
    const int row = f.ListRowOf(key);
    EXPECT_GE(row, 0);
    f.Select(row);
    EXPECT_EQ(f.Inspect().PrimaryKeyValue(), fw::Variant(key));
    return f;
  }

  qint64 first = 0;
  qint64 second = 0;
};

}  // namespace editingtest
