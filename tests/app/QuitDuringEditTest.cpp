// Quitting (File > Exit) or closing the main window while an entry is edited or created: with
// unsaved changes the user is asked first; Cancel keeps everything as it was, Continue drops the
// change, writes the settings file and quits. With nothing unsaved nobody is asked.
#include <gtest/gtest.h>
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "ProgramFixture.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel::test {
namespace {

enum class Road { ExitItem, WindowClose };
// The entry form's state when quitting: an existing entry edited and changed, an existing entry
// opened for editing without a change, or a new entry being created.
enum class Form { EditChanged, EditUnchanged, NewEntry };

// One row of the table: asked says whether the unsaved-changes dialog must appear, answer is
// queued only in that case, and quits is the expected QuitRequested afterwards.
struct QuitCase {
  const char* name;
  Road road;
  Form form;
  bool asked;
  fw::DialogButton answer;  // when asked
  bool quits;
};
// Lets gtest print a case by its name in failure output.
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitDuringEdit : public ::testing::TestWithParam<QuitCase> {
 protected:
  void SetUp() override {
    folders_.MakeDataFolder();
    ASSERT_TRUE(QFile::copy(folders_.TemplateFile(), folders_.DataFile()));
    QFile::setPermissions(folders_.DataFile(), QFile::ReadOwner | QFile::WriteOwner);
    // A single entry with Amount 10, so the checks after a quit can tell whether the typed 777
    // reached the log.
    AddEntries(folders_.DataFile(), {{"2024-05-01 08:00:00", 10, "Laps", "Swimming", "Low", ""}});
    run_ = std::make_unique<ProgramRun>(folders_);
    ASSERT_TRUE(run_->Open());
  }
  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

TEST_P(QuitDuringEdit, AsksOnlyWithUnsavedChangesAndKeepsTheEditOnCancel) {
  const QuitCase& c = GetParam();
  // A QPointer turns null if the quit deletes the window, so it can be tested afterwards without
  // touching a deleted object.
  QPointer<Window1> w = &Window1::Instance();
  fw::ScriptedServices& services = run_->services();
  w->txtName().SetText("Dana");
  ASSERT_EQ(w->SearchResults().RowCount(), 1);
  // Segment 1 for a new entry, segment 3 for both edit forms, which start the same way on the one
  // found row.
  ASSERT_TRUE(ClickSegment(w->EditingButton1(), c.form == Form::NewEntry ? 1 : 3));
  if (c.form == Form::EditChanged) {
    w->numAmount().SetFocus();
    w->numAmount().QtLineEdit()->selectAll();
    // selectAll and then typing replaces the shown 10 with 777 keystroke by keystroke, the change
    // that must count as unsaved.
    QTest::keyClicks(w->numAmount().QtLineEdit(), "777");
  }
  const QString shownAmount = w->numAmount().Text();
  // Drops what earlier steps recorded, so the dialog count below covers only the quit.
  services.Clear();
  if (c.asked) services.QueueMessageDialogAnswer(c.answer);

  if (c.road == Road::ExitItem) {
    run_->app().MenuBar()->Child("FileMenu")->Child("FileQuit")->Action()->trigger();
  } else {
    w->close();  // as the title bar's close button does
  }

  EXPECT_TRUE(services.Failures().isEmpty()) << services.Failures().join("\n").toStdString();
  ASSERT_EQ(services.MessageDialogs().size(), c.asked ? 1u : 0u);
  if (c.asked) {
    const fw::MessageDialogRequest& q = services.MessageDialogs()[0];
    EXPECT_EQ(q.title, "Unsaved Changes");
    EXPECT_EQ(q.message, "You have unsaved changes.");
    EXPECT_EQ(q.explanation, "If you continue, your changes will not be saved.");
    EXPECT_EQ(q.action.caption, "Continue");
    EXPECT_EQ(q.cancel.caption, "Cancel");
    EXPECT_TRUE(q.cancel.visible);
    // Cancel is the default button, so the default choice keeps the edit.
    EXPECT_TRUE(q.cancel.isDefault);
    EXPECT_FALSE(q.action.isDefault);
  }
  EXPECT_EQ(run_->app().QuitRequested(), c.quits);
  if (c.quits) {
    // The window is either gone, leaving the QPointer null, or still exists but reports closed.
    EXPECT_TRUE(!w || w->IsClosed());
    EXPECT_EQ(ReadBytes(folders_.SettingsFile()), QByteArray("Dana"));
    EXPECT_EQ(CountRows(folders_.DataFile()), 1);
    EXPECT_EQ(CountRows(folders_.DataFile(), "Amount = 10"), 1);  // the change was not saved
  } else {
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->IsClosed());
    // SetUp writes no settings file, so its absence shows the cancelled quit did not write one.
    EXPECT_FALSE(QFileInfo::exists(folders_.SettingsFile()));
    // The edit goes on as it was.
    EXPECT_TRUE(w->cmbMeasureType().Enabled());
    EXPECT_EQ(w->numAmount().Text(), shownAmount);
    // The connection still holds the change; for NewEntry that is the unsaved new entry.
    EXPECT_TRUE(w->TrackingConnection().HasUnsavedChanges());
  }
}

// Seven cases; a new entry is tried only with the Exit item and Cancel. Where asked is false the
// answer field is unused, and each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuitDuringEdit,
    ::testing::Values(
        QuitCase{"ExitChangedCancel", Road::ExitItem, Form::EditChanged, true, fw::DialogButton::Cancel, false},
        QuitCase{"ExitChangedContinue", Road::ExitItem, Form::EditChanged, true, fw::DialogButton::Action, true},
        QuitCase{"ExitNewEntryCancel", Road::ExitItem, Form::NewEntry, true, fw::DialogButton::Cancel, false},
        QuitCase{"ExitNothingUnsaved", Road::ExitItem, Form::EditUnchanged, false, fw::DialogButton::Cancel, true},
        QuitCase{"CloseChangedCancel", Road::WindowClose, Form::EditChanged, true, fw::DialogButton::Cancel, false},
        QuitCase{"CloseChangedContinue", Road::WindowClose, Form::EditChanged, true, fw::DialogButton::Action, true},
        QuitCase{"CloseNothingUnsaved", Road::WindowClose, Form::EditUnchanged, false, fw::DialogButton::Cancel, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::test
