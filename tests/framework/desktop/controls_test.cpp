// Controls: change events for code and user changes (only on real change), combo box event pairs,
// KeyDown codes and swallowing, an exception from a handler reaching the raising code, the text
// field's display format, the date picker's wall-clock values, radio groups, pop-up menus, drops, the
// keys a focused button answers, the text area's wrapping.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/Locale.h"
#include "framework/desktop/DesktopApplication.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCheckBox.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopDateTimePicker.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopSearchField.h"
#include "framework/desktop/DesktopSlider.h"
#include "framework/desktop/DesktopTextArea.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Keys.h"
#include "tests/support/ScriptedServicesFixture.h"

namespace {

// A plain shown window to place controls on; closed and deleted at the end of each test.
class ControlsTest : public testsupport::ScriptedServicesTest {
 protected:
  // Every test gets a new shown 400 by 300 window to place controls on.
  void SetUp() override {
    window = fw::DesktopWindow::Create<fw::DesktopWindow>();
    window->SetWidth(400);
    window->SetHeight(300);
    window->Show();
  }
  void TearDown() override {
    // The QPointer is null if a test already deleted the window, so Close only runs on a window
    // that still exists.
    if (window) window->Close();
    // Destroys the closed window and its controls before the base fixture tears down its services.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::ScriptedServicesTest::TearDown();
  }
  // Every control lands at (10, 10) with width 200; tests that need them apart move one with
  // SetTop or close it before placing the next.
  template <typename T>
  T* Place(const char* name, int height = 24) {
    T* c = window->AddControl<T>(QString::fromUtf8(name));
    c->SetBounds(10, 10, 200, height);
    return c;
  }
  // Gives a widget the keyboard focus as a click would.
  void Focus(QWidget* w) {
    // hasFocus is only true inside the active window, so the window is made active before the
    // focus moves; MouseFocusReason gives the same reason a click would.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    w->setFocus(Qt::MouseFocusReason);
  }

  // Null once the window is deleted, which TearDown checks.
  QPointer<fw::DesktopWindow> window;
};

// --- change events: one table, every value control ---

struct ChangeCase {
  // Shown by SCOPED_TRACE, so a failure names its control.
  const char* name;
  // Places the control and attaches a counter to its change event.
  std::function<fw::DesktopUIControl*(ControlsTest*, int*)> make;
  // Sets a new value by code (called twice: the second call repeats the value).
  std::function<void(fw::DesktopUIControl*)> codeChange;
  // Changes the value as a user does.
  std::function<void(fw::DesktopUIControl*)> userChange;
};

// Place is protected, and the table's lambdas only get a ControlsTest pointer, so this subclass
// lets them call it.
class ChangeEventsTest : public ControlsTest {
 public:
  template <typename T>
  T* PlacePublic(const char* name, int height = 24) {
    return Place<T>(name, height);
  }
};

// Each control must raise its change event once for a change by code, not at all when the same
// value is set again, and once for a change by the user: 1, 1, then 2.
TEST_F(ChangeEventsTest, FireForCodeAndUserChangesOnlyOnRealChange) {
  const std::vector<ChangeCase> cases = {
      {"TextField",
       [](ControlsTest* t, int* n) {
         // The cast holds because the loop below passes `this`, which is a ChangeEventsTest.
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopTextField>("txt");
         c->TextChanged = [n] { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopTextField*>(c)->SetText(QStringLiteral("abc")); },
       [](fw::DesktopUIControl* c) { QTest::keyClicks(static_cast<fw::DesktopTextField*>(c)->QtLineEdit(), "d"); }},
      {"TextArea",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopTextArea>("area", 80);
         c->TextChanged = [n] { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopTextArea*>(c)->SetText(QStringLiteral("one\ntwo")); },
       [](fw::DesktopUIControl* c) { QTest::keyClicks(static_cast<fw::DesktopTextArea*>(c)->QtTextEdit(), "x"); }},
      {"SearchField",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopSearchField>("search");
         c->TextChanged = [n] { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopSearchField*>(c)->SetText(QStringLiteral("run")); },
       // The clear button clears the text as the user's action.
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopSearchField*>(c)->QtLineEdit()->clear(); }},
      {"CheckBox",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopCheckBox>("chk");
         c->ValueChanged = [n] { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopCheckBox*>(c)->SetValue(true); },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopCheckBox*>(c)->QtCheckBox()->click(); }},
      {"Slider",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopSlider>("sld");
         c->ValueChanged = [n] { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopSlider*>(c)->SetValue(40); },
       [](fw::DesktopUIControl* c) { QTest::keyClick(static_cast<fw::DesktopSlider*>(c)->QtSlider(), Qt::Key_Right); }},
      {"PopupMenu",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopPopupMenu>("pop");
         // Rows are separated by CR LF; no row is selected yet, so choosing row 1 is a real
         // change.
         c->SetInitialValue(QStringLiteral("Low\r\nMedium\r\nHigh"));
         c->SelectionChanged = [n](fw::DesktopMenuItem*) { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopPopupMenu*>(c)->SetSelectedRowIndex(1); },
       [](fw::DesktopUIControl* c) {
         // The Down key moves the selection from row 1 to row 2.
         QTest::keyClick(static_cast<fw::DesktopPopupMenu*>(c)->QtComboBox(), Qt::Key_Down);
       }},
      {"RadioGroup",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopRadioGroup>("rg", 90);
         c->SetInitialValue(QStringLiteral("30 Days\r\n60 Days\r\n90 Days"));
         c->SelectionChanged = [n](fw::DesktopRadioButton*) { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopRadioGroup*>(c)->SetSelectedIndex(2); },
       [](fw::DesktopUIControl* c) { static_cast<fw::DesktopRadioGroup*>(c)->ItemAt(0)->QtRadioButton()->click(); }},
      {"DateTimePicker",
       [](ControlsTest* t, int* n) {
         auto* c = static_cast<ChangeEventsTest*>(t)->PlacePublic<fw::DesktopDateTimePicker>("dtp", 100);
         c->DateChanged = [n](const fw::DateTime&) { ++*n; };
         return c;
       },
       [](fw::DesktopUIControl* c) {
         // The second call sets the same date and time, so it must not raise DateChanged.
         static_cast<fw::DesktopDateTimePicker*>(c)->SetSelectedDate(fw::DateTime(2025, 3, 5, 14, 7, 9));
       },
       [](fw::DesktopUIControl* c) {
         // Up changes the section of the edit that holds the cursor, which counts as the user's
         // change.
         QTest::keyClick(static_cast<fw::DesktopDateTimePicker*>(c)->QtEdit(), Qt::Key_Up);
       }},
  };
  for (const ChangeCase& k : cases) {
    SCOPED_TRACE(k.name);
    int count = 0;
    // Making the control can itself raise events, so the count is reset before the checks.
    fw::DesktopUIControl* c = k.make(this, &count);
    count = 0;
    k.codeChange(c);
    EXPECT_EQ(count, 1) << "a change by code";
    k.codeChange(c);
    EXPECT_EQ(count, 1) << "the same value again";
    k.userChange(c);
    EXPECT_EQ(count, 2) << "a change by the user";
    // All cases use the same bounds, so each control is closed before the next is placed.
    c->Close();
  }
}

