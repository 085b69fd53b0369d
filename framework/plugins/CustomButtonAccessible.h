#pragma once
// The custom-drawn button as assistive technology sees it: a push button named by its
// AccessibilityLabel when that is set, else by its accessible name, else by its caption, with a press
// action that runs the same road as a click.

namespace fw {

// Installs the description; the button's constructor calls it, so it is in place before Qt is first
// asked about any custom button. Later calls do nothing.
void InstallCustomButtonAccessibility();

}  // namespace fw
