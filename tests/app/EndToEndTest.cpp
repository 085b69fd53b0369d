// The real main window driven as a user would, with HOME in a temporary folder: first start, a log
// with entries, search as you type, edit, new, refresh, delete, and the name carried to the next start.
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "ProgramFixture.h"
#include "binding/TableConnection.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel::test {
namespace {

enum Segments { kDelete = 0, kNew = 1, kUndo = 2, kEdit = 3 };

// HOME is a fresh temporary folder; Documents is found from it as in production.
class TemporaryHome {
 public:
  TemporaryHome() : oldHome_(qgetenv("HOME")) {
    qputenv("HOME", dir_.path().toUtf8());
    fw::SpecialFolder::SetDocumentsOverride(QString());
  }
  ~TemporaryHome() { qputenv("HOME", oldHome_); }
  QString DataFile() const { return dir_.path() + "/Documents/Vantrel/Vantrel.sqlite"; }
  QString SettingsFile() const { return dir_.path() + "/Documents/Vantrel/Vantrel.dta"; }

 private:
  QTemporaryDir dir_;
  QByteArray oldHome_;
};

// The folders fixture is only used for its resources setting here; HOME decides Documents.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { fw::SpecialFolder::SetDocumentsOverride(QString()); }
  PrivateFolders resources_;
};

QStringList ListColumn(VURov::QueryRowsListBox& list, int column) {
  QStringList cells;
  for (int r = 0; r < list.RowCount(); ++r) cells << list.CellTextAt(r, column);
  return cells;
}