// A maximum of 10 clamps 50 to 10 (one change); lowering the maximum to 5 drags the value down and
// counts as a second change; -3 clamps to 0, the third.
TEST_F(ControlsTest, SliderClampsAndARangeThatMovesTheValueCounts) {
  auto* s = Place<fw::DesktopSlider>("sld");
  int changes = 0;
  s->ValueChanged = [&] { ++changes; };
  s->SetMaximumValue(10);
  s->SetValue(50);
  EXPECT_EQ(s->Value(), 10);
  EXPECT_EQ(changes, 1);
  s->SetMaximumValue(5);
  EXPECT_EQ(s->Value(), 5);
  EXPECT_EQ(changes, 2);
  s->SetValue(-3);
  EXPECT_EQ(s->Value(), 0);
  EXPECT_EQ(changes, 3);
}

// --- combo box: the event pairs ---

TEST_F(ControlsTest, ComboBoxChoosingRaisesSelectionThenTextTypingOnlyText) {
  auto* c = Place<fw::DesktopComboBox>("cmb");
  c->SetInitialValue(QStringLiteral("Running\r\nCycling\r\nSwimming"));
  std::vector<std::string> events;
  // Item is null when the selection is cleared, written "none"; the text is recorded too, showing
  // the text has already changed when SelectionChanged is raised.
  c->SelectionChanged = [&](fw::DesktopMenuItem* item) {
    events.push_back("selection " + (item ? item->Text().toStdString() : std::string("none")) +
                     " text=" + c->Text().toStdString());
  };
  c->TextChanged = [&] { events.push_back("text " + c->Text().toStdString()); };

  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // User typing goes to the combo box's line edit.
  QLineEdit* edit = c->QtComboBox()->lineEdit();
  // Choosing a row raises SelectionChanged then TextChanged; setting or typing text raises only
  // TextChanged; clearing the selection leaves the text; choosing a row whose text is already
  // shown raises no TextChanged.
  const std::vector<Step> steps = {
      {"code chooses a row", [&] { c->SetSelectedRowIndex(1); }, {"selection Cycling text=Cycling", "text Cycling"}},
      {"the same row again", [&] { c->SetSelectedRowIndex(1); }, {}},
      {"code sets any text", [&] { c->SetText(QStringLiteral("Rowing")); }, {"text Rowing"}},
      {"the user types", [&] { QTest::keyClicks(edit, "x"); }, {"text Rowingx"}},
      {"the user chooses with the keyboard",
       [&] { QTest::keyClick(c->QtComboBox(), Qt::Key_Down); },
       {"selection Running text=Running", "text Running"}},
      {"code clears the selection, the text stays",
       [&] { c->SetSelectedRowIndex(-1); },
       {"selection none text=Running"}},
      {"choosing a row with the text already shown",
       [&] { c->SetSelectedRowIndex(0); },
       {"selection Running text=Running"}},
  };
  // Events are cleared before each step, so each step's expected list is exactly what that step
  // raised.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    events.clear();
    s.act();
    EXPECT_EQ(events, s.expected);
  }
  EXPECT_EQ(c->RowCount(), 3);
  // The combo box has no completer, so typing is not auto-completed from the rows.
  EXPECT_EQ(c->QtComboBox()->completer(), nullptr);
  // Row 3 lies one past the three rows and throws.
  EXPECT_THROW(c->RowTextAt(3), fw::OutOfBoundsException);
}

