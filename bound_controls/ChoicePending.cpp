// Filling the choice controls from the table is not available yet; whoever builds it removes these.

#include "bound_controls/ComboBox.h"
#include "bound_controls/RadioGroup.h"
#include "framework/core/Exceptions.h"

namespace VURov {

namespace {
[[noreturn]] void NotYet() {
  throw fw::UnsupportedOperationException(QStringLiteral("AutoPopulateRows is not available yet"));
}
}  // namespace

void ComboBox::AutoPopulateRows() { NotYet(); }
void PopupMenu::AutoPopulateRows() { NotYet(); }
void RadioGroup::AutoPopulateRows() { NotYet(); }

}  // namespace VURov
