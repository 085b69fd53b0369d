#pragma once
// The program with a log of our own entries, a fixed clock and a pinned locale, for the report
// commands' tests. Files the tests choose go into a folder of their own.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QString>
#include <memory>
#include <vector>

#include "app/Window1.h"
#include "framework/core/DateTime.h"
#include "framework/core/Locale.h"
#include "framework/desktop/DesktopCanvas.h"
#include "tests/app/ProgramFixture.h"

namespace vantrel::test {

// "Today" in these tests.
inline fw::DateTime Today() { return fw::DateTime(2025, 4, 7, 10, 30, 0); }

// `count` entries, one a day backwards from today at 08:00, with texts that tell them apart.
inline std::vector<Entry> DailyEntries(int count) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    const fw::DateTime day = Today().SubtractInterval(0, 0, count - 1 - i);
    entries.push_back({day.SQLDate() + QStringLiteral(" 08:00:00"), i + 1, QStringLiteral("Minutes"),
                       QStringLiteral("Walking"), QStringLiteral("Low"), QStringLiteral("Entry %1").arg(i + 1)});
  }
  return entries;
}

class ReportsTest : public ::testing::Test {
 protected:
  // Makes the data file with the entries and opens the program on it.
  void Open(const std::vector<Entry>& entries) {
    ASSERT_TRUE(MakeLog(folders_, entries));
    run_ = std::make_unique<ProgramRun>(folders_);
    ASSERT_TRUE(run_->Open());
    services().SetNow(Today());
    QDir().mkpath(Out());
  }
  void TearDown() override {
    if (run_) {
      EXPECT_TRUE(services().Failures().isEmpty()) << services().Failures().join("\n").toStdString();
    }
  }

  Window1& w() { return Window1::Instance(); }
  fw::ScriptedServices& services() { return run_->services(); }
  bool OverlayShown() { return w().CanvasWorking().Visible(); }
  // A folder for the files the user picks.
  QString Out() const { return folders_.Root() + QStringLiteral("/out"); }

  fw::ScopedLocale locale_{QStringLiteral("en_US")};
  PrivateFolders folders_;
  std::unique_ptr<ProgramRun> run_;
};

// Where a text stands on a page of a PDF (its first occurrence from `from`), in points; empty when
// the page does not hold it.
inline QRectF PdfTextBox(QPdfDocument& pdf, int page, const QString& text, qsizetype from = 0) {
  const QString all = pdf.getAllText(page).text();
  const qsizetype at = all.indexOf(text, from);
  if (at < 0) return {};
  return pdf.getSelectionAtIndex(page, static_cast<int>(at), static_cast<int>(text.size())).boundingRectangle();
}

// The text of every page of a PDF file.
inline QStringList PdfPageTexts(const QString& path) {
  QPdfDocument pdf;
  if (pdf.load(path) != QPdfDocument::Error::None) return {};
  QStringList pages;
  for (int i = 0; i < pdf.pageCount(); ++i) pages << pdf.getAllText(i).text();
  return pages;
}

}  // namespace vantrel::test