TEST_F(ControlsTest, PopupMenuSelectsByTextAndClears) {
  auto* p = Place<fw::DesktopPopupMenu>("pop");
  // Plain LF separators are also accepted.
  p->SetInitialValue(QStringLiteral("Low\nMedium\nHigh"));
  EXPECT_EQ(p->SelectedRowIndex(), -1);
  EXPECT_EQ(p->SelectedRowText(), QString());
  int changes = 0;
  p->SelectionChanged = [&](fw::DesktopMenuItem*) { ++changes; };
  // "medium" finds "Medium", so the match ignores case: row 1, first change.
  p->SelectRowWithText(QStringLiteral("medium"));
  EXPECT_EQ(p->SelectedRowIndex(), 1);
  EXPECT_EQ(p->SelectedRowText(), QStringLiteral("Medium"));
  // Text with no row clears the selection, in the framework and in the Qt combo box: second
  // change.
  p->SelectRowWithText(QStringLiteral("Extreme"));
  EXPECT_EQ(p->SelectedRowIndex(), -1);
  EXPECT_EQ(p->QtComboBox()->currentIndex(), -1);
  // An index outside the rows also clears; the selection is already empty, so no change is counted
  // and the total stays 2.
  p->SetSelectedRowIndex(7);  // outside the rows: no selection
  EXPECT_EQ(p->SelectedRowIndex(), -1);
  EXPECT_EQ(changes, 2);
  // Removing the selected row removes the selection, and says so.
  p->SetSelectedRowIndex(2);
  // Selecting row 2 counts 3; removing it clears the selection and counts 4.
  p->RemoveRowAt(2);
  EXPECT_EQ(p->SelectedRowIndex(), -1);
  EXPECT_EQ(changes, 4);
}

TEST_F(ControlsTest, RadioGroupKeepsOneSelectionAndMinusOneClears) {
  auto* g = Place<fw::DesktopRadioGroup>("rg", 120);
  g->SetInitialValue(QStringLiteral("30 Days\r\n60 Days\r\n90 Days"));
  ASSERT_EQ(g->Count(), 3);
  EXPECT_EQ(g->ItemAt(1)->Caption(), QStringLiteral("60 Days"));
  // An index past the last button gives null rather than throwing.
  EXPECT_EQ(g->ItemAt(3), nullptr);
  EXPECT_EQ(g->SelectedItem(), nullptr);
  std::vector<int> seen;
  g->SelectionChanged = [&](fw::DesktopRadioButton* b) {
    // The handler gets null when the selection is cleared, recorded as -1.
    seen.push_back(b ? static_cast<int>(g->SelectedIndex()) : -1);
  };
  // Code selects 1, a click selects 2, clicking 2 again raises nothing, and -1 clears: seen is 1,
  // 2, -1.
  g->SetSelectedIndex(1);
  g->ItemAt(2)->QtRadioButton()->click();
  g->ItemAt(2)->QtRadioButton()->click();  // the selected one again
  EXPECT_TRUE(g->ItemAt(2)->Value());
  EXPECT_FALSE(g->ItemAt(1)->Value());
  g->SetSelectedIndex(-1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));
  for (int i = 0; i < g->Count(); ++i) EXPECT_FALSE(g->ItemAt(i)->QtRadioButton()->isChecked());
  // Buttons share the box evenly, top to bottom.
  EXPECT_EQ(g->ItemAt(0)->Height(), 40);
  EXPECT_EQ(g->ItemAt(2)->Top(), 80);
}

// --- keys ---

