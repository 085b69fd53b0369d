// Action controls and editability: the helpers over the four kinds of action control (nothing, a
// control on the window, a toolbar button, an editing-button segment), and the browse and edit states
// of bound controls.

#include "bound_controls/ComboBox.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/TextArea.h"
#include "bound_controls/ToolbarButtons.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCheckBox.h"
#include "tests/kit/KitFixture.h"

namespace {

using VURov::ActionControl;
using VURov::TableConnection;

// Each test gets a fresh connection, and the probe is bound to it; the probe must stay declared
// after the connection because members are built in declaration order.
class ActionsTest : public kittest::KitTest {
 protected:
  TableConnection connection;
  VURov::TableConnectionProbe inspect{connection};
};

TEST_F(ActionsTest, EnabledStateReachesEveryKindAndPassesOverNothing) {
  fw::DesktopButton button;
  VURov::DeleteToolbarButton toolbarButton;
  // The segment reaches the control only through its owner; the test never deletes it directly.
  fw::Segment* segment = new fw::Segment(QStringLiteral("Undo"));
  fw::DesktopSegmentedButton owner;
  owner.AddSegment(segment);

  // A default-built ActionControl is the nothing kind, and setting its state must not throw.
  EXPECT_NO_THROW(inspect.SetButtonEnabledState(ActionControl(), false));
  // Running false and then true makes every control really change state, so a helper that ignored
  // the flag would fail on one of the two passes.
  for (bool enabled : {false, true}) {
    inspect.SetButtonEnabledState(ActionControl(&button), enabled);
    inspect.SetButtonEnabledState(ActionControl(&toolbarButton), enabled);
    inspect.SetButtonEnabledState(ActionControl(segment), enabled);
    EXPECT_EQ(button.Enabled(), enabled);
    EXPECT_EQ(toolbarButton.Enabled(), enabled);
    EXPECT_EQ(segment->Enabled(), enabled);
  }
}

// Each kind of control is wrapped first and deleted afterwards, so every wrapper must report nil
// and every helper must skip it.
TEST_F(ActionsTest, ActionControlsThatAreGoneArePassedOver) {
  auto* button = new fw::DesktopButton();
  auto* toolbarButton = new VURov::EditToolbarButton();
  auto* owner = new fw::DesktopSegmentedButton();
  auto* segment = new fw::Segment(QStringLiteral("Undo"));
  owner->AddSegment(segment);
  const ActionControl kinds[] = {ActionControl(button), ActionControl(toolbarButton), ActionControl(segment)};
  // The toolbar button is bound as the edit control before it is deleted, so the later caption and
  // icon calls meet a binding whose control is gone.
  connection.BindEditButton(toolbarButton);
  delete button;
  delete toolbarButton;
  // Only the owner is deleted, yet the segment's wrapper is expected to be nil too.
  delete owner;
  for (const ActionControl& gone : kinds) {
    EXPECT_TRUE(gone.IsNil());
    EXPECT_NO_THROW(inspect.SetButtonEnabledState(gone, true));
  }
  EXPECT_NO_THROW(inspect.SetEditButtonCaption(QStringLiteral("Done")));
  EXPECT_NO_THROW(inspect.SetEditButtonIcon(fw::Picture::Create(2, 2)));
}

// Which edit control gets the caption, by what is bound.
struct CaptionCase {
  const char* name;
  // Chooses what, if anything, is bound as the edit control; None binds nothing.
  enum Edit { None, PlainButton, OtherControl, EditToolbar, OtherToolbar } edit;
  // Whether the editing button is handed to the connection at all.
  bool editingButton;
  QString buttonCaption;   // the edit control's caption afterwards ("-": no caption to look at)
  QString segmentCaption;  // the editing button's Edit segment afterwards ("-": no editing button)
};

class EditCaptionTest : public ActionsTest, public ::testing::WithParamInterface<CaptionCase> {};

// Binds the case's edit control, optionally attaches the editing button, sets the caption "Done",
// then reads both captions.
TEST_P(EditCaptionTest, GoesToTheEditControlBeforeTheEditingButton) {
  const CaptionCase& c = GetParam();
  fw::DesktopButton plain;
  plain.SetCaption(QStringLiteral("Edit"));
  fw::DesktopCheckBox other;
  VURov::EditToolbarButton editToolbar;
  VURov::DeleteToolbarButton otherToolbar;
  switch (c.edit) {
    case CaptionCase::None: break;
    case CaptionCase::PlainButton: connection.BindEditButton(&plain); break;
    case CaptionCase::OtherControl: connection.BindEditButton(&other); break;
    case CaptionCase::EditToolbar: connection.BindEditButton(&editToolbar); break;
    case CaptionCase::OtherToolbar: connection.BindEditButton(&otherToolbar); break;
  }
  VURov::EditingButton editing;
  // With all four flags set and four segments added, the segments sit at 0 Delete, 1 New, 2 Undo
  // and 3 Edit, so index 3 is the Edit segment.
  editing.DeleteRow = editing.NewRow = editing.UndoRowChanges = editing.EditRow = true;
  for (const char* caption : {"Delete", "New", "Undo", "Edit"})
    editing.AddSegment(new fw::Segment(QString::fromUtf8(caption)));
  // In the NothingBound case the editing button exists but is never attached, so its Edit segment
  // must keep "Edit".
  if (c.editingButton) inspect.EditingButton() = &editing;

  inspect.SetEditButtonCaption(QStringLiteral("Done"));

  // The None and OtherControl cases expect "-", and no control's caption is read for them.
  switch (c.edit) {
    case CaptionCase::PlainButton: EXPECT_EQ(plain.Caption(), c.buttonCaption); break;
    case CaptionCase::EditToolbar: EXPECT_EQ(editToolbar.Caption(), c.buttonCaption); break;
    case CaptionCase::OtherToolbar: EXPECT_EQ(otherToolbar.Caption(), c.buttonCaption); break;
    default: break;
  }
  EXPECT_EQ(editing.SegmentAt(3)->Caption(), c.segmentCaption);
  // The Undo segment must never take the caption, whatever is bound.
  EXPECT_EQ(editing.SegmentAt(2)->Caption(), QStringLiteral("Undo"));
}

// OtherToolbarButtonKeepsItsCaption shows that a toolbar button of another class keeps "Delete"
// while the editing button gets "Done". A plain button or an edit toolbar button takes "Done" and
// leaves the segment at "Edit".
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditCaptionTest,
    ::testing::Values(
        CaptionCase{"PlainButtonBeforeEditingButton", CaptionCase::PlainButton, true, "Done", "Edit"},
        CaptionCase{"EditToolbarButtonBeforeEditingButton", CaptionCase::EditToolbar, true, "Done", "Edit"},
        CaptionCase{"OtherControlFallsToEditingButton", CaptionCase::OtherControl, true, "-", "Done"},
        CaptionCase{"OtherToolbarButtonKeepsItsCaption", CaptionCase::OtherToolbar, true, "Delete", "Done"},
        CaptionCase{"EditingButtonAlone", CaptionCase::None, true, "-", "Done"},
        CaptionCase{"NothingBound", CaptionCase::None, false, "-", "Edit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, EditIconGoesOnlyToAToolbarEditControl) {
  auto icon = fw::Picture::Create(3, 3);
  VURov::DeleteToolbarButton toolbarButton;  // a toolbar button of any class takes the icon
  connection.BindEditButton(&toolbarButton);
  // A null icon must not leave the bound button holding the test icon.
  inspect.SetEditButtonIcon(nullptr);
  EXPECT_NE(toolbarButton.Icon(), icon);
  inspect.SetEditButtonIcon(icon);
  EXPECT_EQ(toolbarButton.Icon(), icon);

  // A bevel button is not a toolbar button, so rebinding to it means the icon must not be applied.
  fw::DesktopBevelButton bevel;
  connection.BindEditButton(&bevel);
  inspect.SetEditButtonIcon(icon);
  EXPECT_EQ(bevel.Icon(), nullptr);
}

TEST_F(ActionsTest, TextControlsSwitchReadOnlyAndOthersSwitchEnabled) {
  VURov::NumberField number;
  VURov::TextArea area;
  VURov::ComboBox combo;
  // The casts give the initializer list a single element type.
  for (fw::DesktopUIControl* c :
       {static_cast<fw::DesktopUIControl*>(&number), static_cast<fw::DesktopUIControl*>(&area),
        static_cast<fw::DesktopUIControl*>(&combo)})
    c->SetEnabled(false);

  // After the false call, the number field and text area come back enabled but read-only, while
  // the combo box stays disabled.
  inspect.SetEntryControlState(&number, false);
  inspect.SetEntryControlState(&area, false);
  inspect.SetEntryControlState(&combo, false);
  EXPECT_TRUE(number.Enabled());
  EXPECT_TRUE(number.ReadOnly());
  EXPECT_TRUE(area.Enabled());
  EXPECT_TRUE(area.ReadOnly());
  EXPECT_FALSE(combo.Enabled());

  inspect.SetEntryControlState(&number, true);
  inspect.SetEntryControlState(&area, true);
  inspect.SetEntryControlState(&combo, true);
  EXPECT_FALSE(number.ReadOnly());
  EXPECT_FALSE(area.ReadOnly());
  EXPECT_TRUE(combo.Enabled());
}

TEST_F(ActionsTest, PlainButtonsAreBoundByTheirSetters) {
  fw::DesktopButton edit, undo, remove, add;
  VURov::UndoToolbarButton undoToolbar;
  connection.BindEditButton(&edit);
  connection.BindUndoButton(&undo);
  connection.BindDeleteButton(&remove);
  connection.BindNewButton(&add);
  EXPECT_EQ(inspect.EditButton().Control(), &edit);
  EXPECT_EQ(inspect.UndoButton().Control(), &undo);
  EXPECT_EQ(inspect.DeleteButton().Control(), &remove);
  EXPECT_EQ(inspect.NewButton().Control(), &add);
  // Rebinding the undo slot to a toolbar button replaces the plain button, so the slot's Control()
  // reads null afterwards.
  connection.BindUndoButton(&undoToolbar);  // the last binding wins
  EXPECT_EQ(inspect.UndoButton().ToolbarButton(), &undoToolbar);
  EXPECT_EQ(inspect.UndoButton().Control(), nullptr);
}

}  // namespace
