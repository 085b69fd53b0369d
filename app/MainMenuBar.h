#pragma once
// The application's menu bar: File (Exit), Edit (the standard text-editing items) and Help (empty).
// The program attaches no handler to any item: each relies on the framework's behaviour for its
// kind and name.

#include "framework/desktop/Menus.h"

namespace vantrel {

class MainMenuBar : public fw::DesktopMenuBar {
  Q_OBJECT

 public:
  // Builds the File, Edit and Help menus, in that order.
  MainMenuBar();

  // The one menu bar of the run: made on the first call, the same object on every later call
  // (a new one only after the application that owned it has deleted it).
  static MainMenuBar* Instance();

 protected:
  // Builders of the three menus, in bar order.
  virtual void Untitled0();
  virtual void Untitled1();
  virtual void Untitled2();
};

}  // namespace vantrel