TEST_F(ControlsTest, KeyDownReceivesTheFrameworksKeyCodes) {
  auto* f = Place<fw::DesktopTextField>("txt");
  Focus(f->QtLineEdit());
  QStringList keys;
  f->KeyDown = [&](const QString& key) {
    keys << key;
    return true;  // swallow everything, so the field's own handling cannot interfere
  };
  struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString expected;  // empty: not reported
  };
  // Keypad Enter and Return give different codes; Ctrl+V, Shift alone and F5 give no KeyDown at
  // all.
  const std::vector<KeyCase> cases = {
      {Qt::Key_Backspace, Qt::NoModifier, fw::Keys::Text(8)}, {Qt::Key_Tab, Qt::NoModifier, fw::Keys::Text(9)},
      {Qt::Key_Return, Qt::NoModifier, fw::Keys::Text(13)},   {Qt::Key_Enter, Qt::KeypadModifier, fw::Keys::Text(3)},
      {Qt::Key_Escape, Qt::NoModifier, fw::Keys::Text(27)},   {Qt::Key_Left, Qt::NoModifier, fw::Keys::Text(28)},
      {Qt::Key_Right, Qt::NoModifier, fw::Keys::Text(29)},    {Qt::Key_Up, Qt::NoModifier, fw::Keys::Text(30)},
      {Qt::Key_Down, Qt::NoModifier, fw::Keys::Text(31)},     {Qt::Key_Delete, Qt::NoModifier, fw::Keys::Text(127)},
      {Qt::Key_Home, Qt::NoModifier, fw::Keys::Text(1)},      {Qt::Key_End, Qt::NoModifier, fw::Keys::Text(4)},
      {Qt::Key_PageUp, Qt::NoModifier, fw::Keys::Text(11)},   {Qt::Key_PageDown, Qt::NoModifier, fw::Keys::Text(12)},
      {Qt::Key_A, Qt::NoModifier, QStringLiteral("a")},       {Qt::Key_5, Qt::NoModifier, QStringLiteral("5")},
      {Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-")},   {Qt::Key_V, Qt::ControlModifier, QString()},
      {Qt::Key_Shift, Qt::ShiftModifier, QString()},          {Qt::Key_F5, Qt::NoModifier, QString()},
  };
  for (const KeyCase& k : cases) {
    // Names the key in failure messages, such as "Ctrl+V".
    SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString());
    keys.clear();
    QTest::keyClick(f->QtLineEdit(), k.key, k.mods);
    EXPECT_EQ(keys, k.expected.isEmpty() ? QStringList() : QStringList{k.expected});
  }
}

