// Folder items, special folders and text streams against a real temporary folder.
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <stdexcept>

#include "framework/core/Exceptions.h"
#include "framework/core/FolderItem.h"
#include "framework/core/TextStreams.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

using fw::FolderItem;
using fw::IOException;
using testsupport::TempFolder;

namespace {

template <typename F>
QString IOMessage(F&& f) {
  try {
    f();
  } catch (const IOException& e) {
    return e.Message();
  }
  return QStringLiteral("<no IOException>");
}

TEST(FolderItem, ChildNameParentAndPaths) {
  TempFolder tmp;
  const FolderItem folder = tmp.Folder();
  const FolderItem file = folder.Child("Vantrel").Child("Vantrel.sqlite");
  ASSERT_TRUE(file.IsValid());
  EXPECT_EQ(file.NativePath(), tmp.Path("Vantrel/Vantrel.sqlite"));
  EXPECT_EQ(file.Name(), "Vantrel.sqlite");
  EXPECT_EQ(file.DisplayName(), "Vantrel.sqlite");
  EXPECT_EQ(file.Extension(), "sqlite");
  EXPECT_EQ(file.Parent().Parent(), folder);
  EXPECT_FALSE(file.Exists());  // a location, not yet a file

  // Names that would leave the folder form no location.
  for (const char* bad : {"", ".", "..", "../x", "a/b"}) EXPECT_FALSE(folder.Child(bad).IsValid()) << bad;
  EXPECT_FALSE(FolderItem().Child("x").IsValid());
  EXPECT_FALSE(FolderItem("/").Parent().IsValid());
}

TEST(FolderItem, CreateFolderMakesParentsAndReportsAFileInTheWay) {
  TempFolder tmp;
  const FolderItem deep = tmp.Folder().Child("a").Child("b").Child("c");
  deep.CreateFolder();
  EXPECT_TRUE(deep.Exists());
  EXPECT_TRUE(deep.IsFolder());
  deep.CreateFolder();  // already there: nothing happens

  tmp.WriteFile("plain", "x");
  const FolderItem blocked = tmp.Item("plain");
  EXPECT_THROW(blocked.CreateFolder(), IOException);
  const QString message = IOMessage([&] { blocked.Child("sub").CreateFolder(); });
  EXPECT_TRUE(message.contains("plain/sub")) << message.toStdString();
  EXPECT_TRUE(message.contains("Not a directory")) << message.toStdString();  // the system's reason
}

TEST(FolderItem, CopyToCopiesBytesIntoFoldersAndNeverOverwrites) {
  TempFolder tmp;
  const QByteArray bytes("SQLite format 3\0\x01\x02 binary", 26);
  tmp.WriteFile("data/Vantrel.sqlite", bytes);
  const FolderItem source = tmp.Item("data/Vantrel.sqlite");

  const FolderItem backup = tmp.Item("backup.sqlite");
  source.CopyTo(backup);
  EXPECT_EQ(TempFolder::ReadFile(backup.NativePath()), bytes);

  // An existing folder as destination: the copy goes inside under the same name.
  tmp.Folder().Child("into").CreateFolder();
  source.CopyTo(tmp.Item("into"));
  EXPECT_EQ(TempFolder::ReadFile(tmp.Path("into/Vantrel.sqlite")), bytes);

  // An existing target is left alone and reported.
  tmp.WriteFile("taken.sqlite", "old");
  const QString message = IOMessage([&] { source.CopyTo(tmp.Item("taken.sqlite")); });
  EXPECT_TRUE(message.contains("taken.sqlite")) << message.toStdString();
  EXPECT_TRUE(message.contains("already exists")) << message.toStdString();
  EXPECT_EQ(TempFolder::ReadFile(tmp.Path("taken.sqlite")), "old");

  // A missing source and an unwritable place fail with the system's reason, leaving nothing behind.
  EXPECT_TRUE(IOMessage([&] { tmp.Item("missing").CopyTo(tmp.Item("x")); }).contains("does not exist"));
  const QString noFolder = IOMessage([&] { source.CopyTo(tmp.Item("no/such/folder/x.sqlite")); });
  EXPECT_TRUE(noFolder.contains("x.sqlite")) << noFolder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(tmp.Path("no")));
}

