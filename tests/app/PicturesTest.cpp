// The project pictures: loaded on first use from the resources folder, cached, retried until found.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "AppTestSupport.h"
#include "app/ProjectPictures.h"
#include "framework/core/Exceptions.h"

namespace vantrel::test {
namespace {

// All eight pictures; the count of eight loader requests expected below follows from this list.
const ProjectPicture kAll[] = {ProjectPicture::DonatePayPal, ProjectPicture::backicon,  ProjectPicture::doneicon,
                               ProjectPicture::editicon,     ProjectPicture::plusicon,  ProjectPicture::undoicon,
                               ProjectPicture::minusicon,    ProjectPicture::vantrel200};

// A cache whose loader counts the files it is asked for.
struct CountingCache {
  // Every name list the loader receives, in call order, across all Get calls.
  QStringList asked;
  // The loader captures this, so a CountingCache must stay where it was built; it records the
  // request and then loads through OpenFilesFromApp unchanged.
  PictureCache cache{[this](const QStringList& names) {
    asked << names;
    return OpenFilesFromApp(names);
  }};
};

TEST(ProjectPictures, EveryPictureShipsAndLoadsOnceAsOneSharedObject) {
  PrivateFolders folders;
  CountingCache c;
  for (ProjectPicture p : kAll) {
    SCOPED_TRACE(ProjectPictureFileName(p).toStdString());
    const fw::PicturePtr first = c.cache.Get(p);
    ASSERT_TRUE(first);
    EXPECT_GT(first->Width(), 0);
    // A second Get answers from the cache without calling the loader, which is why the requests
    // stay at one per picture.
    EXPECT_EQ(c.cache.Get(p), first);  // the same object
  }
  // One request per picture, each for its one bare file name.
  EXPECT_EQ(c.asked.size(), 8);
  // removeDuplicates returns how many names it removed, so 0 means no name was asked for twice.
  EXPECT_EQ(c.asked.removeDuplicates(), 0);
  for (const QString& name : c.asked) EXPECT_FALSE(name.contains('/'));
}

TEST(ProjectPictures, SizesFitTheirViewers) {
  PrivateFolders folders;
  PictureCache cache;
  const fw::PicturePtr logo = cache.Get(ProjectPicture::vantrel200);
  const fw::PicturePtr donate = cache.Get(ProjectPicture::DonatePayPal);
  ASSERT_TRUE(logo && donate);
  EXPECT_EQ(logo->Width(), 150);
  EXPECT_EQ(logo->Height(), 150);
  EXPECT_EQ(donate->Width(), 190);
  EXPECT_EQ(donate->Height(), 105);
  for (ProjectPicture icon : {ProjectPicture::backicon, ProjectPicture::doneicon, ProjectPicture::editicon,
                              ProjectPicture::plusicon, ProjectPicture::undoicon, ProjectPicture::minusicon}) {
    const fw::PicturePtr p = cache.Get(icon);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Width(), 16);
    EXPECT_EQ(p->Height(), 16);
  }
}

// With an empty resources folder Get yields nil, and a nil result is not stored: each Get asks the
// loader again, giving 1, then 2, then 3 requests once the file is there.
TEST(ProjectPictures, MissingFileGivesNilAndIsTriedAgainUntilFound) {
  PrivateFolders folders;
  const QString resources = folders.Root() + "/resources";
  QDir().mkpath(resources);
  folders.UseResources(resources);
  CountingCache c;

  EXPECT_FALSE(c.cache.Get(ProjectPicture::plusicon));
  EXPECT_FALSE(c.cache.Get(ProjectPicture::plusicon));
  EXPECT_EQ(c.asked.size(), 2);  // tried again

  ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_RESOURCES_DIR "/plusicon.png"), resources + "/plusicon.png"));
  const fw::PicturePtr found = c.cache.Get(ProjectPicture::plusicon);
  ASSERT_TRUE(found);
  EXPECT_EQ(c.asked.size(), 3);

  // Once obtained, the file is never read again, even when it disappears.
  ASSERT_TRUE(QFile::remove(resources + "/plusicon.png"));
  // Once a picture is held, Get returns the same object without a fourth request, even after the
  // file is gone.
  EXPECT_EQ(c.cache.Get(ProjectPicture::plusicon), found);
  EXPECT_EQ(c.asked.size(), 3);
}

TEST(ProjectPictures, UnreadableFileGivesNil) {
  PrivateFolders folders;
  const QString resources = folders.Root() + "/resources";
  QDir().mkpath(resources);
  folders.UseResources(resources);
  // A file of the right name that is not a PNG makes Get yield nil rather than throw.
  ASSERT_TRUE(WriteBytes(resources + "/editicon.png", "not a png"));
  PictureCache cache;
  EXPECT_FALSE(cache.Get(ProjectPicture::editicon));
}

// The first loader call throws and Get lets the exception through without storing anything; the
// second Get calls the loader again and gets its 2 by 2 picture, so calls ends at 2.
TEST(ProjectPictures, LoaderExceptionPassesOnAndLeavesTheSlotEmpty) {
  int calls = 0;
  PictureCache cache([&](const QStringList&) -> fw::PicturePtr {
    if (++calls == 1) throw fw::IOException("disk error");
    return fw::Picture::Create(2, 2);
  });
  EXPECT_THROW(cache.Get(ProjectPicture::undoicon), fw::IOException);
  EXPECT_TRUE(cache.Get(ProjectPicture::undoicon));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace vantrel::test
