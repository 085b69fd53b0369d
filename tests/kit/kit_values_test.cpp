// Column values into controls: every data control class with a stored value, with NULL and with no
// row; pictures scaled to fit; dates that cannot be shown; radio indexes outside the buttons.

#include "binding/Binding.h"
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
#include "framework/core/Locale.h"
#include "tests/kit/KitFixture.h"

namespace {

using VURov::TableConnection;

// Row 1 fills every column. Row 2 sets only ID, so every other column is NULL. Code is VARCHAR so
// that one column has a type other than TEXT or INTEGER.
constexpr const char* kSamples =
    "CREATE TABLE Samples (ID INTEGER PRIMARY KEY, Flag INTEGER, Txt TEXT, Moment TEXT, Whole INTEGER, Part REAL,"
    " Choice TEXT, Idx INTEGER, Code VARCHAR(10), Pic BLOB);";

// Turns a picture into "WxH", or "nil" for a null pointer, so pictures compare as plain text.
QString PictureText(const fw::PicturePtr& p) {
  return p ? QStringLiteral("%1x%2").arg(p->Width()).arg(p->Height()) : QStringLiteral("nil");
}

// What a control shows, as text.
QString Shown(fw::DesktopUIControl* control) {
  // The first cast that matches decides the text. A date picker adds " (not loaded)" when it holds
  // no loaded date. An image viewer reports the picture it draws, then the stored picture.
  if (auto* c = dynamic_cast<VURov::CheckBox*>(control))
    return c->Value() ? QStringLiteral("checked") : QStringLiteral("unchecked");
  if (auto* c = dynamic_cast<VURov::ComboBox*>(control)) return c->Text();
  if (auto* c = dynamic_cast<VURov::DateTimePicker*>(control))
    return c->SelectedDate().SQLDateTime() + (c->NotLoaded() ? QStringLiteral(" (not loaded)") : QString());
  if (auto* c = dynamic_cast<VURov::ImageViewer*>(control))
    return PictureText(c->Image()) + QStringLiteral(" of ") + PictureText(c->CurrentImage);
  if (auto* c = dynamic_cast<VURov::Label*>(control)) return c->Text();
  if (auto* c = dynamic_cast<VURov::PopupMenu*>(control)) return QString::number(c->SelectedRowIndex());
  if (auto* c = dynamic_cast<VURov::RadioGroup*>(control)) return QString::number(c->SelectedIndex());
  if (auto* c = dynamic_cast<VURov::Slider*>(control)) return QString::number(c->Value());
  if (auto* c = dynamic_cast<VURov::TextArea*>(control)) return c->Text();
  if (auto* c = dynamic_cast<VURov::TextField*>(control)) return c->Text();
  return QStringLiteral("?");
}

// One control class bound to one column, with the text it must show after loading row 1 (a value),
// row 2 (NULL) and no row at all.
struct ValueCase {
  const char* name;
  // Returns a new control on the heap; the test takes ownership with a unique_ptr.
  std::function<fw::DesktopUIControl*()> make;
  const char* column;
  QString withValue;
  QString withNull;
  QString withoutRow;
};

class ValuesTest : public kittest::KitTest {
 protected:
  // Row 1 gets a 40x20 red PNG bound as a parameter for its BLOB. Table and Connection are set
  // last, once the rows exist.
  void SetUp() override {
    KitTest::SetUp();
    CreateDatabaseFile(kSamples);
    auto picture = fw::Picture::Create(40, 20);
    picture->MutableImage().fill(Qt::red);
    auto database = OpenDatabase();
    database->ExecuteSQL(QStringLiteral("INSERT INTO Samples VALUES (1, 1, 'Walking', '2025-03-05 14:07:09', 7, 0.125,"
                                        " 'walking', 1, 'Run', ?)"),
                         picture->ToData(fw::Picture::FormatPNG));
    database->ExecuteSQL(QStringLiteral("INSERT INTO Samples (ID) VALUES (2)"));
    connection.Connection = database;
    connection.Table = QStringLiteral("Samples");
  }
  // Reads one Samples row, with the id bound as a parameter.
  fw::RowSetPtr Row(int id) {
    return connection.Connection->SelectSQL(QStringLiteral("SELECT * FROM Samples WHERE ID = ?"), id);
  }