TEST(FolderItem, CopyToCopiesAFolderWithItsContent) {
  TempFolder tmp;
  tmp.WriteFile("src/a.txt", "A");
  tmp.WriteFile("src/sub/b.txt", "B");
  tmp.Item("src").CopyTo(tmp.Item("dst"));
  EXPECT_EQ(TempFolder::ReadFile(tmp.Path("dst/a.txt")), "A");
  EXPECT_EQ(TempFolder::ReadFile(tmp.Path("dst/sub/b.txt")), "B");
  EXPECT_THROW(tmp.Item("src").CopyTo(tmp.Item("src/sub/inner")), IOException);
}

TEST(FolderItem, RemoveDeletesFilesAndEmptyFoldersOnly) {
  TempFolder tmp;
  tmp.WriteFile("f/file.txt", "x");
  EXPECT_TRUE(IOMessage([&] { tmp.Item("f").Remove(); }).contains("not empty"));
  tmp.Item("f/file.txt").Remove();
  EXPECT_FALSE(tmp.Item("f/file.txt").Exists());
  tmp.Item("f").Remove();
  EXPECT_FALSE(tmp.Item("f").Exists());
  EXPECT_TRUE(IOMessage([&] { tmp.Item("f").Remove(); }).contains("does not exist"));
}

TEST(FolderItem, NilLocationRaisesNilObjectOnAction) {
  const FolderItem nil;
  EXPECT_FALSE(nil.Exists());
  EXPECT_FALSE(nil.IsFolder());
  EXPECT_THROW(nil.CreateFolder(), fw::NilObjectException);
  EXPECT_THROW(nil.Remove(), fw::NilObjectException);
  EXPECT_THROW(fw::TextInputStream::Open(nil), fw::NilObjectException);
}

