#pragma once
// The report of the exercise log: a title line with the run's date and the user's name at the top of
// every page, a captioned grid of six columns with one row per entry, and the page number at the
// bottom of every page. Units are inches; a page of 578 by 758 points holds 39 rows.

#include "framework/report/Report.h"

namespace vantrel {

class ReportVantrel : public fw::Report {
 public:
  // Builds the whole layout.
  ReportVantrel();

  // Copies the application's user name into lblName, just before the page header prints it.
  virtual void lblName_BeforePrinting(fw::ReportLabel& label);

  // Sections.
  fw::ReportSection* PageHeader = nullptr;
  fw::ReportSection* Body = nullptr;
  fw::ReportSection* PageFooter = nullptr;

  // Page header.
  fw::ReportLabel* lblMyName = nullptr;
  fw::ReportLabel* lblName = nullptr;
  fw::ReportDateLabel* dlReportDate = nullptr;
  fw::ReportLabel* lblVantrelReport = nullptr;
  fw::ReportLineShape *LineShape10 = nullptr, *LineShape8 = nullptr, *LineShape6 = nullptr, *LineShape5 = nullptr,
                      *LineShape3 = nullptr, *LineShape2 = nullptr;
  fw::ReportLabel *lblComment = nullptr, *lblIntensity = nullptr, *lblActivity = nullptr, *lblMeasureType = nullptr,
                  *lblAmount = nullptr, *lblDateTime = nullptr;
  fw::ReportLineShape *LineShape1 = nullptr, *LineShape11 = nullptr;
  // Body.
  fw::ReportLineShape *LineShape7 = nullptr, *LineShape24 = nullptr, *LineShape12 = nullptr, *LineShape23 = nullptr,
                      *LineShape22 = nullptr, *LineShape19 = nullptr, *LineShape18 = nullptr, *LineShape17 = nullptr,
                      *LineShape15 = nullptr, *LineShape14 = nullptr, *LineShape13 = nullptr;
  fw::ReportField *fldComment = nullptr, *fldIntensity = nullptr, *fldActivity = nullptr, *fldMeasureType = nullptr,
                  *fldAmount = nullptr, *fldDateTime = nullptr;
  // Page footer.
  fw::ReportLabel* lblPage = nullptr;
  fw::ReportPageNumberLabel* PageNumberLabel1 = nullptr;

  // The page size of the PDF report, in points.
  static constexpr double kPageWidth = 578;
  static constexpr double kPageHeight = 758;
};

}  // namespace vantrel
