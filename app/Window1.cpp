// The main window's design: its window properties, its 48 controls in creation order with their
// designed values, the attachment of its handlers, and the control accessors.
#include "app/Window1.h"

#include "app/ProjectPictures.h"
#include "binding/TableConnection.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/DateTimePicker.h"
#include "bound_controls/EditingButton.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "bound_controls/TextArea.h"
#include "framework/core/Graphics.h"
#include "framework/desktop/DesktopButton.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopLabel.h"
#include "framework/desktop/DesktopRadioGroup.h"
#include "framework/desktop/DesktopSegmentedButton.h"
#include "framework/desktop/DesktopSeparator.h"
#include "framework/desktop/DesktopTextField.h"
#include "framework/plugins/DesktopCustomButton.h"

namespace vantrel {

namespace {

// Anchors, as the designer names the window edges a control keeps its distance to.
enum Lock { L = 1, T = 2, R = 4, B = 8 };

// Colours reused by several captions and fields below.
const fw::Color kBlack = fw::Color::FromRGB(0x000000);
const fw::Color kWhite = fw::Color::FromRGB(0xFFFFFF);
const fw::Color kRed = fw::Color::FromRGB(0xFF0000);
// Every control's font name; Font writes it on each call.
const QString kSystem = QStringLiteral("System");
// The one table that every bound control and the connection read and write.
const QString kTable = QStringLiteral("Tracking");

// Item lists, designed as one text with CR LF between the items.
const QString kMeasureTypes = QStringLiteral(
    "Calories Burned\r\nDistance Feet\r\nDistance Kilometers\r\nDistance Meters\r\nDistance Miles\r\n"
    "Duration Hours\r\nDuration Minutes\r\nDuration Seconds\r\nFlights of Stairs\r\nHoles Played\r\nLaps\r\n"
    "Power Output (Watts)\r\nRepetitions\r\nRounds\r\nSets\r\nStair Steps\r\nSteps\r\nStroke Count");
const QString kActivities = QStringLiteral(
    "Aerobics\r\nBadminton\r\nBasketball\r\nBiking\r\nBoxing\r\nCalisthenics\r\nCanoeing\r\nClimbing\r\n"
    "CrossFit\r\nDancing\r\nFencing\r\nFootball (Soccer)\r\nFrisbee\r\nFrisby Golf\r\nGolf\r\nGymnastics\r\n"
    "Hiking\r\nIce Skating\r\nJogging\r\nJump Rope\r\nKayaking\r\nMartial Arts\r\nPilates\r\nRacquetball\r\n"
    "Rock Climbing\r\nRoller Skating\r\nRowing\r\nRunning\r\nSkateboarding\r\nSkiing\r\nSnowboarding\r\n"
    "Softball\r\nSquash\r\nStair Climbing\r\nStrength Training\r\nSurfing\r\nSwimming\r\nTable Tennis\r\n"
    "Tennis\r\nTrack and Field\r\nVolleyball\r\nWalking\r\nWeightlifting\r\nWrestling\r\nYoga\r\nZumba");
// The order of each list sets its row indexes, and DesignComboBox selects row 0, so the first item
// here is each box's starting choice.
const QString kIntensities = QStringLiteral("Low\r\nModerate\r\nHigh\r\nVery High");
// The radio group's buttons, one per line; index 0, "30 Days", is the one selected at design.
const QString kDays = QStringLiteral("30 Days\r\n60 Days\r\n90 Days\r\n1 Year\r\n2 Years\r\nAll");

// Position, size, anchors and tab index: the first values of every control's property batch.
void Place(fw::DesktopUIControl& c, int left, int top, int width, int height, int locks, int tabIndex) {
  // The rectangle is in pixels, in the coordinates of the designed layout.
  c.SetBounds(left, top, width, height);
  // Each flag is tested by its bit. For example, T | R is 6: 6 & L is 0, so the left side is free,
  // while 6 & T and 6 & R are non-zero, so the control keeps its distance to the top and right
  // edges.
  c.SetLocks(locks & L, locks & T, locks & R, locks & B);
  c.SetTabIndex(tabIndex);
}

void Font(fw::DesktopUIControl& c, double size, bool bold = false, bool italic = false, bool underline = false) {
  c.SetFontName(kSystem);
  // The combo boxes and the comment area pass size 0, which reaches SetFontSize unchanged.
  c.SetFontSize(size);
  c.SetBold(bold);
  c.SetItalic(italic);
  c.SetUnderline(underline);
}

// A caption: font "System", single line unless told, not selectable, not transparent, no tooltip.
void DesignLabel(fw::DesktopLabel& label, const QString& text, double size, int alignment, bool underline = false,
                 bool multiline = false) {
  label.SetText(text);
  // Every caption is bold; only underline varies, and only "Reporting" uses it.
  Font(label, size, /*bold=*/true, false, underline);
  label.SetTextAlignment(alignment);
  // Only lblInstructions passes true, for its two-line text.
  label.SetMultiline(multiline);
  label.SetSelectable(false);
  label.SetTransparent(false);
  label.SetTooltip(QString());
  label.SetEnabled(true);
  label.SetVisible(true);
}

// The six report and export buttons share one look, the same in light and dark appearance.
void DesignCustomButton(fw::DesktopCustomButton& b, const QString& caption) {
  b.SetCaption(caption);
  b.SetCaptionAlign(2);
  b.SetCaptionPlacement(0);
  b.SetCaptionDeltaX(0);
  b.SetCaptionDeltaY(0);
  b.SetIconAlign(2);
  b.SetIconDeltaX(0);
  b.SetIconDeltaY(0);
  b.SetAccessibilityLabel(QString());
  Font(b, 12, true);
  b.SetButtonType(0);
  b.SetAcceptFocus(false);
  b.SetToolButton(false);
  b.SetDoubleBuffer(false);
  b.SetValue(false);
  b.SetMinWidth(0);
  b.SetMaxWidth(0);
  b.SetAutoWidth(false);
  b.SetFocusDrawingType(0);
  b.SetEnabled(true);
  b.SetVisible(true);
  b.SetTabStop(false);
  b.SetTooltip(QString());
  b.SetButtonShape(0);
  b.SetArcSize(8.0);
  b.SetHasBorder(false);
  // The light-appearance colours must be set before the dark-appearance block below, because that
  // block copies them back through the getters.
  b.SetButtonColor(fw::Color::FromRGB(0xF26B3A));
  b.SetButtonHoverColor(fw::Color::FromRGB(0xF85C24));
  b.SetButtonDownColor(fw::Color::FromRGB(0xF68962));
  b.SetDisabledButtonColor(fw::Color::FromRGB(0xB0B0B0));
  b.SetTextColor(fw::Color::FromRGB(0xFFFFFF));
  b.SetDisabledTextColor(fw::Color::FromRGB(0xE0E0E0));
  b.SetSplitLineColor(fw::Color::FromRGB(0xDC6520));
  b.SetBorderColor(kBlack);
  b.SetDisabledBorderColor(kBlack);
  b.SetFocusColor(fw::Color::FromRGB(0xFF2820));
  b.SetUseSystemFocusColor(true);
  b.SetHasHoverColor(false);
  b.SetHasDBBackColor(false);
  b.SetDBBackColor(fw::Color(255, 255, 255, 255));  // white, fully transparent
  b.SetSeparateDarkModeStyle(false);
  // Each dark-appearance value is read back from its light counterpart, so both appearances match.
  // Moving these lines above the light setters would copy whatever the button held before.
  b.SetDMButtonColor(b.ButtonColor());
  b.SetDMButtonHoverColor(b.ButtonHoverColor());
  b.SetDMButtonDownColor(b.ButtonDownColor());
  b.SetDMDisabledButtonColor(b.DisabledButtonColor());
  b.SetDMTextColor(b.TextColor());
  b.SetDMDisabledTextColor(b.DisabledTextColor());
  b.SetDMSplitLineColor(b.SplitLineColor());
  b.SetDMBorderColor(b.BorderColor());
  b.SetDMDisabledBorderColor(b.DisabledBorderColor());
  b.SetDMFocusColor(b.FocusColor());
  b.SetDMUseSystemFocusColor(b.UseSystemFocusColor());
}

// Shared by btnRefresh, btnAbout and btnLicense. Each caller sets its background colour before
// this call, and the flag set below turns that colour on.
void DesignBevelButton(fw::DesktopBevelButton& b, const QString& caption, int captionPosition, bool allowFocus) {
  b.SetCaption(caption);
  Font(b, 12, true);
  b.SetTooltip(QString());
  b.SetTabStop(false);
  b.SetHasBackgroundColor(true);
  b.SetBevelStyle(0);
  b.SetButtonStyle(0);
  b.SetMenuStyle(0);
  b.SetIconAlignment(0);
  b.SetIconDeltaX(0);
  b.SetIconDeltaY(0);
  b.SetCaptionDelta(0);
  b.SetCaptionAlignment(3);
  b.SetCaptionPosition(captionPosition);
  b.SetValue(false);
  // btnRefresh passes caption position 0 and no focus; About and License pass 1 and true.
  b.SetAllowFocus(allowFocus);
}

// Used by the backup and restore buttons; neither is marked as the default or the cancel button.
void DesignPushButton(fw::DesktopButton& b, const QString& caption) {
  b.SetCaption(caption);
  Font(b, 12, true);
  b.SetTooltip(QString());
  b.SetTabStop(false);
  b.SetDefault(false);
  b.SetCancel(false);
  b.SetMacButtonStyle(0);
}

// The combo boxes: font "System" at the default size, no hint, no auto-completion, first item chosen.
void DesignComboBox(fw::DesktopComboBox& c, const QString& items) {
  Font(c, 0);
  c.SetHint(QString());
  c.SetAllowAutoComplete(false);
  // The whole CR LF list goes in as one initial value that the box splits into rows; row 0 is then
  // chosen.
  c.SetInitialValue(items);
  c.SetSelectedRowIndex(0);
}

void DesignSeparator(fw::DesktopSeparator& s, int left, int top, int tabIndex) {
  // Every separator is 365 by 20 and anchored only at the right and bottom, so it follows the
  // window's lower-right corner when the window is resized.
  Place(s, left, top, 365, 20, R | B, tabIndex);
}

}  // namespace

Window1::Window1() = default;

Window1::~Window1() = default;

// Returns the shared implicit instance of the window; MakeDefaultView at start-up relies on this
// to bring the window into being.
Window1& Window1::Instance() { return fw::ImplicitInstance<Window1>(); }

void Window1::Layout() {
  SetBackgroundColor(fw::Color::FromRGB(0xE9E9E9));
  SetWidth(1194);
  SetHeight(612);
  SetMinimumWidth(1254);
  SetMinimumHeight(646);
  SetMaximumWidth(32000);
  SetMaximumHeight(32000);
  SetType(0);
  SetTitle(DesignedTitle());
  SetHasCloseButton(true);
  SetHasMaximizeButton(true);
  SetHasMinimizeButton(true);
  SetHasFullScreenButton(false);
  SetHasTitleBar(true);
  SetResizeable(true);
  SetFullScreen(false);
  SetDefaultLocation(2);
  SetVisible(true);
  SetHasBackgroundColor(true);
  // The main window shows the application's menu bar.
  SetMainWindow(true);
}

// Controls are created in design order, the first thirty in CreateControls0 and the rest in
// CreateControls1. Later controls therefore lie over earlier ones unless one is raised, as cnvLine
// is below.
void Window1::CreateControls() {
  CreateControls0();
  CreateControls1();
  // "Or By Date And Filter By:" keeps its distance to the left edge while the column around it
  // keeps its distance to the right, so in a window wider than the design the caption's box lies
  // across the divider: keep the divider in front, so it runs unbroken from top to bottom.
  cnvLine().raise();
}

void Window1::CreateControls0() {
  // 1 SearchResults
  {
    auto* c = AddControl<VURov::QueryRowsListBox>(QStringLiteral("SearchResults"));
    // Locked on all four sides, the list stretches with the window, while the controls to its
    // right are locked right and move with the window's right edge.
    Place(*c, 9, 34, 373, 567, L | T | R | B, 0);
    c->SetColumnCount(3);
    c->SetHasHeader(true);
    // Tab-separated headings; there must be three, to match the column count above and the three
    // names in Columns.
    c->SetHeadings(QStringLiteral("Date Time\tAmount\tMeasurement Type"));
    // Amount gets 20%, about 75 of the designed 373 pixels, and the two starred columns divide
    // what remains.
    c->SetColumnWidths(QStringLiteral("*,20%,*"));
    c->SetGridLineStyle(3);
    c->SetHeadingIndex(-1);
    c->SetDefaultRowHeight(-1);
    c->SetRowSelectionType(0);
    c->SetRequiresSelection(false);
    c->SetAllowResizableColumns(false);
    c->SetAllowRowDragging(false);
    c->SetAllowRowReordering(false);
    c->SetAllowExpandableRows(false);
    c->SetDropIndicatorVisible(false);
    c->SetHasVerticalScrollbar(true);
    c->SetHasHorizontalScrollbar(true);
    c->SetAllowAutoHideScrollbars(true);
    c->SetHasBorder(true);
    Font(*c, 12);
    c->SetTabStop(false);
    c->SetTooltip(QStringLiteral(
        "Tracking List and search list. You can sort this list by clicking on a header.  By using the search, "
        "you can both search and sort at the same time."));
    c->Table = kTable;
    // The table fields shown, in the same order as the headings.
    c->Columns = QStringLiteral("DateTime,Amount,MeasureType");
    c->Concatenater = QString();
    // Painting goes to the window's own handlers; the lambdas capture this, so they are valid only
    // while the window exists.
    c->PaintCellBackground = [this](fw::Graphics& g, int row, int column) {
      return SearchResults_PaintCellBackground(g, row, column);
    };
    c->PaintHeaderContent = [this](fw::Graphics& g, int column) { return SearchResults_PaintHeaderContent(g, column); };
  }
  // 2 EditingButton1
  {
    auto* c = AddControl<VURov::EditingButton>(QStringLiteral("EditingButton1"));
    Place(*c, 418, 7, 348, 30, T | R, 1);
    // All four row actions are turned on for the Tracking table; the segments below give their
    // left-to-right order.
    c->Table = kTable;
    c->DeleteRow = true;
    c->NewRow = true;
    c->UndoRowChanges = true;
    c->EditRow = true;
    c->SetTooltip(QStringLiteral("This is for managing the tracking records."));
    c->SetTabStop(false);
    c->SetSelectionStyle(0);
    c->SetMacButtonStyle(0);
    const struct {
      const char* caption;
      fw::PicturePtr (*icon)();
    } segments[] = {{"Delete", minusicon}, {"New", plusicon}, {"Undo", backicon}, {"Edit", editicon}};
    for (const auto& s : segments) {
      auto* segment = new fw::Segment();
      segment->SetCaption(QString::fromLatin1(s.caption));
      // Calling the accessor loads the icon through the shared picture cache, so a missing file
      // gives a null icon.
      segment->SetIcon(s.icon());
      segment->SetWidth(83);
      c->AddSegment(segment);
    }
    // Each segment starts 83 wide, four of them 332 of the control's 348, and ResizeSegmentsToFit
    // then adjusts them to the control.
    c->ResizeSegmentsToFit();
  }
  // 3 SearchTracking
  {
    auto* c = AddControl<VURov::SearchField>(QStringLiteral("SearchTracking"));
    Place(*c, 9, 7, 373, 22, L | T | R, 2);
    c->SetText(QString());
    c->SetHint(QString());
    c->SetAllowRecentItems(false);
    c->SetMaximumRecentItems(-1);
    c->SetRecentItemsValue(QStringLiteral("Recent Searches"));
    c->SetAllowFocusRing(true);
    c->SetTabStop(true);
    c->SetTooltip(QStringLiteral("With this search field, you can search on Date Time, Amount, or Measurement Type."));
    c->Table = kTable;
    // Only DateTime and Reading are searched, and the list shows only one of these two columns.
    c->Columns = QStringLiteral("DateTime,Reading");
    c->ShowAllRowsByDefault = true;
    c->HintPrefix = QStringLiteral("Search");
  }
  // 4 btnRefresh
  {
    auto* c = AddControl<fw::DesktopBevelButton>(QStringLiteral("btnRefresh"));
    c->SetBackgroundColor(fw::Color::FromRGB(0xAFAFFF));
    Place(*c, 527, 49, 125, 30, T | R, 3);
    // Its colour was set just before this call, which only switches the use of a background colour
    // on.
    DesignBevelButton(*c, QStringLiteral("Refresh The List"), 0, false);
    c->Pressed = [this] { btnRefresh_Pressed(); };
  }
  // 5 lblName
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblName"));
    c->SetTextColor(kBlack);
    Place(*c, 798, 232, 45, 20, T | R, 4);
    DesignLabel(*c, QStringLiteral("Name:"), 12, 3);
  }
  // 6 txtName
  {
    auto* c = AddControl<fw::DesktopTextField>(QStringLiteral("txtName"));
    c->SetBackgroundColor(kWhite);
    c->SetTextColor(kBlack);
    Place(*c, 855, 232, 327, 22, T | R, 5);
    c->SetHasBorder(true);
    Font(*c, 12);
    c->SetText(QString());
    c->SetFormat(QString());
    c->SetValidationMask(QString());
    c->SetHint(QString());
    c->SetMaximumCharactersAllowed(0);
    c->SetReadOnly(false);
    c->SetPassword(false);
    c->SetTextAlignment(0);
    // Not a tab stop, so tabbing skips it even though it has tab index 5.
    c->SetTabStop(false);
    c->SetAccessibleName(QStringLiteral("Name"));
    c->TextChanged = [this] { txtName_TextChanged(); };
  }
  // 7 btnAbout
  {
    auto* c = AddControl<fw::DesktopBevelButton>(QStringLiteral("btnAbout"));
    c->SetBackgroundColor(fw::Color::FromRGB(0x80FF80));
    c->SetTextColor(kBlack);
    Place(*c, 1034, 565, 63, 30, R | B, 6);
    DesignBevelButton(*c, QStringLiteral("About"), 1, true);
    c->Pressed = [this] { btnAbout_Pressed(); };
  }
  // 8 dtpDate
  {
    auto* c = AddControl<VURov::DateTimePicker>(QStringLiteral("dtpDate"));
    Place(*c, 418, 114, 348, 191, T | R, 7);
    c->SetGraphicalDisplay(true);
    c->SetDisplayMode(0);
    c->SetHourMode(2);
    c->SetDisplaySeconds(false);
    c->SetTodayButtonCaption(QString());
    c->SetAllowFocusRing(false);
    c->SetTabStop(true);
    // Bound to the DateTime column, the same one the list shows first and the search index covers.
    c->Table = kTable;
    c->Column = QStringLiteral("DateTime");
    // Mandatory matches the red "Required" label lblRequired3 placed beside its caption.
    c->Mandatory = true;
    c->DisplayName = QString();
    c->SetAccessibleName(QStringLiteral("Date and Time of activity"));
  }
  // 9 imgVantrelIcon, over the date picker's box
  {
    auto* c = AddControl<fw::DesktopImageViewer>(QStringLiteral("imgVantrelIcon"));
    c->SetImage(vantrel200());
    Place(*c, 510, 148, 150, 150, T | R, 1);
    // In the design it is a child of the date picker, like CanvasWorking. Its 150-pixel square at
    // 510,148 ends at 660,298, inside the picker's box from 418,114 to 766,305.
    c->SetDesignedParent(&dtpDate());
    c->SetTabStop(false);
  }
  // 10 CanvasWorking: the working overlay, hidden until Busy shows it
  {
    auto* c = AddControl<fw::DesktopCanvas>(QStringLiteral("CanvasWorking"));
    // The 276 by 61 overlay also lies inside the picker's box, 36 pixels in from its left edge
    // (454 − 418).
    Place(*c, 454, 195, 276, 61, T | R, 0);
    c->SetDesignedParent(&dtpDate());
    c->SetVisible(false);
    c->SetAllowFocus(false);
    c->SetTransparent(false);
    c->Paint = [this](fw::Graphics& g, const auto&) { CanvasWorking_Paint(g); };
  }
  // 11 lblDateTime
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblDateTime"));
    c->SetTextColor(kBlack);
    Place(*c, 418, 91, 156, 20, T | R, 8);
    DesignLabel(*c, QStringLiteral("Date and Time of activity"), 12, 1);
  }
  // 12 lblRequired3
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblRequired3"));
    c->SetTextColor(kRed);
    Place(*c, 589, 91, 63, 20, T | R, 0);
    // Only this Required label is a child of its caption in the design; the three made in
    // CreateControls1 are placed straight on the window.
    c->SetDesignedParent(&lblDateTime());
    DesignLabel(*c, QStringLiteral("Required"), 12, 0);
  }
  // 13 lblAmount
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblAmount"));
    c->SetTextColor(kBlack);
    Place(*c, 394, 317, 124, 22, T | R, 9);
    DesignLabel(*c, QStringLiteral("Amount:"), 12, 3);
  }
  // 14 numAmount
  {
    auto* c = AddControl<VURov::NumberField>(QStringLiteral("numAmount"));
    c->SetBackgroundColor(kWhite);
    c->SetTextColor(kBlack);
    Place(*c, 527, 317, 164, 22, T | R, 10);
    c->SetHasBorder(true);
    Font(*c, 12);
    // Starts with the text "0" and disabled; txtComments below also starts disabled.
    c->SetText(QStringLiteral("0"));
    c->SetFormat(QString());
    c->SetValidationMask(QString());
    c->SetHint(QString());
    c->SetMaximumCharactersAllowed(0);
    c->SetReadOnly(false);
    c->SetPassword(false);
    c->SetTextAlignment(0);
    c->SetEnabled(false);
    c->SetTabStop(false);
    c->Table = kTable;
    c->Column = QStringLiteral("Amount");
    c->Mandatory = true;
    c->DisplayName = QString();
    c->SetAccessibleName(QStringLiteral("Amount"));
    c->Type = VURov::NumberField::NumberTypes::Plain;
    c->ThousandsSeparator = false;
    c->DecimalPlaces = 0;
    c->MinimumValue = 0;
    c->MaximumValue = 0;
  }
  // 15 lblMeasureType
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblMeasureType"));
    c->SetTextColor(kBlack);
    Place(*c, 394, 351, 125, 30, T | R, 11);
    DesignLabel(*c, QStringLiteral("Measurement Type:"), 12, 3);
  }
  // 16 lblIntensity
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblIntensity"));
    c->SetTextColor(kBlack);
    Place(*c, 397, 433, 125, 30, T | R, 13);
    DesignLabel(*c, QStringLiteral("Intensity:"), 12, 3);
  }
  // 17 lblComments
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblComments"));
    c->SetTextColor(kBlack);
    Place(*c, 397, 475, 125, 20, T | R, 15);
    DesignLabel(*c, QStringLiteral("Comments"), 12, 1);
  }
  // 18 txtComments
  {
    auto* c = AddControl<VURov::TextArea>(QStringLiteral("txtComments"));
    c->SetBackgroundColor(kWhite);
    c->SetTextColor(kBlack);
    Place(*c, 397, 501, 384, 100, T | R, 16);
    c->SetHasBorder(true);
    // Size 0, as with the combo boxes.
    Font(*c, 0);
    c->SetText(QString());
    c->SetHint(QString());
    c->SetMaximumCharactersAllowed(0);
    c->SetReadOnly(false);
    c->SetMultiline(true);
    c->SetHasVerticalScrollbar(true);
    c->SetHasHorizontalScrollbar(false);
    c->SetAllowStyledText(true);
    c->SetAllowTabs(false);
    c->SetHideSelection(true);
    c->SetTextAlignment(1);
    c->SetLineHeight(0);
    c->SetLineSpacing(1);
    c->SetEnabled(false);
    c->SetTabStop(true);
    c->Table = kTable;
    // Bound to the Comment column; it is not mandatory, so no Required label stands beside it.
    c->Column = QStringLiteral("Comment");
    c->Mandatory = false;
    c->DisplayName = QString();
    c->SetAccessibleName(QStringLiteral("Comments"));
  }
  // 19 lblReporting
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblReporting"));
    c->SetTextColor(kBlack);
    Place(*c, 798, 7, 436, 40, T | R, 17);
    // The only underlined caption, and the largest at size 28.
    DesignLabel(*c, QStringLiteral("Reporting"), 28, 2, /*underline=*/true);
  }
  // 20 cnvLine: the divider between the list side and the reporting side
  {
    auto* c = AddControl<fw::DesktopCanvas>(QStringLiteral("cnvLine"));
    // Three pixels wide at x 793, between the entry side, whose widest field txtComments ends at
    // 781 (397 + 384), and the reporting side, which starts at 798. T | R | B keeps it full height
    // as the window grows.
    Place(*c, 793, 10, 3, 592, T | R | B, 18);
    c->SetTransparent(true);
    c->SetAllowFocus(false);
    c->Paint = [this](fw::Graphics& g, const auto&) { cnvLine_Paint(g); };
  }
  // 21 btnBackupData
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnBackupData"));
    // The bottom row of buttons: backup at 812, restore at 923, About at 1034 and License at 1111,
    // all anchored right and bottom.
    Place(*c, 812, 565, 99, 30, R | B, 19);
    DesignPushButton(*c, QStringLiteral("Backup Data"));
    c->Pressed = [this] { btnBackupData_Pressed(); };
  }
  // 22 btnRestoreDataInstructions
  {
    auto* c = AddControl<fw::DesktopButton>(QStringLiteral("btnRestoreDataInstructions"));
    Place(*c, 923, 565, 99, 30, R | B, 20);
    DesignPushButton(*c, QStringLiteral("Restore Data"));
    c->Pressed = [this] { btnRestoreDataInstructions_Pressed(); };
  }
  // 23 btnReportToPDF
  {
    auto* c = AddControl<fw::DesktopCustomButton>(QStringLiteral("btnReportToPDF"));
    // Print, PDF and Excel stack at tops 91, 123 and 157, to the right of the time-span box, which
    // spans x 820 to 1030.
    Place(*c, 1043, 123, 131, 22, T | R, 23);
    DesignCustomButton(*c, QStringLiteral("Report To PDF"));
    c->Pressed = [this] { btnReportToPDF_Pressed(); };
  }
  // 24 btnExportToExcel
  {
    auto* c = AddControl<fw::DesktopCustomButton>(QStringLiteral("btnExportToExcel"));
    Place(*c, 1042, 157, 131, 22, T | R, 24);
    DesignCustomButton(*c, QStringLiteral("Export To Excel"));
    c->Pressed = [this] { btnExportToExcel_Pressed(); };
  }
  // 25 sepBackUps
  {
    auto* c = AddControl<fw::DesktopSeparator>(QStringLiteral("sepBackUps"));
    // Sits at y 548, just above the bottom button row at 565.
    DesignSeparator(*c, 808, 548, 25);
  }
  // 26 btnPrintReport
  {
    auto* c = AddControl<fw::DesktopCustomButton>(QStringLiteral("btnPrintReport"));
    Place(*c, 1042, 91, 131, 22, T | R, 26);
    DesignCustomButton(*c, QStringLiteral("Print Report"));
    c->Pressed = [this] { btnPrintReport_Pressed(); };
  }
  // 27 gbxReportTime: the painted group box around the time-span choice
  {
    auto* c = AddControl<fw::DesktopCanvas>(QStringLiteral("gbxReportTime"));
    // Its 210 by 161 box at 820,59 encloses rgDays at 840,79, 20 pixels in from its top-left
    // corner.
    Place(*c, 820, 59, 210, 161, T | R, 29);
    c->SetTransparent(true);
    c->SetAllowFocus(false);
    // Readers find it as a group named by the caption it draws, holding rgDays.
    c->SetAccessibleName(QString::fromLatin1(kReportTimeCaption));
    c->Paint = [this](fw::Graphics& g, const auto&) { gbxReportTime_Paint(g); };
  }
  // 28 rgDays
  {
    auto* c = AddControl<fw::DesktopRadioGroup>(QStringLiteral("rgDays"));
    Place(*c, 840, 79, 83, 135, T | R, 0);
    c->SetDesignedParent(&gbxReportTime());
    c->SetHorizontal(false);
    // Six lines in kDays give six buttons, so the loop below walks indexes 0 to 5.
    c->SetInitialValue(kDays);
    c->SetSelectedIndex(0);
    Font(*c, 12, true);
    c->SetTransparent(true);
    c->SetTabStop(false);
    // No tab stop for the group means none for its buttons either.
    for (int i = 0; i < c->Count(); ++i) c->ItemAt(i)->SetTabStop(false);
  }
  // 29 TrackingConnection: the window's one non-visual control. Its constructor schedules the
  // connection's opening pass; the designed values follow.
  {
    auto* c = new VURov::TableConnection();
    // Added with AddObject rather than AddControl because it has no widget; the TrackingConnection
    // accessor looks it up by this same name.
    AddObject(c, QStringLiteral("TrackingConnection"));
    c->Table = kTable;
    c->CreateNewRow = false;
    // Two sets of confirmation texts: the first for dropping unsaved changes, the second, below,
    // for deleting a row.
    c->ConfirmTitle = QStringLiteral("Unsaved Changes");
    c->ConfirmMessage = QStringLiteral("You have unsaved changes.");
    c->ConfirmExplanation = QStringLiteral("If you continue, your changes will not be saved.");
    c->ConfirmContinue = QStringLiteral("Continue");
    c->ConfirmCancel = QStringLiteral("Cancel");
    c->DeleteConfirmTitle = QStringLiteral("Delete Record");
    c->DeleteConfirmMessage = QStringLiteral("Are you sure you want to delete this record?");
    c->DeleteConfirmExplanation = QStringLiteral("This action cannot be undone.");
    c->DeleteConfirmContinue = QStringLiteral("Delete");
    c->EditButtonEditCaption = QStringLiteral("Edit");
    c->EditButtonDoneCaption = QStringLiteral("Done");
    // Captures this, like every other handler the window attaches.
    c->ControlsStateChanged = [this](bool state) { TrackingConnection_ControlsStateChanged(state); };
  }
  // 30 lblActivity
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblActivity"));
    c->SetTextColor(kBlack);
    Place(*c, 394, 391, 125, 30, T | R, 30);
    DesignLabel(*c, QStringLiteral("Activity:"), 12, 3);
  }
}