// The documents folder from HOME, XDG_CONFIG_HOME and the password database's home folder (injected:
// the real one is never reached). Without any home folder there is no documents folder at all.
TEST(SpecialFolder, DocumentsComeFromTheXdgSettingsElseTheHomeFolder) {
  TempFolder tmp;
  const QString home = tmp.Path("home");
  const QString account = tmp.Path("account");
  const QString config = tmp.Path("config");
  const struct {
    const char* name;
    QString home;         // HOME ("" unset)
    QString config;       // XDG_CONFIG_HOME ("" unset)
    QString accountHome;  // the password database's answer
    QByteArray userDirs;  // user-dirs.dirs in XDG_CONFIG_HOME ("" none)
    QString expected;     // "" not valid
  } cases[] = {
      {"HomeSet", home, "", account, "", home + "/Documents"},
      {"HomeUnset", "", "", account, "", account + "/Documents"},
      {"HomeRelative", "somewhere", "", account, "", account + "/Documents"},
      {"NoHomeAtAll", "", "", "", "", ""},
      {"XdgUnderHome", "", config, account, "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", account + "/Papers"},
      {"XdgAbsolute", home, config, account, "XDG_DOCUMENTS_DIR=\"" + tmp.Path("elsewhere").toUtf8() + "\"\n",
       tmp.Path("elsewhere")},
      {"XdgUnderMissingHome", "", config, "", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", ""},
  };
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(config + "/user-dirs.dirs");
    if (!c.userDirs.isEmpty()) tmp.WriteFile("config/user-dirs.dirs", c.userDirs);
    if (c.home.isEmpty())
      qunsetenv("HOME");
    else
      qputenv("HOME", c.home.toUtf8());
    if (c.config.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", c.config.toUtf8());
    const QString accountHome = c.accountHome;
    fw::SpecialFolder::SetAccountHomeLookup([accountHome] { return accountHome; });
    const FolderItem documents = fw::SpecialFolder::Documents();
    EXPECT_EQ(documents.NativePath(), c.expected);
  }
  fw::SpecialFolder::SetAccountHomeLookup({});
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(SpecialFolder, DocumentsFollowsHomeAndResourcesCanBeSetByTests) {
  // The shared test main gives every test process a private HOME without XDG user folders.
  EXPECT_EQ(fw::SpecialFolder::Documents().NativePath(), QDir::homePath() + "/Documents");
  // The shared test main points Resources at the build's resources folder.
  EXPECT_EQ(fw::SpecialFolder::Resources(), FolderItem(VANTREL_RESOURCES_DIR));
  EXPECT_TRUE(fw::SpecialFolder::Resources().Child("Vantrel.sqlite").Exists());

  TempFolder tmp;
  fw::SpecialFolder::SetResourcesOverride(tmp.Path());
  EXPECT_EQ(fw::SpecialFolder::Resources(), tmp.Folder());
  fw::SpecialFolder::SetResourcesOverride(QString());  // back to the default: beside the executable
  EXPECT_EQ(fw::SpecialFolder::Resources(), FolderItem(QCoreApplication::applicationDirPath() + "/resources"));
  fw::SpecialFolder::SetResourcesOverride(VANTREL_RESOURCES_DIR);
}

TEST(TextStreams, WriteThenReadAllKeepsUtf8AndLineEndsUnchanged) {
  TempFolder tmp;
  const FolderItem file = tmp.Item("Vantrel.dta");
  const QString text = QString::fromUtf8("Zoë Müller ✓ 🏃\r\nsecond line\n  trailing  ");
  auto out = fw::TextOutputStream::Create(file);
  out->Write(text.left(5));
  out->Write(text.mid(5));
  out->Close();
  EXPECT_EQ(TempFolder::ReadFile(file.NativePath()), text.toUtf8());

  auto in = fw::TextInputStream::Open(file);
  EXPECT_EQ(in->ReadAll(), text);
  in->Close();
  EXPECT_THROW(in->ReadAll(), IOException);

  in = fw::TextInputStream::Open(file);
  EXPECT_EQ(in->ReadLine(), QString::fromUtf8("Zoë Müller ✓ 🏃"));
  EXPECT_EQ(in->ReadLine(), "second line");
  EXPECT_FALSE(in->EndOfFile());
  EXPECT_EQ(in->ReadLine(), "  trailing  ");
  EXPECT_TRUE(in->EndOfFile());
}

TEST(TextStreams, CreateReplacesOnlyWhenComplete) {
  TempFolder tmp;
  tmp.WriteFile("name.dta", "old content");
  const FolderItem file = tmp.Item("name.dta");

  try {
    auto out = fw::TextOutputStream::Create(file);
    out->Write("half of the new");
    throw std::runtime_error("failure while writing");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(TempFolder::ReadFile(file.NativePath()), "old content");

  {
    auto out = fw::TextOutputStream::Create(file);
    out->Write("new");
  }  // dropped without Close: nothing replaces the old file
  EXPECT_EQ(TempFolder::ReadFile(file.NativePath()), "old content");
  EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"name.dta"}));  // no stray files

  auto out = fw::TextOutputStream::Create(file);
  out->Write("new");
  out->Close();
  EXPECT_EQ(TempFolder::ReadFile(file.NativePath()), "new");
  EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"name.dta"}));
}