  // A fixed locale keeps number text such as "12.5" the same on every machine.
  fw::ScopedLocale locale{QStringLiteral("en_US")};
  TableConnection connection;
  // Gives the tests the connection's inner calls: SetControlValue, ScaleImageTo and the key
  // placeholder.
  VURov::TableConnectionProbe inspect{connection};
};

class ValuesTableTest : public ValuesTest, public ::testing::WithParamInterface<ValueCase> {};

// The same control goes through all three loads in order, so each case also shows what a later
// load leaves behind from an earlier one. No load may show a message.
TEST_P(ValuesTableTest, ValueNullAndNoRow) {
  const ValueCase& c = GetParam();
  std::unique_ptr<fw::DesktopUIControl> control(c.make());
  control->SetName(QStringLiteral("ctl"));
  const QString column = QString::fromUtf8(c.column);
  inspect.SetControlValue(control.get(), column, Row(1));
  EXPECT_EQ(Shown(control.get()), c.withValue) << "with a value";
  inspect.SetControlValue(control.get(), column, Row(2));
  EXPECT_EQ(Shown(control.get()), c.withNull) << "with NULL";
  // A null row with an empty column name takes the no-row path.
  inspect.SetControlValue(control.get(), QString(), nullptr);
  EXPECT_EQ(Shown(control.get()), c.withoutRow) << "without a row";
  EXPECT_TRUE(services->Messages().isEmpty()) << services->Messages().join(QStringLiteral("\n")).toStdString();
}

// Every control gets 200x200 bounds before its optional design runs. The image viewer case depends
// on this: 0.9 of 200 is 180, and 40x20 scaled by 4.5 gives 180x90.
template <typename T>
std::function<fw::DesktopUIControl*()> Make(std::function<void(T&)> design = {}) {
  return [design] {
    auto* control = new T();
    control->SetBounds(0, 0, 200, 200);
    if (design) design(*control);
    return control;
  };
}

// The date a picker shows when it gets no usable date. With NULL the picker is also marked not
// loaded; with no row it is not.
const QString kNowText = QStringLiteral("2026-01-15 09:30:00");

INSTANTIATE_TEST_SUITE_P(
    Classes, ValuesTableTest,
    ::testing::Values(ValueCase{"CheckBox", Make<VURov::CheckBox>(), "Flag", "checked", "unchecked", "unchecked"},
                      ValueCase{"ComboBoxKeepsATextThatIsNoItem",
                                Make<VURov::ComboBox>([](VURov::ComboBox& c) { c.AddRow(QStringLiteral("Running")); }),
                                "Txt", "Walking", "", ""},
                      ValueCase{"DateTimePicker", Make<VURov::DateTimePicker>(), "Moment", "2025-03-05 14:07:09",
                                kNowText + QStringLiteral(" (not loaded)"), kNowText},
                      ValueCase{"ImageViewerScalesIntoNineTenthsOfItsBox", Make<VURov::ImageViewer>(), "Pic",
                                "180x90 of 40x20", "nil of nil", "nil of nil"},
                      ValueCase{"Label", Make<VURov::Label>(), "Txt", "Walking", "", ""},
                      ValueCase{"NumberField", Make<VURov::NumberField>(), "Whole", "7", "", "0"},
                      ValueCase{"PercentNumberField", Make<VURov::NumberField>([](VURov::NumberField& n) {
                                  // Stored 0.125 shows as 12.5. NULL and no row both show 0, while
                                  // a plain number field shows empty for NULL and 0 for no row.
                                  n.Type = VURov::NumberField::NumberTypes::Percent;
                                }),
                                "Part", "12.5", "0", "0"},
                      ValueCase{"PopupMenu", Make<VURov::PopupMenu>([](VURov::PopupMenu& p) {
                                  // "Walking" is the second item, so the value selects index 1;
                                  // NULL and no row both select -1.
                                  p.AddRow(QStringLiteral("Running"));
                                  p.AddRow(QStringLiteral("Walking"));
                                }),
                                "Txt", "1", "-1", "-1"},
                      ValueCase{"RadioGroupOnTextColumnMatchesCaptionsIgnoringCase",
                                Make<VURov::RadioGroup>([](VURov::RadioGroup& g) {
                                  // Choice holds lowercase "walking", which still selects the
                                  // caption "Walking" at index 1.
                                  for (const char* caption : {"Low", "Walking", "High"})
                                    g.AddRow(QString::fromUtf8(caption));
                                }),
                                "Choice", "1", "-1", "-1"},
                      ValueCase{"RadioGroupOnIntegerColumn", Make<VURov::RadioGroup>([](VURov::RadioGroup& g) {
                                  for (const char* caption : {"Low", "Medium", "High"})
                                    g.AddRow(QString::fromUtf8(caption));
                                  // The preset 2 gives way to the stored value: 1 selects index 1,
                                  // NULL selects 0, and no row selects -1.
                                  g.SetSelectedIndex(2);
                                }),
                                "Idx", "1", "0", "-1"},
                      ValueCase{"RadioGroupOnOtherColumnTypeKeepsItsSelection",
                                Make<VURov::RadioGroup>([](VURov::RadioGroup& g) {
                                  // The stored "Run" equals caption 0, yet the VARCHAR column
                                  // leaves the preset 2 alone for both value and NULL; only no row
                                  // clears it.
                                  for (const char* caption : {"Run", "Walk", "Swim"})
                                    g.AddRow(QString::fromUtf8(caption));
                                  g.SetSelectedIndex(2);
                                }),
                                "Code", "2", "2", "-1"},
                      ValueCase{"Slider", Make<VURov::Slider>([](VURov::Slider& s) {
                                  // 7 lies inside 5..100 and is shown as stored. NULL and no row
                                  // both fall to the minimum, 5.
                                  s.SetMinimumValue(5);
                                  s.SetMaximumValue(100);
                                }),
                                "Whole", "7", "5", "5"},
                      ValueCase{"TextArea", Make<VURov::TextArea>(), "Txt", "Walking", "", ""},
                      ValueCase{"TextField", Make<VURov::TextField>(), "Txt", "Walking", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a stored 1 checks the box; 2, 0 and -1 all leave it unchecked.
TEST_F(ValuesTest, CheckBoxIsCheckedOnlyByOne) {
  VURov::CheckBox box;
  for (const auto& [stored, checked] :
       std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {0, false}, {-1, false}}) {
    connection.Connection->ExecuteSQL(QStringLiteral("UPDATE Samples SET Flag = ? WHERE ID = 1"), stored);
    inspect.SetControlValue(&box, QStringLiteral("Flag"), Row(1));
    EXPECT_EQ(box.Value(), checked) << stored;
  }
}

// A space or "T" separator, fractional seconds and a bare date are all read. The fraction is
// dropped and a bare date becomes midnight. Free text or an empty string leaves kNowText shown and
// marks the picker not loaded.
TEST_F(ValuesTest, DatesInEverySqlFormAreShownAndOthersMarkThePickerNotLoaded) {
  struct Case {
    const char* stored;
    QString shown;
    bool notLoaded;
  };
  VURov::DateTimePicker picker;
  for (const Case& c :
       {Case{"2025-03-05 14:07:09", "2025-03-05 14:07:09", false},
        Case{"2025-03-05T14:07:09", "2025-03-05 14:07:09", false},
        Case{"2025-03-05 14:07:09.250", "2025-03-05 14:07:09", false}, Case{"2025-03-05", "2025-03-05 00:00:00", false},
        Case{"yesterday", kNowText, true}, Case{"", kNowText, true}}) {
    connection.Connection->ExecuteSQL(QStringLiteral("UPDATE Samples SET Moment = ? WHERE ID = 1"),
                                      QString::fromUtf8(c.stored));
    inspect.SetControlValue(&picker, QStringLiteral("Moment"), Row(1));
    EXPECT_EQ(picker.SelectedDate().SQLDateTime(), c.shown) << c.stored;
    EXPECT_EQ(picker.NotLoaded(), c.notLoaded) << c.stored;
  }
  // Any change of the date (the user's) ends the mark.
  inspect.SetControlValue(&picker, QStringLiteral("Moment"), Row(2));
  ASSERT_TRUE(picker.NotLoaded());
  picker.SetSelectedDate(fw::DateTime(2025, 1, 1, 8, 0, 0));
  EXPECT_FALSE(picker.NotLoaded());
}

// Indexes past the three buttons (3, 7) and negative ones select nothing, even though index 1 was
// selected just before each load.
TEST_F(ValuesTest, RadioIndexOutsideTheButtonsSelectsNothing) {
  VURov::RadioGroup group;
  for (const char* caption : {"Low", "Medium", "High"}) group.AddRow(QString::fromUtf8(caption));
  for (int stored : {3, 7, -1, -5}) {
    group.SetSelectedIndex(1);
    connection.Connection->ExecuteSQL(QStringLiteral("UPDATE Samples SET Idx = ? WHERE ID = 1"), stored);
    inspect.SetControlValue(&group, QStringLiteral("Idx"), Row(1));
    EXPECT_EQ(group.SelectedIndex(), -1) << stored;
  }
}

TEST_F(ValuesTest, ImageViewerWithoutAreaShowsNothingAndKeepsThePicture) {
  VURov::ImageViewer viewer;
  viewer.SetBounds(0, 0, 1, 60);  // 0.9 of its width is no pixel
  // The viewer has no area to draw in, so it shows no picture but still stores the 40x20 one.
  inspect.SetControlValue(&viewer, QStringLiteral("Pic"), Row(1));
  EXPECT_EQ(viewer.Image(), nullptr);
  EXPECT_EQ(PictureText(viewer.CurrentImage), QStringLiteral("40x20"));
  EXPECT_TRUE(viewer.HasValue());  // it still holds the picture a save would write
}

// A single factor, the smaller of box/width and box/height, scales both sides. 400x300 into 90x45
// gives min(0.225, 0.15) = 0.15, so 60x45. 40x20 into 180x180 gives 4.5, so 180x90. An exact fit
// stays as it is. A zero box side gives nil. 1000x1 into 10x10 gives 0.01, a height under one
// pixel, so nil.
TEST_F(ValuesTest, ScaleImageToFitsByOneFactor) {
  struct Case {
    int width, height, boxWidth, boxHeight;
    QString result;
  };
  for (const Case& c :
       {Case{400, 300, 90, 45, "60x45"}, Case{40, 20, 180, 180, "180x90"}, Case{101, 55, 101, 55, "101x55"},
        Case{40, 20, 0, 90, "nil"}, Case{40, 20, 90, 0, "nil"}, Case{1000, 1, 10, 10, "nil"}}) {
    auto picture = fw::Picture::Create(c.width, c.height);
    EXPECT_EQ(PictureText(inspect.ScaleImageTo(picture, c.boxWidth, c.boxHeight)), c.result)
        << c.width << "x" << c.height << " into " << c.boxWidth << "x" << c.boxHeight;
  }
  // A null picture and a picture with an empty image both give null rather than a scaled copy.
  EXPECT_EQ(inspect.ScaleImageTo(nullptr, 10, 10), nullptr);
  EXPECT_EQ(inspect.ScaleImageTo(std::make_shared<fw::Picture>(QImage()), 10, 10), nullptr);
}

TEST_F(ValuesTest, ScaledPictureKeepsThePixels) {
  VURov::ImageViewer viewer;
  viewer.SetBounds(0, 0, 100, 100);
  inspect.SetControlValue(&viewer, QStringLiteral("Pic"), Row(1));
  ASSERT_TRUE(viewer.Image());
  // The pixel at the centre of the 90x45 scaled copy must still be the red of the stored picture.
  const fw::Color centre = viewer.Image()->Surface().Pixel(viewer.Image()->Width() / 2, viewer.Image()->Height() / 2);
  EXPECT_EQ(centre.Red(), 255);
  EXPECT_EQ(centre.Green(), 0);
}

// A missing column is reported once under the control's name, without a beep. The next control is
// still filled, so one failure does not stop the others.
TEST_F(ValuesTest, UnreadableColumnIsReportedForThatControlAndOthersAreStillFilled) {
  VURov::TextField missing;
  missing.SetName(QStringLiteral("txtReading"));
  VURov::TextField present;
  inspect.SetControlValue(&missing, QStringLiteral("Reading"), Row(1));
  inspect.SetControlValue(&present, QStringLiteral("Txt"), Row(1));
  ASSERT_EQ(services->Messages().size(), 1);
  EXPECT_TRUE(services->Messages()[0].startsWith(
      QStringLiteral("Error: The value of the control txtReading could not be set. Message: ")))
      << services->Messages()[0].toStdString();
  EXPECT_EQ(services->BeepCount(), 0);
  EXPECT_EQ(present.Text(), QStringLiteral("Walking"));
}

// Captions match whatever their case, and the first match wins: "HIGH" finds "High" at 1, not
// "high" at 2. An empty group gives -1.
TEST_F(ValuesTest, RadioGroupIndexOfCaptions) {
  VURov::RadioGroup group;
  EXPECT_EQ(VURov::IndexOf(group, QStringLiteral("Low")), -1);
  for (const char* caption : {"Low", "High", "high"}) group.AddRow(QString::fromUtf8(caption));
  EXPECT_EQ(VURov::IndexOf(group, QStringLiteral("HIGH")), 1);
  EXPECT_EQ(VURov::IndexOf(group, QStringLiteral("Medium")), -1);
}

}  // namespace