void Window1::CreateControls1() {
  // 31 lblInstructions
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblInstructions"));
    c->SetTextColor(kBlack);
    // Anchored right and bottom with the backup row; it is the only multiline caption, at size 16.
    Place(*c, 808, 485, 374, 68, R | B, 32);
    DesignLabel(*c,
                QStringLiteral("After editing or adding a new entry. If you want it to show in the list, you will need "
                               "to press the refresh button."),
                16, 0, false, /*multiline=*/true);
  }
  // 32 sepBackUps1
  {
    auto* c = AddControl<fw::DesktopSeparator>(QStringLiteral("sepBackUps1"));
    // At y 469, between the filter buttons, which end at 438 (416 + 22), and lblInstructions at
    // 485.
    DesignSeparator(*c, 809, 469, 33);
  }
  // 33 to 35: the bound choice boxes
  const struct {
    const char* name;
    int top;
    int tabIndex;
    const QString* items;
    const char* column;
    bool mandatory;
    const char* label;  // the caption beside the box, read by screen readers
  } choices[] = {
      {"cmbMeasureType", 355, 34, &kMeasureTypes, "MeasureType", true, "Measurement Type"},
      {"cmbActivity", 395, 35, &kActivities, "Activity", true, "Activity"},
      {"cmbIntensity", 439, 36, &kIntensities, "Intensity", false, "Intensity"},
  };
  // Each entry makes one bound combo box at x 527, 164 by 22. Tops 355, 395 and 439 put them
  // beside the captions at 351, 391 and 433, with tab indexes 34 to 36.
  for (const auto& d : choices) {
    auto* c = AddControl<VURov::ComboBox>(QString::fromLatin1(d.name));
    Place(*c, 527, d.top, 164, 22, T | R, d.tabIndex);
    DesignComboBox(*c, *d.items);
    c->SetTabStop(true);
    c->Table = kTable;
    c->Column = QString::fromLatin1(d.column);
    // Measurement type and activity are mandatory and get Required labels at tops 355 and 391;
    // intensity gets none.
    c->Mandatory = d.mandatory;
    c->DisplayName = QString();
    // Items come from the designed list alone, and the AutoPopulate table and column are left
    // empty to match.
    c->AutoPopulate = false;
    c->AutoPopulateTable = QString();
    c->AutoPopulateColumn = QString();
    c->SetAccessibleName(QString::fromLatin1(d.label));
  }
  // 36 to 38: the "Required" marks beside the mandatory controls
  const struct {
    const char* name;
    int top;
    int tabIndex;
  } required[] = {{"lblRequired", 317, 37}, {"lblRequired1", 355, 38}, {"lblRequired2", 391, 39}};
  for (const auto& d : required) {
    auto* c = AddControl<fw::DesktopLabel>(QString::fromLatin1(d.name));
    c->SetTextColor(kRed);
    // At x 703, just right of the 164-wide fields that end at 691 (527 + 164). Their tops are 317
    // for numAmount, 355 for cmbMeasureType and 391 for the Activity row.
    Place(*c, 703, d.top, 63, 20, T | R, d.tabIndex);
    DesignLabel(*c, QStringLiteral("Required"), 12, 0);
  }
  // 39 lblMeasureType1
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblMeasureType1"));
    c->SetTextColor(kBlack);
    Place(*c, 823, 328, 125, 30, T | R, 40);
    DesignLabel(*c, QStringLiteral("Measurement Type:"), 12, 3);
  }
  // 40 cmbMeasureTypeFilter
  {
    // A plain framework combo box with no table or column, so its choice writes nothing to the
    // log.
    auto* c = AddControl<fw::DesktopComboBox>(QStringLiteral("cmbMeasureTypeFilter"));
    Place(*c, 956, 332, 164, 22, T | R, 41);
    DesignComboBox(*c, kMeasureTypes);
    c->SetTabStop(true);
    c->SetAccessibleName(QStringLiteral("Filter by Measurement Type"));
  }
  // 41 lblActivity1
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("lblActivity1"));
    c->SetTextColor(kBlack);
    Place(*c, 823, 366, 125, 30, T | R, 42);
    DesignLabel(*c, QStringLiteral("Activity:"), 12, 3);
  }
  // 42 cmbActivityFilter
  {
    auto* c = AddControl<fw::DesktopComboBox>(QStringLiteral("cmbActivityFilter"));
    Place(*c, 956, 370, 164, 22, T | R, 43);
    DesignComboBox(*c, kActivities);
    c->SetTabStop(true);
    c->SetAccessibleName(QStringLiteral("Filter by Activity"));
  }
  // 43 btnReportToPDFFilter
  {
    auto* c = AddControl<fw::DesktopCustomButton>(QStringLiteral("btnReportToPDFFilter"));
    // The filter buttons share top 416 and width 111: print at 816, PDF at 940 and Excel at 1063.
    Place(*c, 940, 416, 111, 22, T | R, 44);
    DesignCustomButton(*c, QStringLiteral("Report To PDF"));
    c->Pressed = [this] { btnReportToPDFFilter_Pressed(); };
  }
  // 44 sepBackUps2
  {
    auto* c = AddControl<fw::DesktopSeparator>(QStringLiteral("sepBackUps2"));
    // At y 264, above the "Or By Date" caption at 296 and below the name row at 232.
    DesignSeparator(*c, 808, 264, 45);
  }
  // 45 btnPrintReportFilter
  {
    auto* c = AddControl<fw::DesktopCustomButton>(QStringLiteral("btnPrintReportFilter"));
    Place(*c, 816, 416, 111, 22, T | R, 46);
    DesignCustomButton(*c, QStringLiteral("Print Report"));
    c->Pressed = [this] { btnPrintReportFilter_Pressed(); };
  }
  // 46 btnExportToExcelFilter
  {
    auto* c = AddControl<fw::DesktopCustomButton>(QStringLiteral("btnExportToExcelFilter"));
    Place(*c, 1063, 416, 111, 22, T | R, 47);
    DesignCustomButton(*c, QStringLiteral("Export To Excel"));
    c->Pressed = [this] { btnExportToExcelFilter_Pressed(); };
  }
  // 47 Label1
  {
    auto* c = AddControl<fw::DesktopLabel>(QStringLiteral("Label1"));
    c->SetTextColor(kBlack);
    // The only control locked left and top, so it stays in place while its neighbours follow the
    // right edge; this is why CreateControls raises cnvLine afterwards.
    Place(*c, 808, 296, 366, 20, L | T, 48);
    DesignLabel(*c, QStringLiteral("Or By Date And Filter By:"), 18, 2);
  }
  // 48 btnLicense
  {
    auto* c = AddControl<fw::DesktopBevelButton>(QStringLiteral("btnLicense"));
    c->SetBackgroundColor(fw::Color::FromRGB(0x80FF80));
    c->SetTextColor(kBlack);
    // Tab index 49, the last in the window.
    Place(*c, 1111, 565, 63, 30, R | B, 49);
    DesignBevelButton(*c, QStringLiteral("License"), 1, true);
    c->Pressed = [this] { btnLicense_Pressed(); };
  }
}