// Typing "axb" swallows x: KeyDown sees "" before a, "a" before x and still "a" before b, leaving
// "ab"; the swallowed Backspace then changes nothing.
TEST_F(ControlsTest, KeyDownSeesTheTextBeforeTheKeyAndTrueSwallowsIt) {
  auto* f = Place<fw::DesktopTextField>("txt");
  Focus(f->QtLineEdit());
  QStringList before;
  f->KeyDown = [&](const QString& key) {
    before << f->Text();
    return key == QStringLiteral("x") || key == fw::Keys::Text(fw::Keys::Backspace);
  };
  QTest::keyClicks(f->QtLineEdit(), "axb");
  EXPECT_EQ(f->Text(), QStringLiteral("ab"));
  EXPECT_EQ(before, (QStringList{"", "a", "a"}));
  QTest::keyClick(f->QtLineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(f->Text(), QStringLiteral("ab"));
  // The same rules hold in a text area.
  auto* a = Place<fw::DesktopTextArea>("area", 80);
  // Swallowing Return keeps the newline out of the area's text.
  a->KeyDown = [](const QString& key) { return key == fw::Keys::Text(fw::Keys::Return); };
  Focus(a->QtTextEdit());
  QTest::keyClicks(a->QtTextEdit(), "ab");
  QTest::keyClick(a->QtTextEdit(), Qt::Key_Return);
  EXPECT_EQ(a->Text(), QStringLiteral("ab"));
}

// --- exceptions ---

TEST_F(ControlsTest, AnExceptionFromAHandlerReachesTheCodeThatRaisedTheEvent) {
  auto* f = Place<fw::DesktopTextField>("txt");
  // SetText stores the text before raising TextChanged, so the throw reaches SetText's caller
  // after the text has changed.
  f->TextChanged = [] { throw fw::IOException(QStringLiteral("disk gone")); };
  EXPECT_THROW(f->SetText(QStringLiteral("a")), fw::IOException);
  EXPECT_EQ(f->Text(), QStringLiteral("a"));

  // Raised from Qt's dispatch (the user typed), it ends in the application's handler instead.
  fw::DesktopApplication app;
  QTest::keyClicks(f->QtLineEdit(), "b");
  EXPECT_EQ(services->Messages(),
            QStringList{QStringLiteral("An exception of class IOException was not handled.\n\ndisk gone")});
  // A window's handler of UnhandledException may take it over.
  app.UnhandledException = [](const fw::RuntimeException& e) { return e.Message() == QStringLiteral("disk gone"); };
  QTest::keyClicks(f->QtLineEdit(), "c");
  EXPECT_EQ(services->Messages().size(), 1);
}

// --- text field format ---

TEST_F(ControlsTest, FormatIsShownOnlyWithoutFocusAndTextStaysUnformatted) {
  // en_US fixes the thousands comma and decimal point the expected strings use.
  fw::ScopedLocale locale(QStringLiteral("en_US"));
  auto* other = Place<fw::DesktopTextField>("other");
  auto* f = Place<fw::DesktopTextField>("num");
  // With this format 1234.5 is shown as "1,234.50" while Text() keeps "1234.5".
  f->SetFormat(QStringLiteral("#,##0.00"));
  f->SetText(QStringLiteral("1234.5"));
  EXPECT_EQ(f->Text(), QStringLiteral("1234.5"));
  EXPECT_EQ(f->DisplayedText(), QStringLiteral("1,234.50"));
  // While the field has focus it shows the unformatted text for editing; losing focus to the other
  // field brings the format back.
  Focus(f->QtLineEdit());
  EXPECT_EQ(f->DisplayedText(), QStringLiteral("1234.5"));
  Focus(other->QtLineEdit());
  EXPECT_EQ(f->DisplayedText(), QStringLiteral("1,234.50"));
  // Text that is no number is shown as it is.
  f->SetText(QStringLiteral("n/a"));
  EXPECT_EQ(f->DisplayedText(), QStringLiteral("n/a"));
}

// --- date and time picker ---

TEST_F(ControlsTest, DatePickerKeepsWallClockValuesAndHiddenSeconds) {
  auto* d = Place<fw::DesktopDateTimePicker>("dtp", 150);
  // Seconds are hidden, yet the values below keep their seconds when read back.
  d->SetDisplaySeconds(false);
  // 02:30 on a spring-forward night exists on the wall clock whatever the time zone says.
  const std::vector<fw::DateTime> values = {fw::DateTime(2025, 3, 30, 2, 30, 17), fw::DateTime(2024, 3, 10, 2, 15, 59),
                                            fw::DateTime(1999, 12, 31, 23, 59, 59)};
  for (const fw::DateTime& v : values) {
    d->SetSelectedDate(v);
    // The SQL form of the date names the failing value.
    EXPECT_EQ(d->SelectedDate(), v) << v.SQLDateTime().toStdString();
  }
  // The user changes the minutes: the seconds set by code stay.
  d->SetSelectedDate(fw::DateTime(2025, 3, 5, 14, 7, 9));
  // Up on the minute section turns 14:07:09 into 14:08:09; the hidden seconds set by code stay 9.
  d->QtEdit()->setSelectedSection(QDateTimeEdit::MinuteSection);
  QTest::keyClick(d->QtEdit(), Qt::Key_Up);
  EXPECT_EQ(d->SelectedDate(), fw::DateTime(2025, 3, 5, 14, 8, 9));
  // Date-only mode keeps the time.
  d->SetDisplayMode(fw::DesktopDateTimePicker::DateOnly);
  d->QtEdit()->setSelectedSection(QDateTimeEdit::DaySection);
  // Up on the day section moves 5 March to 6 March and keeps 14:08:09.
  QTest::keyClick(d->QtEdit(), Qt::Key_Up);
  EXPECT_EQ(d->SelectedDate(), fw::DateTime(2025, 3, 6, 14, 8, 9));
  // One line at the top of the designed box.
  EXPECT_EQ(d->QtEdit()->y(), 0);
  EXPECT_LT(d->QtEdit()->height(), 50);
  EXPECT_TRUE(d->QtEdit()->calendarPopup());
}

// --- image viewer ---

TEST_F(ControlsTest, ImageViewerTakesPictureAndJpegDropsOnlyWhileEnabled) {
  QTemporaryDir dir;
  const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
  const QString text = dir.filePath(QStringLiteral("notes.txt"));
  QImage photo(8, 6, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);  // no uninitialised pixels reach the encoder
  photo.save(jpeg, "JPG");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello");
  f.close();

  auto* v = Place<fw::DesktopImageViewer>("img", 100);
  v->AcceptPictureDrop();
  // Besides pictures, only files of type image/jpeg are accepted.
  v->AcceptFileDrop(QStringLiteral("image/jpeg"));

  QMimeData picture;
  picture.setImageData(QImage(5, 4, QImage::Format_ARGB32));
  QMimeData jpegFile;
  jpegFile.setUrls({QUrl::fromLocalFile(jpeg)});
  QMimeData textFile;
  textFile.setUrls({QUrl::fromLocalFile(text)});

  struct DropCase {
    const char* name;
    const QMimeData* data;
    bool enabled;
    bool accepted, picture, file;
  };
  // A JPEG file gives a folder item, image data gives a picture, a text file is refused, and
  // nothing is accepted while disabled.
  const std::vector<DropCase> cases = {
      {"picture", &picture, true, true, true, false},
      {"jpeg file", &jpegFile, true, true, false, true},
      {"text file", &textFile, true, false, false, false},
      {"picture while disabled", &picture, false, false, false, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    v->SetEnabled(c.enabled);
    EXPECT_EQ(v->CanAcceptDrop(c.data), c.accepted);
    // Only accepted data is turned into a drag item.
    if (!c.accepted) continue;
    const fw::DragItem item = v->ItemFromMimeData(c.data);
    EXPECT_EQ(item.PictureAvailable(), c.picture);
    EXPECT_EQ(item.FolderItemAvailable(), c.file);
    if (c.file) {
      EXPECT_EQ(item.FolderItem().NativePath(), jpeg);
    }
  }
}

// --- mouse, buttons, painting, keyboard order ---

TEST_F(ControlsTest, MouseDownReportsControlCoordinatesAndTrueSwallowsThePress) {
  auto* label = Place<fw::DesktopLabel>("lbl");
  label->SetText(QStringLiteral("www.example.org"));
  auto* viewer = Place<fw::DesktopImageViewer>("img", 60);
  auto* field = Place<fw::DesktopTextField>("txt");
  field->SetTop(100);
  field->SetText(QStringLiteral("abcdef"));
  const std::vector<std::pair<const char*, fw::DesktopUIControl*>> controls = {
      {"label", label}, {"image viewer", viewer}, {"text field", field}};
  QPoint seen(-1, -1);  // outlives the loop: the handlers stay attached after it
  for (const auto& [name, c] : controls) {
    SCOPED_TRACE(name);
    seen = QPoint(-1, -1);
    c->MouseDown = [&seen](int x, int y) {
      seen = QPoint(x, y);
      return true;
    };
    // Clicks on the child widget at (7, 9) when there is one, mapped from control coordinates, so
    // the handler must report (7, 9) whichever widget took the press.
    QWidget* target = c->childAt(7, 9) ? c->childAt(7, 9) : c;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(c, QPoint(7, 9)));
    EXPECT_EQ(seen, QPoint(7, 9));
  }
  // Swallowed: the field's caret did not move to the click.
  field->QtLineEdit()->setCursorPosition(6);
  // The handler returns true, so the click does not move the caret from position 6 and
  // SelectionStart stays 6.
  QTest::mouseClick(field->QtLineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 5));
  EXPECT_EQ(field->SelectionStart(), 6);
}

