#pragma once
// A search field: one line of text with a clear button and a hint. Clearing raises TextChanged.

#include "framework/desktop/DesktopUIControl.h"

class QLineEdit;

namespace fw {

class DesktopSearchField : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopSearchField(QWidget* parent = nullptr);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  // Recent-items settings: stored, otherwise unused.
  bool AllowRecentItems() const { return allowRecent_; }
  void SetAllowRecentItems(bool on) { allowRecent_ = on; }
  int MaximumRecentItems() const { return maxRecent_; }
  void SetMaximumRecentItems(int n) { maxRecent_ = n; }
  QString RecentItemsValue() const { return recentValue_; }
  void SetRecentItemsValue(const QString& v) { recentValue_ = v; }

  // Clears the text as the clear button does.
  void Clear() { SetText(QString()); }

  Event<void()> TextChanged;

  QLineEdit* QtLineEdit() const { return edit_; }

 protected:
  virtual void OnTextChanged() { TextChanged.Raise(); }

 private:
  QLineEdit* edit_;
  QString text_;
  QString hint_;
  bool allowRecent_ = false;
  int maxRecent_ = 0;
  QString recentValue_;
};

}  // namespace fw
