#pragma once
// The framework's System members that need no widgets.

#include <QString>

namespace fw::System {

// One line on standard error (the system's debug output); nothing is shown to the user.
void DebugLog(const QString& text);
// A beep through the system services (recorded by the scripted services in tests).
void Beep();

}  // namespace fw::System
