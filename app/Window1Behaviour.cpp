// The main window's behaviour: opening and closing, the refresh button, the user's name, the working
// overlay and the list-sorting helpers.
#include <vector>

#include "app/App.h"
#include "app/DataFiles.h"
#include "app/SearchIndex.h"
#include "app/Window1.h"
#include "binding/TableConnection.h"
#include "bound_controls/ComboBox.h"
#include "bound_controls/NumberField.h"
#include "bound_controls/QueryRowsListBox.h"
#include "bound_controls/SearchField.h"
#include "framework/core/Services.h"
#include "framework/db/SQLiteDatabase.h"
#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopTextField.h"

namespace vantrel {

void Window1::Event_Opening() {
  // The database object opens its file on first use and never creates a missing one: a missing
  // log is reported by the first search.
  TrackingConnection().Connection = std::make_shared<fw::SQLiteDatabase>(DataFile().NativePath());
  TrackingConnection().BindAllControls(this);
  AddSearchIndexWhenListed(TrackingConnection());
}

void Window1::Event_Closing() {
  const QString name = txtName().Text();
  try {
    WriteSettingsFile(name);
  } catch (const fw::IOException& e) {
    // The settings file keeps its old content; the name of this run is lost.
    fw::SystemServices::Current().ShowMessageBox(QStringLiteral("Error writing file: ") + e.Message());
  }
  if (fw::DesktopApplication* app = fw::DesktopApplication::Instance()) app->Quit(0);
}

void Window1::btnRefresh_Pressed() {
  // The bound choice boxes are enabled exactly while an entry is edited or created.
  if (cmbMeasureType().Enabled()) {
    fw::SystemServices::Current().ShowMessageBox(
        QStringLiteral("The list can not be refreshed while editing or creating a record."));
    return;
  }
  SearchTracking().SetText(QString());
  SearchTracking().Search();
  Refresh();
}

void Window1::txtName_TextChanged() { App::Instance().myName = txtName().Text(); }

void Window1::TrackingConnection_ControlsStateChanged(bool /*state*/) { numAmount().SetVisible(true); }

void Window1::Busy() {
  fw::DesktopCanvas& overlay = CanvasWorking();
  if (overlay.Visible()) {
    overlay.SetVisible(false);
  } else {
    overlay.SetVisible(true);
    // Painted now: the work that follows keeps the event loop from painting until it ends.
    overlay.Refresh(/*immediately=*/true);
  }
}

int Window1::CompareRows(const fw::DictionaryPtr& row1, const fw::DictionaryPtr& row2, int column1, int column2,
                         int column3) {
  for (int column : {column1, column2, column3}) {
    const QString a = row1 ? row1->Lookup(column, fw::Variant()).StringValue() : QString();
    const QString b = row2 ? row2->Lookup(column, fw::Variant()).StringValue() : QString();
    const int result = QString::compare(a, b, Qt::CaseInsensitive);
    if (result != 0) return result;
  }
  return 0;
}

void Window1::SortRows(VURov::QueryRowsListBox& list, int column1, int column2, int column3) {
  VURov::FinishPendingFill(&list);
  struct Row {
    fw::DictionaryPtr cells;
    fw::Variant tag;
  };
  std::vector<Row> rows;
  const int rowCount = list.RowCount();
  const int columnCount = list.ColumnCount();
  rows.reserve(rowCount);
  for (int r = 0; r < rowCount; ++r) {
    auto cells = fw::Dictionary::Create();
    for (int c = 0; c < columnCount; ++c) cells->SetValue(c, list.CellTextAt(r, c));
    rows.push_back({cells, list.RowTagAt(r)});
  }
  // Exchange sort, ascending: every pair of rows is compared, n(n-1)/2 comparisons (half a million for
  // a thousand rows, half a trillion for a million), so on a long list it holds the window for hours.
  // Nothing calls it (see Window1.h). Equal rows keep no particular order.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    for (size_t j = i + 1; j < rows.size(); ++j) {
      if (CompareRows(rows[i].cells, rows[j].cells, column1, column2, column3) > 0) std::swap(rows[i], rows[j]);
    }
  }
  list.RemoveAllRows();
  for (const Row& row : rows) {
    list.AddRow(QString());
    const int added = list.LastAddedRowIndex();
    for (int c = 0; c < columnCount; ++c)
      list.SetCellTextAt(added, c, row.cells->Lookup(c, fw::Variant()).StringValue());
    // Each row keeps its primary key, so selecting it after the sort loads the right entry.
    list.SetRowTagAt(added, row.tag);
  }
  list.Refresh();
}

}  // namespace vantrel
