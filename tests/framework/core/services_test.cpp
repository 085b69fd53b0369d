// The scripted services: answers from queues, records, never blocking, and the install scope.
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include "framework/core/ScriptedServices.h"
#include "framework/core/System.h"

using fw::DialogButton;
using fw::MessageDialogRequest;
using fw::SaveFileRequest;
using fw::ScriptedServices;
using fw::SystemServices;

namespace {

// Builds a request that carries only the message text, leaving every other field at its default.
MessageDialogRequest Dialog(const char* message) {
  MessageDialogRequest r;
  r.message = message;
  return r;
}

// Each ShowMessageDialog call takes the front of the queue. The fixed answer gives Action to the
// first prompt. The callback then sees the second request, finds "delete" in it and answers
// Alternate. Both requests are recorded in order, nothing counts as a failure, and no queued
// answer is left.
TEST(ScriptedServices, AnswersMessageDialogsInQueueOrderAndRecordsThem) {
  ScriptedServices s;
  s.QueueMessageDialogAnswer(DialogButton::Action);
  s.QueueMessageDialogAnswer([](const MessageDialogRequest& r) {
    return r.message.contains("delete") ? DialogButton::Alternate : DialogButton::Cancel;
  });
  EXPECT_EQ(s.ShowMessageDialog(Dialog("You have unsaved changes.")), DialogButton::Action);
  EXPECT_EQ(s.ShowMessageDialog(Dialog("Are you sure you want to delete this record?")), DialogButton::Alternate);
  ASSERT_EQ(s.MessageDialogs().size(), 2u);
  EXPECT_EQ(s.MessageDialogs()[0].message, "You have unsaved changes.");
  EXPECT_TRUE(s.Failures().isEmpty());
  EXPECT_EQ(s.UnusedAnswers(), 0);
}

// With nothing queued, each dialog still answers: Cancel, an empty path or false. It also adds a
// failure that names the dialog by its message or title. The request is recorded all the same, so
// the save and printer counts are each 1.
TEST(ScriptedServices, AnUnexpectedDialogIsAFailureAnsweredCancel) {
  ScriptedServices s;
  EXPECT_EQ(s.ShowMessageDialog(Dialog("Surprise")), DialogButton::Cancel);
  SaveFileRequest save;
  save.title = "Save Backup Data";
  EXPECT_EQ(s.ShowSaveFileDialog(save), "");
  // The printer argument is null here; the test checks only that an unscripted call answers false.
  EXPECT_FALSE(s.ShowPrinterDialog(nullptr));
  EXPECT_EQ(s.Failures(), QStringList({"Unexpected message dialog: Surprise",
                                       "Unexpected save dialog: Save Backup Data", "Unexpected printer dialog"}));
  EXPECT_EQ(s.SaveFileDialogs().size(), 1u);
  EXPECT_EQ(s.PrinterDialogCount(), 1);
}

// The first answer lacks the suffix and gets ".pdf" added from defaultSuffix. The second already
// ends with it and comes back unchanged. A queued cancel answers an empty path without being a
// failure.
TEST(ScriptedServices, SaveAnswersCancelAndTheDefaultSuffix) {
  ScriptedServices s;
  s.QueueSaveFileAnswer("/tmp/report");
  s.QueueSaveFileAnswer("/tmp/report.pdf");
  s.QueueSaveFileCancel();
  SaveFileRequest pdf;
  pdf.defaultSuffix = "pdf";
  EXPECT_EQ(s.ShowSaveFileDialog(pdf), "/tmp/report.pdf");
  EXPECT_EQ(s.ShowSaveFileDialog(pdf), "/tmp/report.pdf");
  EXPECT_EQ(s.ShowSaveFileDialog(pdf), "");
  EXPECT_TRUE(s.Failures().isEmpty());
}

TEST(ScriptedServices, RecordsMessagesBeepsUrlsAndClipboard) {
  ScriptedServices s;
  QStringList seenByHook;
  // The hook receives each message box text as it is shown, so it ends up in the same order as
  // Messages().
  s.SetMessageBoxHook([&](const QString& text) { seenByHook << text; });
  s.ShowMessageBox("Data is backed up.");
  s.ShowMessageBox("Second");
  s.Beep();
  s.Beep();
  // ShowURL returns the value set here, and the URL is still recorded when that value is false.
  s.SetShowURLResult(false);
  EXPECT_FALSE(s.ShowURL("https://example.org/donate"));
  s.SetClipboardText("/home/user/Documents/Vantrel/Vantrel.sqlite");
  EXPECT_EQ(s.Messages(), QStringList({"Data is backed up.", "Second"}));
  EXPECT_EQ(seenByHook, s.Messages());
  EXPECT_EQ(s.LastMessage(), "Second");
  EXPECT_EQ(s.BeepCount(), 2);
  EXPECT_EQ(s.URLs(), QStringList({"https://example.org/donate"}));
  EXPECT_EQ(s.ClipboardText(), "/home/user/Documents/Vantrel/Vantrel.sqlite");

  // Clear resets the recorded messages and the beep count.
  s.Clear();
  EXPECT_TRUE(s.Messages().isEmpty());
  EXPECT_EQ(s.BeepCount(), 0);
}

// Scopes nest, and each one makes its own services current. fw::System::Beep reaches only the
// innermost scope. Leaving a scope restores whatever was current before it was entered.
TEST(ScriptedServices, ScopeInstallsAndPutsThePreviousServicesBack) {
  SystemServices* before = &SystemServices::Current();
  {
    fw::ScopedScriptedServices outer;
    EXPECT_EQ(&SystemServices::Current(), &outer.get());
    {
      fw::ScopedScriptedServices inner;
      fw::System::Beep();
      EXPECT_EQ(inner->BeepCount(), 1);
      EXPECT_EQ(outer->BeepCount(), 0);
    }
    EXPECT_EQ(&SystemServices::Current(), &outer.get());
  }
  EXPECT_EQ(&SystemServices::Current(), before);
}

}  // namespace