TEST_F(ControlsTest, ButtonsReportOnePressPerClickAndAnswerReturnAndEscape) {
  auto* ok = Place<fw::DesktopButton>("btnOK");
  auto* cancel = Place<fw::DesktopButton>("btnCancel");
  auto* bevel = Place<fw::DesktopBevelButton>("btnBevel");
  auto* field = Place<fw::DesktopTextField>("txt");
  ok->SetDefault(true);
  cancel->SetCancel(true);
  std::vector<std::string> pressed;
  ok->Pressed = [&] { pressed.push_back("ok"); };
  cancel->Pressed = [&] { pressed.push_back("cancel"); };
  bevel->Pressed = [&] { pressed.push_back("bevel"); };
  QTest::mouseClick(static_cast<QWidget*>(ok->QtButton()), Qt::LeftButton);
  QTest::mouseClick(static_cast<QWidget*>(bevel->QtButton()), Qt::LeftButton);
  Focus(field->QtLineEdit());
  QTest::keyClick(field->QtLineEdit(), Qt::Key_Return);
  QTest::keyClick(field->QtLineEdit(), Qt::Key_Escape);
  cancel->SetEnabled(false);
  QTest::keyClick(field->QtLineEdit(), Qt::Key_Escape);
  // Clicks press ok and bevel; Return in the field presses the default ok, Escape presses cancel;
  // once cancel is disabled Escape presses nothing.
  EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "bevel", "ok", "cancel"}));
}

