// The bound data controls: they start disabled (the text field excepted), report every change to
// their connection after their own event, say whether they hold a value, and the image viewer takes
// dropped pictures.

#include <QTest>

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
#include "tests/kit/KitFixture.h"

namespace {

using VURov::TableConnection;

// A connection that notes every change check.
class CheckingConnection : public TableConnection {
 public:
  QStringList* log = nullptr;
  // Notes each change check instead of running it, so tests see when a control reports to its
  // connection.
  void CheckForRowChange() override {
    if (log) *log << QStringLiteral("check");
  }
};

// Tests each bound data control alone, without a window, against a connection that records its
// change checks.
class ControlsTest : public kittest::KitTest {
 protected:
  // Binds the control to the recording connection.
  void BindToRecorder(fw::DesktopUIControl* control) {
    // The control has no table, so it takes the first connection in the list. Table is still set
    // because binding with an empty Table throws.
    recorder.Table = QStringLiteral("Tracking");
    recorder.log = &log;
    VURov::BindControl(control, {&recorder});
    // Confirms the control is bound to the recorder before the test drives any change.
    ASSERT_EQ(dynamic_cast<VURov::BindableWithData*>(control)->TableConnectionInstance(), &recorder);
  }
  CheckingConnection recorder;
  QStringList log;
};

// Every control is enabled at design time. After the window is built, only the TextField and
// NumberField remain enabled, so building is what disables the others.
TEST_F(ControlsTest, EveryDataControlButTheTextFieldStartsDisabled) {
  QList<fw::DesktopUIControl*> controls;
  VURov::ImageViewer* viewer = nullptr;
  BuildWindow([&](kittest::TestWindow& w) {
    controls << w.AddControl<VURov::CheckBox>(QStringLiteral("chk"))
             << w.AddControl<VURov::ComboBox>(QStringLiteral("cmb"))
             << w.AddControl<VURov::DateTimePicker>(QStringLiteral("dtp"))
             << w.AddControl<VURov::Label>(QStringLiteral("lbl"))
             << w.AddControl<VURov::PopupMenu>(QStringLiteral("pop"))
             << w.AddControl<VURov::RadioGroup>(QStringLiteral("rg"))
             << w.AddControl<VURov::Slider>(QStringLiteral("sld"))
             << w.AddControl<VURov::TextArea>(QStringLiteral("txa"))
             << (viewer = w.AddControl<VURov::ImageViewer>(QStringLiteral("img")))
             << w.AddControl<VURov::TextField>(QStringLiteral("txt"))
             << w.AddControl<VURov::NumberField>(QStringLiteral("num"));
    for (fw::DesktopUIControl* c : controls) c->SetEnabled(true);
  });
  for (fw::DesktopUIControl* c : controls) {
    // The NumberField is treated as a text field here and is expected to stay enabled as well.
    const bool textField = c->Name() == QStringLiteral("txt") || c->Name() == QStringLiteral("num");
    EXPECT_EQ(c->Enabled(), textField) << c->Name().toStdString();
  }
  EXPECT_TRUE(viewer->AcceptsPictures());
  // The image viewer accepts dropped pictures and lists image/jpeg as its only accepted file type.
  EXPECT_EQ(viewer->AcceptedFileTypes(), QStringList{QStringLiteral("image/jpeg")});
}

// Each class changed by code: its own event first, then the connection's check.
struct ChangeCase {
  const char* name;
  std::function<fw::DesktopUIControl*(QStringList& log)> make;  // makes the control, attaching its event
  std::function<void(fw::DesktopUIControl*)> change;
  QStringList expected;
};

class ChangeReportTest : public ControlsTest, public ::testing::WithParamInterface<ChangeCase> {};

// Each case makes a control with its own event attached, binds it to the recorder, and changes it
// by code. The log shows the control's event first and the connection's check after it.
TEST_P(ChangeReportTest, OwnEventComesFirstThenTheCheck) {
  const ChangeCase& c = GetParam();
  // Owns the control made by the case's factory, so each run destroys its control.
  std::unique_ptr<fw::DesktopUIControl> control(c.make(log));
  BindToRecorder(control.get());
  c.change(control.get());
  EXPECT_EQ(log, c.expected);
}

// Turns a setup lambda into a factory that makes a new T on each call and attaches its event to
// the given log.
template <typename T>
std::function<fw::DesktopUIControl*(QStringList&)> With(std::function<void(T&, QStringList&)> attach) {
  return [attach](QStringList& log) {
    auto* control = new T();
    attach(*control, log);
    return control;
  };
}

// The order most cases expect: the control's own event, then one check.
const QStringList kEventThenCheck{QStringLiteral("event"), QStringLiteral("check")};

// A combo chosen from its rows raises selection and text, each followed by its own check. A
// Label's UpdateText has no event of its own and only triggers the check.
INSTANTIATE_TEST_SUITE_P(
    Classes, ChangeReportTest,
    ::testing::Values(
        ChangeCase{"CheckBox",
                   With<VURov::CheckBox>([](auto& c, auto& log) { c.ValueChanged = [&log] { log << "event"; }; }),
                   [](auto* c) { static_cast<VURov::CheckBox*>(c)->SetValue(true); }, kEventThenCheck},
        ChangeCase{"ComboBoxTyped",
                   With<VURov::ComboBox>([](auto& c, auto& log) { c.TextChanged = [&log] { log << "event"; }; }),
                   [](auto* c) { static_cast<VURov::ComboBox*>(c)->SetText(QStringLiteral("Rowing")); },
                   kEventThenCheck},
        ChangeCase{"ComboBoxChosenReportsSelectionAndText",
                   With<VURov::ComboBox>([](auto& c, auto& log) {
                     c.AddRow(QStringLiteral("Rowing"));
                     c.SelectionChanged = [&log](fw::DesktopMenuItem*) { log << "selection"; };
                     c.TextChanged = [&log] { log << "text"; };
                   }),
                   [](auto* c) { static_cast<VURov::ComboBox*>(c)->SetSelectedRowIndex(0); },
                   {"selection", "check", "text", "check"}},
        ChangeCase{"DateTimePicker", With<VURov::DateTimePicker>([](auto& c, auto& log) {
                     c.DateChanged = [&log](const fw::DateTime&) { log << "event"; };
                   }),
                   [](auto* c) {
                     static_cast<VURov::DateTimePicker*>(c)->SetSelectedDate(fw::DateTime(2025, 3, 5, 14, 7, 9));
                   },
                   kEventThenCheck},
        ChangeCase{"LabelUpdateText",
                   With<VURov::Label>([](auto&, auto&) {}),
                   [](auto* c) { static_cast<VURov::Label*>(c)->UpdateText(QStringLiteral("x")); },
                   {"check"}},
        ChangeCase{"PopupMenu", With<VURov::PopupMenu>([](auto& c, auto& log) {
                     c.AddRow(QStringLiteral("Rowing"));
                     c.SelectionChanged = [&log](fw::DesktopMenuItem*) { log << "event"; };
                   }),
                   [](auto* c) { static_cast<VURov::PopupMenu*>(c)->SetSelectedRowIndex(0); }, kEventThenCheck},
        ChangeCase{"RadioGroup", With<VURov::RadioGroup>([](auto& c, auto& log) {
                     c.AddRow(QStringLiteral("Low"));
                     c.SelectionChanged = [&log](fw::DesktopRadioButton*) { log << "event"; };
                   }),
                   [](auto* c) { static_cast<VURov::RadioGroup*>(c)->SetSelectedIndex(0); }, kEventThenCheck},
        ChangeCase{"Slider",
                   With<VURov::Slider>([](auto& c, auto& log) { c.ValueChanged = [&log] { log << "event"; }; }),
                   [](auto* c) { static_cast<VURov::Slider*>(c)->SetValue(40); }, kEventThenCheck},
        ChangeCase{"TextArea",
                   With<VURov::TextArea>([](auto& c, auto& log) { c.TextChanged = [&log] { log << "event"; }; }),
                   [](auto* c) { static_cast<VURov::TextArea*>(c)->SetText(QStringLiteral("x")); }, kEventThenCheck},
        ChangeCase{"TextField",
                   With<VURov::TextField>([](auto& c, auto& log) { c.TextChanged = [&log] { log << "event"; }; }),
                   [](auto* c) { static_cast<VURov::TextField*>(c)->SetText(QStringLiteral("x")); }, kEventThenCheck},
        ChangeCase{"NumberField",
                   With<VURov::NumberField>([](auto& c, auto& log) { c.TextChanged = [&log] { log << "event"; }; }),
                   [](auto* c) { static_cast<VURov::NumberField*>(c)->SetText(QStringLiteral("5")); },
                   kEventThenCheck}),
    [](const auto& info) { return std::string(info.param.name); });

// When the window's handler throws, the exception leaves SetText and the connection's check never
// runs, so the log stays empty.
TEST_F(ControlsTest, FailingWindowHandlerStopsTheControlsOwnWork) {
  VURov::TextField field;
  BindToRecorder(&field);
  field.TextChanged = [] { throw fw::RuntimeException(QStringLiteral("handler failed")); };
  EXPECT_THROW(field.SetText(QStringLiteral("x")), fw::RuntimeException);
  EXPECT_TRUE(log.isEmpty());
}

// Neither control is bound. The TextArea still raises TextChanged, but the DateTimePicker raises
// no DateChanged at all.
TEST_F(ControlsTest, UnboundControlsRaiseTheirEventButTheDatePickerRaisesNothing) {
  VURov::TextArea area;
  VURov::DateTimePicker picker;
  area.TextChanged = [this] { log << QStringLiteral("text"); };
  picker.DateChanged = [this](const fw::DateTime&) { log << QStringLiteral("date"); };
  area.SetText(QStringLiteral("x"));
  picker.SetSelectedDate(fw::DateTime(2025, 3, 5, 14, 7, 9));
  EXPECT_EQ(log, QStringList{QStringLiteral("text")});
}

// --- HasValue ---

struct HasValueCase {
  const char* name;
  std::function<fw::DesktopUIControl*()> empty;
  std::function<fw::DesktopUIControl*()> filled;
};

class HasValueTest : public ControlsTest, public ::testing::WithParamInterface<HasValueCase> {};

// Makes one empty and one filled control of a class and expects HasValue false and true by that
// class's rule.
TEST_P(HasValueTest, ByTheRuleOfTheClass) {
  const HasValueCase& c = GetParam();
  std::unique_ptr<fw::DesktopUIControl> empty(c.empty());
  std::unique_ptr<fw::DesktopUIControl> filled(c.filled());
  EXPECT_FALSE(dynamic_cast<VURov::BindableWithData*>(empty.get())->HasValue());
  EXPECT_TRUE(dynamic_cast<VURov::BindableWithData*>(filled.get())->HasValue());
}

// With no design function it makes a plain control. Otherwise it applies the design to each new
// control.
template <typename T>
std::function<fw::DesktopUIControl*()> Made(std::function<void(T&)> design = {}) {
  return [design] {
    auto* c = new T();
    if (design) design(*c);
    return c;
  };
}

// A row alone does not fill a combo, but typed text that matches no row does. A single space fills
// a TextField and "0" fills a NumberField. A slider counts only above its minimum: 3 with minimum
// 3 is empty, 4 is filled.
INSTANTIATE_TEST_SUITE_P(
    Classes, HasValueTest,
    ::testing::Values(HasValueCase{"CheckBoxChecked", Made<VURov::CheckBox>(),
                                   Made<VURov::CheckBox>([](auto& c) { c.SetValue(true); })},
                      HasValueCase{"ComboBoxTypedTextThatIsNoItem",
                                   Made<VURov::ComboBox>([](auto& c) { c.AddRow(QStringLiteral("Rowing")); }),
                                   Made<VURov::ComboBox>([](auto& c) { c.SetText(QStringLiteral("Skating")); })},
                      HasValueCase{"PopupMenuSelected",
                                   Made<VURov::PopupMenu>([](auto& c) { c.AddRow(QStringLiteral("Rowing")); }),
                                   Made<VURov::PopupMenu>([](auto& c) {
                                     c.AddRow(QStringLiteral("Rowing"));
                                     c.SetSelectedRowIndex(0);
                                   })},
                      HasValueCase{"RadioGroupSelected",
                                   Made<VURov::RadioGroup>([](auto& c) { c.AddRow(QStringLiteral("Low")); }),
                                   Made<VURov::RadioGroup>([](auto& c) {
                                     c.AddRow(QStringLiteral("Low"));
                                     c.SetSelectedIndex(0);
                                   })},
                      HasValueCase{"ImageViewerShowing", Made<VURov::ImageViewer>(),
                                   Made<VURov::ImageViewer>([](auto& c) { c.SetImage(fw::Picture::Create(2, 2)); })},
                      HasValueCase{"LabelText", Made<VURov::Label>(),
                                   Made<VURov::Label>([](auto& c) { c.SetText(QStringLiteral("x")); })},
                      HasValueCase{"TextAreaText", Made<VURov::TextArea>(),
                                   Made<VURov::TextArea>([](auto& c) { c.SetText(QStringLiteral("x")); })},
                      HasValueCase{"TextFieldText", Made<VURov::TextField>(),
                                   Made<VURov::TextField>([](auto& c) { c.SetText(QStringLiteral(" ")); })},
                      HasValueCase{"NumberFieldText", Made<VURov::NumberField>(),
                                   Made<VURov::NumberField>([](auto& c) { c.SetText(QStringLiteral("0")); })},
                      HasValueCase{"SliderAboveItsMinimum", Made<VURov::Slider>([](auto& c) {
                                     c.SetMinimumValue(3);
                                     c.SetValue(3);
                                   }),
                                   Made<VURov::Slider>([](auto& c) {
                                     c.SetMinimumValue(3);
                                     c.SetValue(4);
                                   })}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh picker, with nothing selected, already reports a value.
TEST_F(ControlsTest, DatePickerAlwaysHoldsAValue) {
  VURov::DateTimePicker picker;
  EXPECT_TRUE(picker.HasValue());
}

// Column and table names are stored exactly as given, untrimmed and with the prefix kept.
// DisplayNameValue falls back to the control's name until DisplayName is set, even to a single
// space.
TEST_F(ControlsTest, BindingAccessorsStoreTextUnchangedAndNameTheControl) {
  VURov::ComboBox combo;
  combo.SetName(QStringLiteral("cmbActivity"));
  VURov::BindableWithData& data = combo;
  data.AssignColumnName(QStringLiteral(" Activity "));
  data.AssignTableName(QStringLiteral("main.TRACKING"));
  EXPECT_EQ(data.ColumnName(), QStringLiteral(" Activity "));
  EXPECT_EQ(data.TableName(), QStringLiteral("main.TRACKING"));
  EXPECT_EQ(data.DisplayNameValue(), QStringLiteral("cmbActivity"));
  combo.DisplayName = QStringLiteral(" ");
  EXPECT_EQ(data.DisplayNameValue(), QStringLiteral(" "));
  combo.Mandatory = true;
  EXPECT_TRUE(data.IsMandatory());
  // Never bound, so it has no connection.
  EXPECT_EQ(data.TableConnectionInstance(), nullptr);
}

// --- picture drops ---

class DropProbe : public VURov::ImageViewer {
 public:
  using VURov::ImageViewer::OnDropObject;
};

// A 400x300 picture dropped on a 50x50 viewer is shown as that very picture, unscaled, and kept as
// CurrentImage. The event and the check follow in order.
TEST_F(ControlsTest, DroppedPictureIsShownUnscaledAndKept) {
  DropProbe viewer;
  viewer.SetBounds(0, 0, 50, 50);
  BindToRecorder(&viewer);
  viewer.DropObject = [this](fw::DragItem*, int) { log << QStringLiteral("event"); };
  auto picture = fw::Picture::Create(400, 300);
  // The drag item carries the picture itself and an empty folder item.
  fw::DragItem item(picture, fw::FolderItem());
  viewer.OnDropObject(&item, 0);
  EXPECT_EQ(viewer.Image(), picture);
  EXPECT_EQ(viewer.CurrentImage, picture);
  EXPECT_EQ(log, kEventThenCheck);
}

// A dropped item that carries only a file is opened as a picture. The JPEG written here is read
// back, and its width of 8 shows the file's picture was loaded.
TEST_F(ControlsTest, DroppedFileIsOpenedAsAPicture) {
  QTemporaryDir dir;
  auto picture = fw::Picture::Create(8, 6);
  picture->MutableImage().fill(Qt::blue);
  const QString path = dir.filePath(QStringLiteral("photo.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(picture->ToData(fw::Picture::FormatJPEG));
  file.close();
  DropProbe viewer;
  // No picture in the drag item, only the file path.
  fw::DragItem item(nullptr, fw::FolderItem(path));
  viewer.OnDropObject(&item, 0);
  ASSERT_TRUE(viewer.CurrentImage);
  EXPECT_EQ(viewer.CurrentImage->Width(), 8);
  EXPECT_EQ(viewer.Image(), viewer.CurrentImage);
}

// A file that cannot be read as a picture beeps once. It keeps the current picture both shown and
// stored, and raises neither the drop event nor the check.
TEST_F(ControlsTest, UnreadableDropBeepsAndKeepsTheCurrentPicture) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("broken.jpg"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  DropProbe viewer;
  BindToRecorder(&viewer);
  auto current = fw::Picture::Create(4, 4);
  viewer.CurrentImage = current;
  viewer.SetImage(current);
  fw::DragItem item(nullptr, fw::FolderItem(path));
  viewer.OnDropObject(&item, 0);
  EXPECT_EQ(services->BeepCount(), 1);
  EXPECT_EQ(viewer.CurrentImage, current);
  EXPECT_EQ(viewer.Image(), current);
  EXPECT_TRUE(log.isEmpty());
}

}  // namespace
