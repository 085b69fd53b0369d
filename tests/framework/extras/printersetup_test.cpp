// The printer setup: its settings text, the optional settings file, its page geometry and the
// printer dialog through the system services.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include "framework/desktop/DesktopServices.h"
#include "framework/report/PrinterSetup.h"
#include "tests/support/PrinterAnswers.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedServicesFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using fw::PrinterSetup;

// One line of the settings text per key, as Settings gives them.
QString Line(const PrinterSetup& setup, const QString& key) {
  // Line scans the text that Settings gives for the first line that starts with "key=" and returns
  // what follows the equals sign, so a key present with an empty value gives an empty string
  // rather than the marker.
  for (const QString& line : setup.Settings().split(u'\n'))
    if (line.startsWith(key + u'=')) return line.mid(key.size() + 1);
  return QStringLiteral("(missing)");
}

TEST(PrinterSetupSettings, EachKeyOfTheTextIsApplied) {
  // A fresh setup supplies the expected line for every case whose text must leave its key
  // unchanged.
  const PrinterSetup defaults;
  struct Case {
    const char* text;
    const char* key;
    const char* expected;  // nullptr: the default stays
  };
  const Case cases[] = {
      {"paper=Letter", "paper", "Letter"},
      {"paper=a4", "paper", "A4"},
      {"  paper = legal  \r\n", "paper", "Legal"},
      {"\xEF\xBB\xBFpaper=A5", "paper", "A5"},  // a byte-order mark before the first key
      {"paper=Napkin", "paper", nullptr},
      {"orientation=landscape", "orientation", "landscape"},
      {"orientation=LANDSCAPE\r\norientation=portrait", "orientation", "portrait"},  // the last line wins
      {"orientation=sideways", "orientation", nullptr},
      {"copies=3", "copies", "3"},
      {"copies=99", "copies", "99"},
      {"copies=0", "copies", nullptr},
      {"copies=100", "copies", nullptr},
      {"copies=two", "copies", nullptr},
      {"duplex=long", "duplex", "long"},
      {"duplex=short", "duplex", "short"},
      {"duplex=none", "duplex", "none"},
      {"color=no", "color", "no"},
      {"color=yes", "color", "yes"},
      {"color=maybe", "color", nullptr},
      {"printer=No Such Printer", "printer", nullptr},  // an unknown printer keeps the default one
      {"paper Letter\n=Letter\nsize=Letter\ngarbage", "paper", nullptr},
  };
  // Two-sided printing is kept only by a printer that can do it (not by PDF output, without printers).
  const bool twoSided = QPrinterInfo::defaultPrinter().supportedDuplexModes().contains(QPrinter::DuplexLongSide);
  // Each case starts from a new PrinterSetup, so values applied by an earlier case cannot carry
  // over into a later one.
  for (const Case& c : cases) {
    PrinterSetup setup;
    setup.SetSettings(QString::fromUtf8(c.text));
    const QString key = QString::fromLatin1(c.key);
    // A duplex value is expected to apply only when the default printer supports long-side duplex;
    // otherwise the default's line is expected, just as for a nullptr case. For example,
    // "duplex=short" on a machine without printers expects the default duplex line.
    const bool applies = c.expected && (key != u"duplex" || twoSided);
    EXPECT_EQ(Line(setup, key), applies ? QString::fromLatin1(c.expected) : Line(defaults, key)) << c.text;
  }
}

TEST(PrinterSetupSettings, TextRoundTripsAndGivesThePaperGeometry) {
  PrinterSetup setup;
  setup.SetSettings(QStringLiteral("paper=Letter\norientation=landscape\ncopies=2\nduplex=short\ncolor=no\nfoo=bar"));
  EXPECT_TRUE(setup.Landscape());
  // Letter is 612 by 792 points, and landscape swaps the sides, giving a width of 792 and a height
  // of 612.
  EXPECT_DOUBLE_EQ(setup.PageWidth(), 792);
  EXPECT_DOUBLE_EQ(setup.PageHeight(), 612);
  EXPECT_GE(setup.Resolution(), 300);

  PrinterSetup copy;
  // Copying a setup through its text must reproduce that text exactly, so Settings and SetSettings
  // agree on the format.
  copy.SetSettings(setup.Settings());
  EXPECT_EQ(copy.Settings(), setup.Settings());

  // Assigning the text starts from the defaults again: what it does not name goes back to them.
  setup.SetSettings(QStringLiteral("paper=A4"));
  EXPECT_FALSE(setup.Landscape());
  // A4 portrait is 841.89 points high, checked to within 0.01.
  EXPECT_NEAR(setup.PageHeight(), 841.89, 0.01);
  // The copies=2 from the earlier text is gone, and the default of 1 is back.
  EXPECT_EQ(Line(setup, "copies"), QStringLiteral("1"));
}