// On a full disk every write counts: the stream raises with the system's reason, whether the
// failure comes with the first bytes or only after some went through, and the old file stays whole.
TEST(TextStreams, AFullDiskKeepsTheOldFileAndSaysWhy) {
  // No byte fits, or the first few thousand do.
  for (const auto& [limit, size] : {std::pair<rlim_t, int>{0, 8}, std::pair<rlim_t, int>{4096, 10000}}) {
    SCOPED_TRACE(size);
    TempFolder tmp;
    const QString path = tmp.WriteFile("Vantrel.dta", "Old name");
    const QString answer = testsupport::RunWithFileSizeLimit(limit, [&] {
      try {
        auto out = fw::TextOutputStream::Create(FolderItem(path));
        out->Write(QString(size, u'n'));
        out->Close();
        return QStringLiteral("written");
      } catch (const IOException& e) {
        return e.Message();
      }
    });
    EXPECT_TRUE(answer.startsWith("Could not write")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("Vantrel.dta")) << answer.toStdString();
    EXPECT_TRUE(answer.contains("too large", Qt::CaseInsensitive)) << answer.toStdString();
    EXPECT_EQ(TempFolder::ReadFile(path), "Old name");
    EXPECT_EQ(QDir(tmp.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Vantrel.dta"}));
  }
}

bool MakeLink(const QString& to, const QString& at) {
  return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()) == 0;
}

mode_t TypeAt(const QString& path, bool followLinks = false) {
  struct stat st {};
  const QByteArray native = QFile::encodeName(path);
  if ((followLinks ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0) return 0;
  return st.st_mode & S_IFMT;
}

// A text file created at a name that a link, FIFO or device holds becomes a regular file there;
// what a link pointed to is never touched (a device stays a device, another file keeps its bytes).
// Only a folder is refused.
TEST(TextStreams, CreateReplacesWhateverHasTheNameByARegularFile) {
  TempFolder tmp;
  tmp.WriteFile("other.txt", "other");
  ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.Path("fifo.dta")).constData(), 0600), 0);
  ASSERT_TRUE(MakeLink("/dev/zero", tmp.Path("zero.dta")));
  ASSERT_TRUE(MakeLink(tmp.Path("other.txt"), tmp.Path("file.dta")));
  ASSERT_TRUE(MakeLink(tmp.Path("missing.txt"), tmp.Path("dangling.dta")));
  for (const char* name : {"fifo.dta", "zero.dta", "file.dta", "dangling.dta"}) {
    SCOPED_TRACE(name);
    auto out = fw::TextOutputStream::Create(tmp.Item(name));
    out->Write("Name");
    out->Close();
    EXPECT_EQ(TypeAt(tmp.Path(name)), static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(TempFolder::ReadFile(tmp.Path(name)), "Name");
  }
  EXPECT_EQ(TypeAt("/dev/zero", true), static_cast<mode_t>(S_IFCHR));
  EXPECT_EQ(TempFolder::ReadFile(tmp.Path("other.txt")), "other");
  EXPECT_FALSE(QFileInfo::exists(tmp.Path("missing.txt")));

  QDir().mkpath(tmp.Path("folder.dta"));
  EXPECT_THROW(fw::TextOutputStream::Create(tmp.Item("folder.dta")), IOException);
  EXPECT_TRUE(QFileInfo(tmp.Path("folder.dta")).isDir());
}

// Opening for reading never waits on a FIFO and refuses what is not a regular file, also through a
// link; Read takes no more than it is asked for.
TEST(TextStreams, OpenRefusesWhatIsNoRegularFileWithoutWaiting) {
  TempFolder tmp;
  ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.Path("fifo")).constData(), 0600), 0);
  ASSERT_TRUE(MakeLink("/dev/zero", tmp.Path("zero")));
  ASSERT_TRUE(MakeLink(tmp.Path("fifo"), tmp.Path("fifolink")));
  for (const char* name : {"fifo", "zero", "fifolink"}) {
    const QString message = IOMessage([&] { fw::TextInputStream::Open(tmp.Item(name)); });
    EXPECT_TRUE(message.contains("not a regular file")) << name << ": " << message.toStdString();
  }
  const QString path = tmp.WriteFile("big.txt", QByteArray(5000, 'b') + "\tend");
  auto in = fw::TextInputStream::Open(FolderItem(path));
  EXPECT_EQ(in->Read(4096), QString(4096, u'b'));
  EXPECT_EQ(in->Read(4096), QString(904, u'b') + "\tend");
}

TEST(TextStreams, OpenAndCreateFailuresCarryTheSystemMessage) {
  TempFolder tmp;
  const QString missing = IOMessage([&] { fw::TextInputStream::Open(tmp.Item("missing.txt")); });
  EXPECT_TRUE(missing.contains("missing.txt")) << missing.toStdString();
  EXPECT_TRUE(missing.contains("No such file", Qt::CaseInsensitive)) << missing.toStdString();

  EXPECT_THROW(fw::TextInputStream::Open(tmp.Folder()), IOException);
  EXPECT_THROW(fw::TextOutputStream::Create(tmp.Folder()), IOException);
  EXPECT_THROW(fw::TextOutputStream::Create(tmp.Item("no/such/folder/file.txt")), IOException);
}

}  // namespace
