/*
 * Builds the exercise-log report layout in inches: a page header with the title line, the caption
 * row and its column lines; a body section of grid lines and six fields bound to the Tracking
 * columns; and a page footer with the page number. The two Design overloads give every label and
 * line the same styling, so each item only states its box or end points. Items are made with
 * NewItem, then attached to their sections, and the sections to the report as header, footer and
 * detail group. lblName takes App::Instance().myName just before it prints, so the name the road
 * copied from the name field shows on every page.
 */
#include "reports/ReportVantrel.h"

#include "app/App.h"

namespace vantrel {

namespace {

// Short names for the label alignments used in the tables below.
constexpr int kLeft = fw::ReportLabel::AlignLeft;
constexpr int kCentre = fw::ReportLabel::AlignCenter;
constexpr int kRight = fw::ReportLabel::AlignRight;

// The settings every text item shares, then its own box, size, weight, underline and alignment.
void Design(fw::ReportLabel* label, double left, double top, double width, double height, int align, double size,
            bool bold, bool underline) {
  label->Left = left;
  label->Top = top;
  label->Width = width;
  label->Height = height;
  label->TextAlign = align;
  label->VerticalAlign = fw::ReportLabel::VerticalAlignMiddle;
  label->HasBackColor = false;
  label->BackColor = fw::Color::FromRGB(0xFFFFFF);
  label->TextColor = fw::Color::FromRGB(0x000000);
  label->LineSpacing = 0.0;
  label->Multiline = false;
  label->WordWrap = false;
  label->TextFont = QStringLiteral("Helvetica");
  label->TextSize = size;
  label->Bold = bold;
  label->Italic = false;
  label->Underline = underline;
}

// Every line is black with line style 0; only its end points differ.
void Design(fw::ReportLineShape* line, double x1, double y1, double x2, double y2) {
  line->X1 = x1;
  line->Y1 = y1;
  line->X2 = x2;
  line->Y2 = y2;
  line->LineColor = fw::Color::FromRGB(0x000000);
  line->LineStyle = 0;
}

}  // namespace

// All positions below are in inches, because of ReportUnits::Inches, and each top is measured
// within the item's own section.
ReportVantrel::ReportVantrel() : fw::Report(fw::ReportUnits::Inches) {
  // Page header: the title line.
  lblMyName = NewItem<fw::ReportLabel>(QStringLiteral("lblMyName"));
  // Right-aligned and ending at 2.83 + 0.56 = 3.39, so "Name:" sits just left of lblName, which
  // starts at 3.42.
  Design(lblMyName, 2.83, 0.3, 0.56, 0.14, kRight, 16, true, false);
  lblMyName->Text = QStringLiteral("Name:");
  lblName = NewItem<fw::ReportLabel>(QStringLiteral("lblName"));
  Design(lblName, 3.42, 0.29, 1.26, 0.15, kLeft, 16, true, true);
  lblName->Text = QStringLiteral("Name");
  // The label passed to the hook is ignored; the hook sets the lblName member itself.
  lblName->BeforePrinting = [this](fw::ReportLabel& label) { lblName_BeforePrinting(label); };
  dlReportDate = NewItem<fw::ReportDateLabel>(QStringLiteral("dlReportDate"));
  // Placed at 1.93 to 2.69, between "Vantrel Report:" (0.8 to 1.89) and "Name:" (from 2.83).
  Design(dlReportDate, 1.93, 0.29, 0.76, 0.15, kLeft, 16, true, true);
  dlReportDate->DateStyle = 0;
  lblVantrelReport = NewItem<fw::ReportLabel>(QStringLiteral("lblVantrelReport"));
  Design(lblVantrelReport, 0.8, 0.3, 1.09, 0.14, kLeft, 16, true, false);
  lblVantrelReport->Text = QStringLiteral("Vantrel Report:");

  // The caption row's column lines.
  LineShape10 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape10"));
  // The caption row's verticals run from 0.56 to 0.76. Their x positions (0.74, 1.9, 2.79, 3.9, 5,
  // 5.8, 7.25) match the body's verticals, so the columns line up from the captions into the rows.
  Design(LineShape10, 7.25, 0.56, 7.25, 0.76);
  LineShape8 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape8"));
  Design(LineShape8, 5.8, 0.56, 5.8, 0.76);
  LineShape6 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape6"));
  Design(LineShape6, 5, 0.56, 5, 0.76);
  LineShape5 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape5"));
  Design(LineShape5, 3.9, 0.56, 3.9, 0.76);
  LineShape3 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape3"));
  Design(LineShape3, 2.79, 0.56, 2.79, 0.76);
  LineShape2 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape2"));
  Design(LineShape2, 1.9, 0.56, 1.9, 0.76);

  // The column captions share one size: the smallest any of them needs.
  const struct {
    fw::ReportLabel** label;
    const char* name;
    const char* text;
    double left, width;
    int align;
  } captions[] = {
      {&lblComment, "lblComment", "Comment", 5.9, 1.25, kCentre},
      {&lblIntensity, "lblIntensity", "Intensity", 5.1, 0.5, kCentre},
      {&lblActivity, "lblActivity", "Activity", 4, 0.9, kCentre},
      {&lblMeasureType, "lblMeasureType", "Measurement Type", 2.9, 0.9, kCentre},
      {&lblAmount, "lblAmount", "Amount", 1.94, 0.75, kCentre},
      {&lblDateTime, "lblDateTime", "Date and Time", 0.78, 0.62, kLeft},
  };
  // Each caption sits at top 0.59 and is 0.14 high, inside the 0.56 to 0.76 row; the member is set
  // through c.label, so lblComment and the others point at the new labels.
  for (const auto& c : captions) {
    *c.label = NewItem<fw::ReportLabel>(QString::fromLatin1(c.name));
    Design(*c.label, c.left, 0.59, c.width, 0.14, c.align, 12, true, false);
    (*c.label)->Text = QString::fromLatin1(c.text);
    (*c.label)->FitGroup = 1;
  }

  // LineShape1 is the caption row's left border and LineShape11 its top rule. The row has no
  // bottom rule of its own: each body row draws its top edge at 0 and -0.01.
  LineShape1 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape1"));
  Design(LineShape1, 0.74, 0.56, 0.74, 0.76);
  LineShape11 = NewItem<fw::ReportLineShape>(QStringLiteral("LineShape11"));
  Design(LineShape11, 0.74, 0.56, 7.25, 0.56);

  // Body: the grid row's lines.
  const struct {
    fw::ReportLineShape** line;
    const char* name;
    double x1, y1, x2, y2;
  } bodyLines[] = {
      {&LineShape7, "LineShape7", 0.75, 0, 7.25, 0},         {&LineShape24, "LineShape24", 0.75, -0.01, 7.26, -0.01},
      {&LineShape12, "LineShape12", 0.74, 0.01, 0.75, 0.24}, {&LineShape23, "LineShape23", 0.75, 0.23, 7.25, 0.23},
      {&LineShape22, "LineShape22", 7.25, 0.01, 7.25, 0.25}, {&LineShape19, "LineShape19", 5.8, 0.01, 5.8, 0.25},
      {&LineShape18, "LineShape18", 5, 0.01, 5, 0.25},       {&LineShape17, "LineShape17", 3.9, 0.01, 3.9, 0.25},
      {&LineShape15, "LineShape15", 2.79, 0.01, 2.79, 0.25}, {&LineShape14, "LineShape14", 2.79, -0.01, 2.79, 0.24},
      {&LineShape13, "LineShape13", 1.9, 0.01, 1.9, 0.25},
  };
  // LineShape23 at 0.23 closes each row at the Body height. The verticals run on to 0.25, a little
  // past the section's height.
  for (const auto& l : bodyLines) {
    *l.line = NewItem<fw::ReportLineShape>(QString::fromLatin1(l.name));
    Design(*l.line, l.x1, l.y1, l.x2, l.y2);
  }

  // Body: the fields.
  const struct {
    fw::ReportField** field;
    const char* name;
    const char* column;
    const char* text;
    double left, width;
    int align;
  } fields[] = {
      {&fldComment, "fldComment", "Comment", "Comment", 5.9, 1.25, kLeft},
      {&fldIntensity, "fldIntensity", "Intensity", "Intensity", 5.1, 0.5, kCentre},
      {&fldActivity, "fldActivity", "Activity", "Activity", 4, 0.9, kCentre},
      {&fldMeasureType, "fldMeasureType", "MeasureType", "Measurement Type", 2.9, 0.9, kCentre},
      {&fldAmount, "fldAmount", "Amount", "Amount", 1.94, 0.75, kCentre},
      {&fldDateTime, "fldDateTime", "DateTime", "Date Time", 0.82, 1, kLeft},
  };
  // Each field reads the Tracking column named in DataField for every row, with no output format.
  // fldDateTime starts at 0.82 and is 1 wide, so it ends at 1.82, just before the line at 1.9.
  for (const auto& f : fields) {
    *f.field = NewItem<fw::ReportField>(QString::fromLatin1(f.name));
    Design(*f.field, f.left, 0.05, f.width, 0.14, f.align, 12, false, false);
    (*f.field)->DataField = QString::fromLatin1(f.column);
    (*f.field)->OutputFormat = QString();
    (*f.field)->Text = QString::fromLatin1(f.text);
  }

  // Page footer.
  lblPage = NewItem<fw::ReportLabel>(QStringLiteral("lblPage"));
  // Right-aligned "Page #" ends at 6.40, just before the page number, which starts at 6.43.
  Design(lblPage, 5.99, 0.1, 0.41, 0.14, kRight, 12, false, false);
  lblPage->Text = QStringLiteral("Page #");
  PageNumberLabel1 = NewItem<fw::ReportPageNumberLabel>(QStringLiteral("PageNumberLabel1"));
  Design(PageNumberLabel1, 6.43, 0.1, 0.78, 0.14, kLeft, 12, false, false);

  // Sections, in the order their items print.
  PageHeader = NewSection(QStringLiteral("PageHeader"));
  // 0.76 is the bottom of the caption lines, so the caption row ends at the header's edge.
  PageHeader->Height = 0.76;
  for (fw::ReportItem* item : std::initializer_list<fw::ReportItem*>{
           lblMyName, lblName, dlReportDate, lblVantrelReport, LineShape10, LineShape8, LineShape6, LineShape5,
           LineShape3, LineShape2, lblComment, lblIntensity, lblActivity, lblMeasureType, lblAmount, lblDateTime,
           LineShape1, LineShape11}) {
    PageHeader->AddControl(item);
  }
  Body = NewSection(QStringLiteral("Body"));
  // The rows print 0.23 apart. 758 points is about 10.53 in; less 0.76 and 0.6, that leaves about
  // 9.17 in, room for 39 whole rows.
  Body->Height = 0.23;
  for (fw::ReportItem* item : std::initializer_list<fw::ReportItem*>{
           LineShape7, LineShape24, LineShape12, LineShape23, LineShape22, LineShape19, LineShape18, LineShape17,
           LineShape15, LineShape14, LineShape13, fldComment, fldIntensity, fldActivity, fldMeasureType, fldAmount,
           fldDateTime}) {
    Body->AddControl(item);
  }
  PageFooter = NewSection(QStringLiteral("PageFooter"));
  PageFooter->Height = 0.6;
  PageFooter->AddControl(lblPage);
  PageFooter->AddControl(PageNumberLabel1);

  // Header and footer print on every page; the detail group prints Body once for each row read.
  AddHeader(PageHeader);
  AddFooter(PageFooter);
  fw::ReportGroup* detailGroup = NewGroup(QStringLiteral("detailGroup"));
  detailGroup->AddDetail(Body);
  AddGroup(detailGroup);
}

// Reads myName when the header prints rather than when the layout is built, so the value the road
// copied before the run is the one shown.
void ReportVantrel::lblName_BeforePrinting(fw::ReportLabel& /*label*/) { lblName->Text = App::Instance().myName; }

}  // namespace vantrel
