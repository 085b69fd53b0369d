#include "app/window_PDFView.h"

#include "framework/plugins/DesktopWinPreviewControl.h"

namespace vantrel {

window_PDFView::window_PDFView() = default;
window_PDFView::~window_PDFView() = default;

window_PDFView& window_PDFView::Instance() { return fw::ImplicitInstance<window_PDFView>(); }

void window_PDFView::Layout() {
  // Set, but not painted: the viewer fills the window.
  SetBackgroundColor(fw::Color::FromRGB(0xFFFFFF));
  SetWidth(800);
  SetHeight(648);
  SetMinimumWidth(64);
  SetMinimumHeight(64);
  SetMaximumWidth(32000);
  SetMaximumHeight(32000);
  SetType(0);
  SetTitle(QStringLiteral("PDF View"));
  SetHasCloseButton(true);
  SetHasMaximizeButton(true);
  SetHasMinimizeButton(true);
  SetHasFullScreenButton(false);
  SetHasTitleBar(true);
  SetResizeable(true);
  SetFullScreen(false);
  SetDefaultLocation(2);
  SetVisible(true);
  SetHasBackgroundColor(false);
}

void window_PDFView::CreateControls() { _CreateControls0(); }

void window_PDFView::_CreateControls0() {
  auto* viewer = AddControl<fw::DesktopWinPreviewControl>(QStringLiteral("PDFViewer"));
  viewer->SetClassID(QString());
  viewer->SetBounds(0, 0, 800, 648);
  viewer->SetLocks(true, true, true, true);
  viewer->SetEnabled(true);
  viewer->SetVisible(true);
  viewer->SetTabIndex(0);
  viewer->SetTabStop(false);
  viewer->SetTooltip(QString());
}

fw::DesktopWinPreviewControl& window_PDFView::PDFViewer() const {
  return ControlAs<fw::DesktopWinPreviewControl>(QStringLiteral("PDFViewer"));
}

void window_PDFView::LoadPDF(const fw::FolderItem& file) {
  if (!file) return;
  PDFViewer().LoadFile(file);
  // The viewer is no tab stop, but it is the window's only control: it takes the keys (arrows and
  // page keys scroll) whenever the window is active.
  PDFViewer().SetFocus();
}

}  // namespace vantrel
