// Message dialogs and save dialogs through the services seam, file types as dialog filters, and one
// real Qt dialog answered by a timer.

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "framework/desktop/DesktopServices.h"
#include "framework/desktop/FileType.h"
#include "framework/desktop/MessageDialog.h"
#include "framework/desktop/SaveFileDialog.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

// The scripted fixture installs test services, so dialogs never open; the tests queue their
// answers and read back each recorded request.
class DialogsTest : public testsupport::ScriptedServicesTest {};

TEST_F(DialogsTest, MessageDialogReturnsThePressedButtonAndOnlyOneIsDefault) {
  // Each answer is paired with its index into the buttons array built after ShowModal, covering
  // all three buttons.
  const std::vector<std::pair<fw::DialogButton, int>> answers = {
      {fw::DialogButton::Action, 0}, {fw::DialogButton::Cancel, 1}, {fw::DialogButton::Alternate, 2}};
  for (const auto& [answer, expectedIndex] : answers) {
    SCOPED_TRACE(expectedIndex);
    fw::MessageDialog d;
    d.SetIcon(fw::MessageDialog::GraphicCaution);
    d.SetTitle(QStringLiteral("Delete"));
    d.SetMessage(QStringLiteral("Delete this entry?"));
    d.SetExplanation(QStringLiteral("This cannot be undone."));
    d.ActionButton().SetCaption(QStringLiteral("Delete"));
    d.CancelButton().SetVisible(true);
    // Cancel is made the default after Action, and the next check shows this clears Action's
    // default, so only one button is default at a time.
    d.CancelButton().SetDefault(true);
    d.AlternateActionButton().SetCaption(QStringLiteral("Archive"));
    d.AlternateActionButton().SetVisible(true);
    EXPECT_FALSE(d.ActionButton().Default());

    // The answer has to be queued before ShowModal, because the scripted services reply to the
    // next dialog request with it.
    services->QueueMessageDialogAnswer(answer);
    fw::MessageDialogButton* pressed = d.ShowModal();
    const fw::MessageDialogButton* buttons[] = {&d.ActionButton(), &d.CancelButton(), &d.AlternateActionButton()};
    EXPECT_EQ(pressed, buttons[expectedIndex]);

    const fw::MessageDialogRequest& r = services->MessageDialogs().back();
    EXPECT_EQ(r.icon, 1);
    EXPECT_EQ(r.title, QStringLiteral("Delete"));
    EXPECT_EQ(r.message, QStringLiteral("Delete this entry?"));
    EXPECT_EQ(r.explanation, QStringLiteral("This cannot be undone."));
    EXPECT_EQ(r.action.caption, QStringLiteral("Delete"));
    EXPECT_FALSE(r.action.isDefault);
    EXPECT_TRUE(r.cancel.visible && r.cancel.isDefault);
    // Cancel's caption was never set, so the request carries the caption the button has by
    // default.
    EXPECT_EQ(r.cancel.caption, QStringLiteral("Cancel"));
    EXPECT_FALSE(r.alternate.isDefault);
  }
  fw::MessageBox(QStringLiteral("Saved."));
  EXPECT_EQ(services->LastMessage(), QStringLiteral("Saved."));
  // MessageBox passes its text to the services and makes no beep.
  EXPECT_EQ(services->BeepCount(), 0);
}