TEST(PrinterSetupSettings, SettingsFileIsReadWhenPresentReadableAndSmallEnough) {
  testsupport::TempFolder temp;
  const auto file = [&](const QString& name) { return temp.Item(name); };
  temp.WriteFile(QStringLiteral("small.txt"), "paper=Letter\r\n");
  // "paper=Letter\n" is 13 bytes, so this file is exactly kSettingsFileLimit bytes and must still
  // be read. over.txt is one byte longer and must be refused.
  temp.WriteFile(QStringLiteral("limit.txt"),
                 "paper=Letter\n" + QByteArray(PrinterSetup::kSettingsFileLimit - 13, '#'));
  temp.WriteFile(QStringLiteral("over.txt"), "paper=Letter\n" + QByteArray(PrinterSetup::kSettingsFileLimit - 12, '#'));
  // A folder with a settings file's name exists but is not a file, so it must be refused too.
  QDir().mkpath(temp.Path(QStringLiteral("folder.txt")));

  EXPECT_EQ(PrinterSetup::ReadSettingsFile(file("small.txt")), QStringLiteral("paper=Letter\r\n"));
  EXPECT_TRUE(PrinterSetup::ReadSettingsFile(file("limit.txt")).has_value());
  EXPECT_FALSE(PrinterSetup::ReadSettingsFile(file("over.txt")).has_value());
  EXPECT_FALSE(PrinterSetup::ReadSettingsFile(file("missing.txt")).has_value());
  EXPECT_FALSE(PrinterSetup::ReadSettingsFile(file("folder.txt")).has_value());
  // An empty FolderItem names no file and gives no text.
  EXPECT_FALSE(PrinterSetup::ReadSettingsFile(fw::FolderItem()).has_value());
  if (::geteuid() != 0) {  // root reads any file
    // With only owner write permission, the file exists but cannot be opened for reading.
    QFile::setPermissions(temp.Path(QStringLiteral("small.txt")), QFileDevice::WriteOwner);
    EXPECT_FALSE(PrinterSetup::ReadSettingsFile(file("small.txt")).has_value());
  }
}

class PrinterSetupDialog : public testsupport::ScriptedServicesTest {};

TEST_F(PrinterSetupDialog, TheFileInTheResourcesFolderIsAppliedBeforeTheDialogShows) {
  testsupport::TempFolder resources;
  // ApplySettingsFile looks for PrinterSetup.txt in the resources folder, which points here at an
  // empty temporary folder. The first call therefore finds nothing and returns false.
  fw::SpecialFolder::SetResourcesOverride(resources.Path());
  PrinterSetup setup;
  EXPECT_FALSE(setup.ApplySettingsFile());
  resources.WriteFile(QStringLiteral("PrinterSetup.txt"), "orientation=landscape\ncopies=4\n");
  EXPECT_TRUE(setup.ApplySettingsFile());
  fw::SpecialFolder::SetResourcesOverride(QStringLiteral(VANTREL_RESOURCES_DIR));

  int copiesSeen = 0;
  // The queued answer records the copy count the dialog sees and then cancels. This shows that the
  // file's copies=4 reached the printer before the dialog, and the cancel makes ShowPrinterDialog
  // return false.
  services->QueuePrinterDialogAnswer([&](QPrinter* printer) {
    copiesSeen = printer->copyCount();
    return false;
  });
  EXPECT_FALSE(setup.ShowPrinterDialog());
  EXPECT_EQ(copiesSeen, 4);

  testsupport::TempFolder out;
  services->QueuePrinterDialogAnswer(testsupport::PrintToPdf(out.Path(QStringLiteral("p.pdf"))));
  EXPECT_TRUE(setup.ShowPrinterDialog());
  EXPECT_EQ(setup.Printer().outputFormat(), QPrinter::PdfFormat);
  // Accepting with PDF output keeps the geometry the settings file applied.
  EXPECT_DOUBLE_EQ(setup.PageWidth(), 792);  // Letter, still landscape
  // Each ShowPrinterDialog call uses up one queued answer, so two calls give a count of 2.
  EXPECT_EQ(services->PrinterDialogCount(), 2);
}

TEST(DesktopServicesPrinterDialog, WithoutAProviderThePrinterDialogCountsAsCancelled) {
  // The provider is global, so its earlier presence is recorded and InstallPrinterDialog puts it
  // back at the end for the tests that follow.
  const bool had = fw::DesktopServices::HasPrinterDialogProvider();
  fw::DesktopServices::SetPrinterDialogProvider(nullptr);
  EXPECT_FALSE(fw::DesktopServices::HasPrinterDialogProvider());
  QPrinter printer;
  EXPECT_FALSE(fw::DesktopServices().ShowPrinterDialog(&printer));

  QPrinter* seen = nullptr;
  // The provider receives the very QPrinter passed to ShowPrinterDialog, and its return value
  // becomes the dialog's result.
  fw::DesktopServices::SetPrinterDialogProvider([&](QPrinter* p) {
    seen = p;
    return true;
  });
  EXPECT_TRUE(fw::DesktopServices::HasPrinterDialogProvider());
  EXPECT_TRUE(fw::DesktopServices().ShowPrinterDialog(&printer));
  EXPECT_EQ(seen, &printer);

  fw::DesktopServices::SetPrinterDialogProvider(nullptr);
  if (had) fw::PrinterSetup::InstallPrinterDialog();
}

}  // namespace
