/*
 * Debug lines go straight to standard error; beeps go through the installed system services.
 */
#include "framework/core/System.h"

#include <cstdio>

#include "framework/core/Services.h"

namespace fw::System {

void DebugLog(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::fflush(stderr);
}

void Beep() { SystemServices::Current().Beep(); }

}  // namespace fw::System
