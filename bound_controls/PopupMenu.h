#pragma once
// VURov::PopupMenu lives with VURov::ComboBox.
#include "bound_controls/ComboBox.h"