// Return and Space press the focused button, whichever it is; Return elsewhere presses the default.
TEST_F(ControlsTest, AFocusedButtonAnswersReturnAndSpaceItself) {
  auto* ok = Place<fw::DesktopButton>("btnOK");
  auto* other = Place<fw::DesktopButton>("btnOther");
  auto* bevel = Place<fw::DesktopBevelButton>("btnBevel");
  auto* field = Place<fw::DesktopTextField>("txt");
  ok->SetDefault(true);
  std::vector<std::string> pressed;
  ok->Pressed = [&] { pressed.push_back("ok"); };
  other->Pressed = [&] { pressed.push_back("other"); };
  bevel->Pressed = [&] { pressed.push_back("bevel"); };
  // Each case gives the focused widget, the key with its modifiers, and the one button expected to
  // press.
  const struct {
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* pressed;
  } cases[] = {
      {other->QtButton(), Qt::Key_Return, Qt::NoModifier, "other"},
      {other->QtButton(), Qt::Key_Enter, Qt::KeypadModifier, "other"},
      {other->QtButton(), Qt::Key_Space, Qt::NoModifier, "other"},
      {ok->QtButton(), Qt::Key_Return, Qt::NoModifier, "ok"},
      {ok->QtButton(), Qt::Key_Space, Qt::NoModifier, "ok"},
      {bevel->QtButton(), Qt::Key_Return, Qt::NoModifier, "bevel"},
      {bevel->QtButton(), Qt::Key_Enter, Qt::KeypadModifier, "bevel"},
      {bevel->QtButton(), Qt::Key_Space, Qt::NoModifier, "bevel"},
      {field->QtLineEdit(), Qt::Key_Return, Qt::NoModifier, "ok"},
      {field->QtLineEdit(), Qt::Key_Enter, Qt::KeypadModifier, "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.focus->metaObject()->className()) + " " + std::to_string(c.key));
    pressed.clear();
    Focus(c.focus);
    // A key sent to a widget without focus would prove nothing, so the case stops here.
    ASSERT_TRUE(c.focus->hasFocus());
    QTest::keyClick(c.focus, c.key, c.modifiers);
    EXPECT_EQ(pressed, std::vector<std::string>{c.pressed});
  }
}

// --- text area wrapping ---

// A text wraps at word boundaries unless its long words would make finding the boundaries hang the
// window: then it wraps anywhere. Text set by code, pasted, undone and redone is judged alike.
TEST_F(ControlsTest, ATextAreaWrapsAtWordBoundariesUnlessItsWordsAreTooLong) {
  const int longest = fw::DesktopTextArea::LongestWordWrappedAtBoundaries;
  // Builds count words of length copies of 'w', joined by between.
  auto words = [](int count, int length, const QString& between) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << QString(length, QLatin1Char('w'));
    return list.join(between);
  };
  const struct {
    const char* what;
    QString text;
    bool atBoundaries;
  } cases[] = {
      {"ordinary", QStringLiteral("felt good\nknee hurt after the long run"), true},
      {"empty", QString(), true},
      {"the longest word", QString(longest, QLatin1Char('x')), true},
      {"a word one longer", QString(longest + 1, QLatin1Char('x')), false},
      {"a word among others", QStringLiteral("felt good ") + QString(3 * longest, QLatin1Char('x')) + " done", false},
      {"a hundred words of a tenth", words(100, longest / 10, QStringLiteral(" ")), true},
      {"a hundred and one of them", words(101, longest / 10, QStringLiteral(" ")), false},
      {"the same, one per line", words(101, longest / 10, QStringLiteral("\r\n")), false},
      {"a long text of short words", words(20000, 8, QStringLiteral(" ")), true},
      {"a megabyte in lines of 80", words(13000, 80, QStringLiteral("\n")), true},
  };
  auto* area = Place<fw::DesktopTextArea>("area", 100);
  QPlainTextEdit* edit = area->QtTextEdit();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The static check and the wrap mode SetText applies must agree for every case.
    EXPECT_EQ(fw::DesktopTextArea::WrapsAtWordBoundaries(c.text), c.atBoundaries);
    area->SetText(c.text);
    EXPECT_EQ(edit->wordWrapMode(),
              c.atBoundaries ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WrapAnywhere);
  }

  // Ordinary words really wrap at their boundaries: every line but the first starts a word.
  area->SetText(words(40, 7, QStringLiteral(" ")));
  // Lets the layout run so the block has lines to inspect.
  QApplication::processEvents();
  QTextLayout* layout = edit->document()->firstBlock().layout();
  ASSERT_GT(layout->lineCount(), 2);
  for (int i = 1; i < layout->lineCount(); ++i) EXPECT_EQ(layout->lineAt(i).textStart() % 8, 0) << "line " << i;

  // Typed and pasted texts: a long word pasted into an ordinary text, then undone and redone.
  area->SetText(QStringLiteral("felt good"));
  Focus(edit);
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, " then");
  EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  auto* pasted = new QMimeData;
  pasted->setText(QString(longest + 1, QLatin1Char('y')));
  QApplication::clipboard()->setMimeData(pasted);
  edit->paste();
  // The whole pasted word of longest + 1 letters went in after "felt good then".
  EXPECT_EQ(area->Text().size(), QStringLiteral("felt good then").size() + longest + 1);
  EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
  // Undo and redo re-judge the text just as a paste does: undo goes back to word boundaries, redo
  // to wrapping anywhere.
  edit->undo();
  EXPECT_EQ(area->Text(), QStringLiteral("felt good then"));
  EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit->redo();
  EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST_F(ControlsTest, BevelButtonPaintsItsBackgroundColour) {
  struct PaintCase {
    fw::Color background;
    bool hasBackground;
  };
  // Two colours, both with the background turned on.
  const std::vector<PaintCase> cases = {{fw::Color::FromHex(QStringLiteral("AFAFFF")), true},
                                        {fw::Color::FromHex(QStringLiteral("80FF80")), true}};
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.background.ToHex().toStdString());
    auto* b = Place<fw::DesktopBevelButton>("bevel", 30);
    b->SetBackgroundColor(c.background);
    b->SetHasBackgroundColor(c.hasBackground);
    b->SetCaption(QStringLiteral("About"));
    const QImage img = b->QtButton()->grab().toImage();
    // A point inside the face, away from the caption and the bevel.
    EXPECT_EQ(img.pixelColor(6, img.height() / 2).rgb(), c.background.ToQColor().rgb());
    // The next case places another button at the same bounds, so this one is closed first.
    b->Close();
  }
}