TEST_F(DialogsTest, SaveDialogOffersRegisteredTypesAndAddsTheirExtension) {
  // The registry is shared across tests, so it is cleared at the start and again at the end to
  // keep types from leaking between tests.
  fw::FileType::ClearRegistry();
  auto sqlite = fw::FileType::Create();
  sqlite->SetName(QStringLiteral("SQLite"));
  sqlite->SetExtensions(QStringLiteral(".sqlite"));
  auto excel = fw::FileType::Create();
  excel->SetName(QStringLiteral("ms-excel/xlsx"));
  excel->SetExtensions(QStringLiteral(".xlsx"));
  auto pdf = fw::FileType::Create();
  pdf->SetName(QStringLiteral("PDF"));
  pdf->SetExtensions(QStringLiteral(".pdf"));
  pdf->SetMacType(QStringLiteral("PDF "));
  // Not yet turned into text, so not yet registered.
  EXPECT_EQ(fw::FileType::Registered(QStringLiteral("SQLite")), nullptr);
  // The implicit QString conversion registers the type just as ToString does for pdf.
  const QString sqliteText = *sqlite;
  const QString excelText = *excel;
  const QString pdfText = pdf->ToString();
  EXPECT_EQ(sqliteText, QStringLiteral("SQLite"));
  EXPECT_EQ(pdfText, QStringLiteral("PDF"));
  // Looking up lowercase "pdf" finds the type named "PDF", so lookup ignores case, and the MacType
  // set earlier is kept.
  EXPECT_EQ(fw::FileType::Registered(QStringLiteral("pdf"))->MacType(), QStringLiteral("PDF "));

  struct SaveCase {
    QString filter;
    QString suggested;
    QString answer;  // empty: the user cancels
    QStringList expectedFilters;
    QString expectedSuffix;
    QString expectedPath;  // empty: Nil
  };
  // Rows cover a missing extension being added, one already present, an uppercase extension not
  // doubled, a cancel that gives no item, an unknown name falling back to all files with no
  // suffix, and a semicolon list giving one filter per type with the first type's suffix.
  const std::vector<SaveCase> cases = {
      {sqliteText, "Backup", "/tmp/Backup", {"SQLite (*.sqlite)"}, "sqlite", "/tmp/Backup.sqlite"},
      {excelText, "Export.xlsx", "/tmp/Export.xlsx", {"ms-excel/xlsx (*.xlsx)"}, "xlsx", "/tmp/Export.xlsx"},
      {pdfText, "Report", "/tmp/report.PDF", {"PDF (*.pdf)"}, "pdf", "/tmp/report.PDF"},
      {pdfText, "Report", "", {"PDF (*.pdf)"}, "pdf", ""},
      {"Unknown", "x", "/tmp/x", {"All Files (*)"}, "", "/tmp/x"},
      {sqliteText + ";" + pdfText,
       "both",
       "/tmp/both",
       {"SQLite (*.sqlite)", "PDF (*.pdf)"},
       "sqlite",
       "/tmp/both.sqlite"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.filter.toStdString() + " -> " + c.answer.toStdString());
    // The answer is captured by value so the callable keeps it after this loop iteration ends.
    services->QueueSaveFileAnswer([answer = c.answer](const fw::SaveFileRequest&) { return answer; });
    const fw::FolderItem chosen = fw::ShowSaveFileDialog(c.filter, c.suggested);
    const fw::SaveFileRequest& r = services->SaveFileDialogs().back();
    EXPECT_EQ(r.filters, c.expectedFilters);
    EXPECT_EQ(r.defaultSuffix, c.expectedSuffix);
    EXPECT_EQ(r.suggestedName, c.suggested);
    // An empty answer stands for a cancel, which must give a FolderItem that is not valid.
    EXPECT_EQ(chosen.IsValid(), !c.expectedPath.isEmpty());
    if (chosen.IsValid()) {
      EXPECT_EQ(chosen.NativePath(), c.expectedPath);
    }
  }
  fw::FileType::ClearRegistry();
}

// The one test with a real dialog: a timer finds it and answers it as a user would.
TEST(RealDialogTest, ProductionMessageDialogIsAnsweredByATimer) {
  // Install hands back the services it replaced, so the real desktop services apply only inside
  // this test.
  auto previous = fw::SystemServices::Install(std::make_shared<fw::DesktopServices>());
  // The destructor puts the previous services back even when an ASSERT leaves the test early.
  struct Restore {
    std::shared_ptr<fw::SystemServices> s;
    ~Restore() { fw::SystemServices::Install(s); }
  } restore{previous};

  struct Answer {
    const char* name;
    std::function<void(QMessageBox*)> act;
    fw::DialogButton expected;
  };
  const std::vector<Answer> answers = {
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, fw::DialogButton::Cancel},
      {"action button",
       [](QMessageBox* box) {
         // The action button is found by its caption, because QMessageBox owns the buttons it
         // shows.
         for (QAbstractButton* b : box->buttons())
           if (b->text() == QStringLiteral("Remove")) b->click();
       },
       fw::DialogButton::Action},
      {"title bar close", [](QMessageBox* box) { box->close(); }, fw::DialogButton::Cancel},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.name);
    QStringList seen;
    // ShowModal blocks in its own event loop, so a timer started beforehand is what gets to run
    // while the dialog is open.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // Until the modal box exists, the timer keeps firing every 5 ms and does nothing.
      if (!box) return;
      // Stopping before acting keeps the timer from answering the same box twice or touching the
      // next iteration's box.
      poll.stop();
      // The texts are read before the action, because answering closes the box.
      seen << box->text() << box->informativeText() << box->windowTitle();
      for (QAbstractButton* b : box->buttons()) seen << b->text();
      a.act(box);
    });
    poll.start();
    fw::MessageDialog d;
    d.SetTitle(QStringLiteral("Confirm"));
    d.SetMessage(QStringLiteral("Remove the entry?"));
    d.SetExplanation(QStringLiteral("It is gone for good."));
    d.ActionButton().SetCaption(QStringLiteral("Remove"));
    d.CancelButton().SetVisible(true);
    fw::MessageDialogButton* pressed = d.ShowModal();
    const fw::MessageDialogButton* expected =
        a.expected == fw::DialogButton::Action ? &d.ActionButton() : &d.CancelButton();
    EXPECT_EQ(pressed, expected);
    // At least five entries are needed: message, explanation and title, then at least the two
    // button captions.
    ASSERT_GE(seen.size(), 5);
    EXPECT_EQ(seen.mid(0, 3), (QStringList{"Remove the entry?", "It is gone for good.", "Confirm"}));
    // Cancel's caption again comes from its default, since this test only made the button visible.
    EXPECT_TRUE(seen.contains(QStringLiteral("Remove")) && seen.contains(QStringLiteral("Cancel")));
  }
}

}  // namespace
