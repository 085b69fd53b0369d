#pragma once
// The framework's controls as assistive technology sees them (screen readers, magnifiers, UI tests).
//
// Controls built on a Qt widget are described by Qt itself (a text field is an editable text, a push
// button a button named by its caption); the framework adds what Qt cannot know:
//  - every window is a frame named by its title (a modal one a dialog);
//  - the result list is a table: rows, columns, headings, cells, the selected row (ListBoxAccessible);
//  - a segmented button is a group holding one push button per segment, each with a press action;
//  - a canvas and an image viewer are pictures named by their accessible name or tooltip (what the
//    picture does when it acts, what it shows when it informs); one without either that cannot take
//    the focus only decorates, and readers do not find it. An image viewer is found as the surface
//    showing its picture, which takes its focus;
//  - a canvas that holds controls by design (a group box drawn around them) is a group of them: readers
//    find those controls inside it, although on screen they are the window's, beside it;
//  - a separator is a separator, and a choice control's combo box is named by the control's name.
// Qt keeps the first description it makes for an object, so InstallAccessibility must run before any
// window is built: the application object installs it when it is created.
//
// Plugins describe their own controls with InstallAccessibleFactory.

#include <QAccessible>
#include <QString>
#include <functional>

class QObject;

namespace fw {

class DesktopUIControl;

// Installs the framework's descriptions; later calls do nothing.
void InstallAccessibility();

// Installs a plugin's factory once (later calls with the same factory do nothing).
void InstallAccessibleFactory(QAccessible::InterfaceFactory factory);

// The name assistive technology reads for a control drawn by itself: its accessible name, else its
// tooltip, else `fallback`.
QString AccessibleNameOf(const DesktopUIControl& control, const QString& fallback);

// The framework's own accessibility events go to Qt, which hands them to the platform's bridge while
// a reader listens. A listener set here hears them as well, whether a reader listens or not (offscreen
// there is no bridge, and Qt drops every event: tests listen here). An empty listener removes it.
using AccessibleEventListener = std::function<void(QAccessibleEvent* event)>;
void SetAccessibleEventListener(AccessibleEventListener listener);
// True while a reader or a listener hears the framework's events.
bool AccessibilityListening();
void SendAccessibleEvent(QAccessibleEvent& event);

// Tells assistive technology that an object's name, or some of its states, changed.
void NotifyAccessibleNameChanged(QObject* object);
void NotifyAccessibleStateChanged(QObject* object, const QAccessible::State& changed);

// Runs a press asked for by assistive technology on the next turn of the event loop, as a click
// would run: the caller (a screen reader waiting for its answer) is never held by a dialog the press
// opens. Nothing runs when `context` is gone by then.
void PressLater(QObject* context, std::function<void()> press);

}  // namespace fw