// Placed in an order unlike the tab indexes, so the order reached by Tab can only come from them.
TEST_F(ControlsTest, TabFollowsTheTabIndexAndSkipsControlsWithoutATabStop) {
  auto* third = Place<fw::DesktopTextField>("third");
  auto* first = Place<fw::DesktopTextField>("first");
  auto* mouseOnly = Place<fw::DesktopTextField>("mouseOnly");
  auto* second = Place<fw::DesktopTextField>("second");
  third->SetTabIndex(3);
  first->SetTabIndex(0);
  mouseOnly->SetTabIndex(1);
  mouseOnly->SetTabStop(false);
  second->SetTabIndex(2);
  Focus(first->QtLineEdit());
  // The focused widget is the control's inner Qt edit; its parent carries the control's name.
  QStringList order{QApplication::focusWidget()->parentWidget()->objectName()};
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->parentWidget()->objectName();
  }
  EXPECT_EQ(order, (QStringList{"first", "second", "third"}));
  // With no tab stop the field can still take focus by click.
  EXPECT_EQ(mouseOnly->QtLineEdit()->focusPolicy(), Qt::ClickFocus);
}

TEST_F(ControlsTest, ADropRaisesDropObjectWithTheItem) {
  auto* v = Place<fw::DesktopImageViewer>("img", 100);
  v->AcceptPictureDrop();
  int drops = 0;
  QSize dropped;
  v->DropObject = [&](fw::DragItem* item, int) {
    ++drops;
    dropped = item->Picture()->Image().size();
  };
  QMimeData data;
  data.setImageData(QImage(5, 4, QImage::Format_ARGB32));
  // Drag events go to the viewer's inner surface widget.
  QWidget* surface = v->childAt(10, 10);
  ASSERT_NE(surface, nullptr);
  // The disabled pass must drop nothing, so only the enabled pass counts: one drop of the 5 by 4
  // image.
  for (bool enabled : {false, true}) {
    v->SetEnabled(enabled);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
  }
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(dropped, QSize(5, 4));
}

TEST_F(ControlsTest, FocusLostKeepsItsReasonAndIgnoresMovesInsideTheControl) {
  auto* a = Place<fw::DesktopTextField>("a");
  auto* b = Place<fw::DesktopComboBox>("b");
  b->SetTop(50);
  std::vector<std::string> events;
  // Tab moves focus from a to b's inner edit, and SetFocus brings it back to a; b reports one
  // FocusLost with reason Other, and moves inside b raise none.
  a->FocusReceived = [&] { events.push_back("a in"); };
  a->FocusLost = [&] { events.push_back("a lost " + std::to_string(static_cast<int>(a->FocusLostReason()))); };
  b->FocusLost = [&] { events.push_back("b lost " + std::to_string(static_cast<int>(b->FocusLostReason()))); };
  Focus(a->QtLineEdit());
  QTest::keyClick(a->QtLineEdit(), Qt::Key_Tab);
  ASSERT_TRUE(b->HasFocus());
  a->SetFocus();
  EXPECT_EQ(events,
            (std::vector<std::string>{"a in", "a lost " + std::to_string(static_cast<int>(fw::FocusReason::Tab)),
                                      "b lost " + std::to_string(static_cast<int>(fw::FocusReason::Other)), "a in"}));
}

TEST_F(ControlsTest, LabelsNeverClipTheirTextVertically) {
  auto* l = Place<fw::DesktopLabel>("lbl", 20);
  // With these locks the window growing by 30 moves the label down 30, from Top 10 to 40, while
  // its designed height stays 20.
  l->SetLocks(false, false, true, true);
  l->SetFontSize(18);
  l->SetBold(true);
  l->SetText(QStringLiteral("Or By Date And Filter By:"));
  // The bold 18-point line is taller than the 20-pixel designed box, which the assertion checks
  // before the rest relies on it.
  const int line = QFontMetrics(l->DesignedFont()).height();
  ASSERT_GT(line, 20);
  EXPECT_EQ(l->Height(), 20);    // the designed box
  // The shown widget and its inner label grow past the designed box to fit the line, while
  // Height() still reports 20.
  EXPECT_GE(l->height(), line);  // what is shown reaches below it
  EXPECT_GE(l->QtLabel()->height(), line);
  // Anchors work on the designed box.
  window->resize(window->width() + 10, window->height() + 30);
  EXPECT_EQ(l->Top(), 40);
  EXPECT_EQ(l->Height(), 20);
  EXPECT_GE(l->height(), line);
  // A smaller font needs no more room.
  l->SetFontSize(10);
  // A 10-point line fits in 20 pixels, so the shown height falls back to the designed 20.
  EXPECT_EQ(l->height(), 20);
}

}  // namespace