// --- accessors ---

#define VANTREL_ACCESSOR(Type, Name) \
  Type& Window1::Name() const { return ControlAs<Type>(QStringLiteral(#Name)); }

// Each accessor looks its control up by the name passed to AddControl or AddObject above, made
// into a string from the macro argument, so renaming a control means changing both places.
VANTREL_ACCESSOR(VURov::QueryRowsListBox, SearchResults)
VANTREL_ACCESSOR(VURov::EditingButton, EditingButton1)
VANTREL_ACCESSOR(VURov::SearchField, SearchTracking)
VANTREL_ACCESSOR(fw::DesktopBevelButton, btnRefresh)
VANTREL_ACCESSOR(fw::DesktopLabel, lblName)
VANTREL_ACCESSOR(fw::DesktopTextField, txtName)
VANTREL_ACCESSOR(fw::DesktopBevelButton, btnAbout)
VANTREL_ACCESSOR(VURov::DateTimePicker, dtpDate)
VANTREL_ACCESSOR(fw::DesktopImageViewer, imgVantrelIcon)
VANTREL_ACCESSOR(fw::DesktopCanvas, CanvasWorking)
VANTREL_ACCESSOR(fw::DesktopLabel, lblDateTime)
VANTREL_ACCESSOR(fw::DesktopLabel, lblRequired3)
VANTREL_ACCESSOR(fw::DesktopLabel, lblAmount)
VANTREL_ACCESSOR(VURov::NumberField, numAmount)
VANTREL_ACCESSOR(fw::DesktopLabel, lblMeasureType)
VANTREL_ACCESSOR(fw::DesktopLabel, lblIntensity)
VANTREL_ACCESSOR(fw::DesktopLabel, lblComments)
VANTREL_ACCESSOR(VURov::TextArea, txtComments)
VANTREL_ACCESSOR(fw::DesktopLabel, lblReporting)
VANTREL_ACCESSOR(fw::DesktopCanvas, cnvLine)
VANTREL_ACCESSOR(fw::DesktopButton, btnBackupData)
VANTREL_ACCESSOR(fw::DesktopButton, btnRestoreDataInstructions)
VANTREL_ACCESSOR(fw::DesktopCustomButton, btnReportToPDF)
VANTREL_ACCESSOR(fw::DesktopCustomButton, btnExportToExcel)
VANTREL_ACCESSOR(fw::DesktopSeparator, sepBackUps)
VANTREL_ACCESSOR(fw::DesktopCustomButton, btnPrintReport)
VANTREL_ACCESSOR(fw::DesktopCanvas, gbxReportTime)
VANTREL_ACCESSOR(fw::DesktopRadioGroup, rgDays)
VANTREL_ACCESSOR(VURov::TableConnection, TrackingConnection)
VANTREL_ACCESSOR(fw::DesktopLabel, lblActivity)
VANTREL_ACCESSOR(fw::DesktopLabel, lblInstructions)
VANTREL_ACCESSOR(fw::DesktopSeparator, sepBackUps1)
VANTREL_ACCESSOR(VURov::ComboBox, cmbMeasureType)
VANTREL_ACCESSOR(VURov::ComboBox, cmbActivity)
VANTREL_ACCESSOR(VURov::ComboBox, cmbIntensity)
VANTREL_ACCESSOR(fw::DesktopLabel, lblRequired)
VANTREL_ACCESSOR(fw::DesktopLabel, lblRequired1)
VANTREL_ACCESSOR(fw::DesktopLabel, lblRequired2)
VANTREL_ACCESSOR(fw::DesktopLabel, lblMeasureType1)
VANTREL_ACCESSOR(fw::DesktopComboBox, cmbMeasureTypeFilter)
VANTREL_ACCESSOR(fw::DesktopLabel, lblActivity1)
VANTREL_ACCESSOR(fw::DesktopComboBox, cmbActivityFilter)
VANTREL_ACCESSOR(fw::DesktopCustomButton, btnReportToPDFFilter)
VANTREL_ACCESSOR(fw::DesktopSeparator, sepBackUps2)
VANTREL_ACCESSOR(fw::DesktopCustomButton, btnPrintReportFilter)
VANTREL_ACCESSOR(fw::DesktopCustomButton, btnExportToExcelFilter)
VANTREL_ACCESSOR(fw::DesktopLabel, Label1)
VANTREL_ACCESSOR(fw::DesktopBevelButton, btnLicense)

#undef VANTREL_ACCESSOR

}  // namespace vantrel