TEST_F(EndToEnd, AUserWorksThroughTheLog) {
  TemporaryHome home;

  // First start: the data folder and the log are made from the template; the list is empty.
  {
    ProgramRun run(resources_);
    ASSERT_TRUE(run.Open());
    ASSERT_TRUE(QFileInfo(home.DataFile()).isFile());
    EXPECT_EQ(Window1::Instance().SearchResults().RowCount(), 0);
    EXPECT_EQ(CountRows(home.DataFile()), 0);
  }
  EXPECT_EQ(QFileInfo(home.SettingsFile()).size(), 0);  // closing wrote the empty name

  AddEntries(home.DataFile(), {
                                  {"2024-03-02 07:30:00", 320, "Calories Burned", "Running", "High", "park"},
                                  {"2024-03-15 18:00:00", 45, "Duration Minutes", "Yoga", "Low", ""},
                                  {"2024-04-01 06:45:00", 5, "Distance Kilometers", "Walking", "Moderate", ""},
                                  {"2025-01-10 12:00:00", 12, "Laps", "Swimming", "High", "pool"},
                              });

  // Second start with entries: all listed, the first one shown in the form.
  ProgramRun run(resources_);
  fw::SpecialFolder::SetDocumentsOverride(QString());
  ASSERT_TRUE(run.Open());
  Window1& w = Window1::Instance();
  VURov::QueryRowsListBox& list = w.SearchResults();
  ASSERT_EQ(list.RowCount(), 4);
  EXPECT_EQ(list.SelectedRowIndex(), 0);
  const int firstAmount = list.CellTextAt(0, 1).toInt();
  EXPECT_EQ(w.numAmount().Text().toInt(), firstAmount);
  EXPECT_FALSE(w.cmbMeasureType().Enabled());
  EXPECT_EQ(w.cmbMeasureType().Text(), list.CellTextAt(0, 2));

  // Typing narrows the list as the user types.
  w.SearchTracking().SetFocus();
  QTest::keyClicks(w.SearchTracking().QtLineEdit(), "2024-03");
  EXPECT_EQ(w.SearchTracking().Text(), "2024-03");
  QStringList dates = ListColumn(list, 0);
  ASSERT_EQ(dates.size(), 2);
  for (const QString& d : dates) EXPECT_TRUE(d.startsWith("2024-03")) << d.toStdString();
  for (int i = 0; i < 4; ++i) QTest::keyClick(w.SearchTracking().QtLineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(w.SearchTracking().Text(), "202");
  EXPECT_EQ(list.RowCount(), 4);
  QTest::keyClicks(w.SearchTracking().QtLineEdit(), "5");
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.CellTextAt(0, 0), "2025-01-10 12:00:00");
  w.SearchTracking().SetText(QString());
  ASSERT_EQ(list.RowCount(), 4);

  // Edit, change Amount, Done: the database holds the change.
  list.SetSelectedRowIndex(1);
  const fw::Variant editedKey = list.RowTagAt(1);
  ASSERT_TRUE(ClickSegment(w.EditingButton1(), kEdit));
  EXPECT_EQ(w.EditingButton1().SegmentAt(kEdit)->Caption(), "Done");
  EXPECT_TRUE(w.cmbMeasureType().Enabled());
  w.numAmount().SetFocus();
  w.numAmount().QtLineEdit()->selectAll();
  QTest::keyClicks(w.numAmount().QtLineEdit(), "777");
  EXPECT_TRUE(w.EditingButton1().SegmentAt(kUndo)->Enabled());
  ASSERT_TRUE(ClickSegment(w.EditingButton1(), kEdit));
  EXPECT_EQ(w.EditingButton1().SegmentAt(kEdit)->Caption(), "Edit");
  EXPECT_EQ(CountRows(home.DataFile(), "ID = ? AND Amount = 777", {editedKey}), 1);
  EXPECT_TRUE(run.services().Messages().isEmpty()) << run.services().LastMessage().toStdString();

  // New, fill the four mandatory values, Done: one row inserted.
  ASSERT_TRUE(ClickSegment(w.EditingButton1(), kNew));
  w.dtpDate().SetSelectedDate(fw::DateTime(2025, 2, 20, 9, 15, 0));
  w.numAmount().SetText("61");
  w.cmbMeasureType().SetText("Steps");
  w.cmbActivity().SetText("Hiking");
  ASSERT_TRUE(ClickSegment(w.EditingButton1(), kEdit));
  EXPECT_TRUE(run.services().Messages().isEmpty()) << run.services().LastMessage().toStdString();
  EXPECT_EQ(CountRows(home.DataFile()), 5);
  EXPECT_EQ(CountRows(home.DataFile(),
                      "Amount = 61 AND MeasureType = 'Steps' AND Activity = 'Hiking' AND "
                      "DateTime LIKE '2025-02-20 09:15%'"),
            1);
  EXPECT_EQ(list.RowCount(), 4);  // the list shows a new entry only after a refresh

  // Refresh lists the new entry.
  ClickControl(w.btnRefresh());
  ASSERT_EQ(list.RowCount(), 5);
  const int newRow = ListColumn(list, 1).indexOf("61");
  ASSERT_GE(newRow, 0);

  // Delete, answered "Delete": the entry is gone.
  list.SetSelectedRowIndex(newRow);
  EXPECT_EQ(w.numAmount().Text(), "61");
  run.services().QueueMessageDialogAnswer(fw::DialogButton::Action);
  ASSERT_TRUE(ClickSegment(w.EditingButton1(), kDelete));
  ASSERT_EQ(run.services().MessageDialogs().size(), 1u);
  EXPECT_EQ(run.services().MessageDialogs()[0].action.caption, "Delete");
  EXPECT_EQ(CountRows(home.DataFile()), 4);
  EXPECT_EQ(CountRows(home.DataFile(), "Amount = 61"), 0);
  EXPECT_EQ(list.RowCount(), 4);

  // The name is written at closing and comes back at the next start.
  w.txtName().SetFocus();
  QTest::keyClicks(w.txtName().QtLineEdit(), "Dana");
  EXPECT_EQ(run.app().myName, "Dana");
  run.End();
  EXPECT_EQ(ReadBytes(home.SettingsFile()), QByteArray("Dana"));

  ProgramRun next(resources_);
  ASSERT_TRUE(next.Open());
  EXPECT_EQ(Window1::Instance().txtName().Text(), "Dana");
  EXPECT_EQ(Window1::Instance().SearchResults().RowCount(), 4);
}

// The window's database object never creates a missing log: the search reports it.
TEST_F(EndToEnd, MissingLogIsReportedNotCreated) {
  TemporaryHome home;
  ProgramRun run(resources_);
  fw::SpecialFolder::SetDocumentsOverride(QString());
  run.app().Event_Opening();
  ASSERT_TRUE(QFile::remove(home.DataFile()));  // gone before the window hands it over
  LateStartup();
  ASSERT_TRUE(run.WaitForOpeningPass());
  EXPECT_FALSE(QFileInfo::exists(home.DataFile()));
  EXPECT_EQ(Window1::Instance().SearchResults().RowCount(), 0);
  ASSERT_FALSE(run.services().Messages().isEmpty());
  EXPECT_TRUE(run.services().Messages().first().startsWith("Database Error: "))
      << run.services().Messages().first().toStdString();
}

}  // namespace
}  // namespace vantrel::test
