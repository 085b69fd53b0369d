/*
 * Each setter stores its value and tells the owning button through Changed whether layout must be
 * redone; accessibility is notified only once the segment has an owner.
 */
#include "framework/desktop/Segment.h"

#include "framework/desktop/Accessibility.h"
#include "framework/desktop/DesktopSegmentedButton.h"

namespace fw {

Segment::Segment(const QString& caption) : caption_(caption) {}

Segment::~Segment() = default;

DesktopSegmentedButton* Segment::Owner() const { return qobject_cast<DesktopSegmentedButton*>(parent()); }

void Segment::Changed(bool geometry) {
  if (DesktopSegmentedButton* b = Owner()) b->SegmentChanged(this, geometry);
}

void Segment::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  // A caption or icon changes geometry only when the width is automatic (0 or less); a fixed width
  // keeps the layout.
  Changed(width_ <= 0);
  if (Owner()) NotifyAccessibleNameChanged(this);
}

void Segment::SetIcon(PicturePtr icon) {
  icon_ = std::move(icon);
  Changed(width_ <= 0);
}

void Segment::SetWidth(int width) {
  if (width_ == width) return;
  width_ = width;
  Changed(true);
}

void Segment::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed(false);
  // Only the disabled bit is set in the mask: it names which state changed, not its new value.
  QAccessible::State changed;
  changed.disabled = true;
  if (Owner()) NotifyAccessibleStateChanged(this, changed);
}

void Segment::SetSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  Changed(false);
  QAccessible::State changed;
  changed.checked = true;
  if (Owner()) NotifyAccessibleStateChanged(this, changed);
}

}  // namespace fw
