#pragma once

class QString;
class QWidget;

namespace kestrin {

// Tells a screen reader `text` once, politely, without moving the keyboard focus: for a change a
// sighted person sees in a window while they read something else (a download that ends). `within`
// is the window (or a widget in it) the change belongs to; the window it stands in must be
// visible. Nothing happens
// while no assistive technology listens, or for an empty text.
//
// With Qt 6.8 or later this is the platform's announcement (VoiceOver and Orca speak it). Older Qt
// has none: a notification is shown instead, an invisible object that Orca reads out as it
// appears; it stays a while so that a reader that asks about it late still finds it.
void announce(QWidget *within, const QString &text);

// As announce(), once `window` is the active window (at once when it is already): for what the
// user should hear where the keyboard returns after the window that had it closes (a download
// given up). A screen reader breaks off what it is saying when a window goes, so the closing
// window cannot tell it itself. Dropped when the window is not activated within a few seconds.
void announceWhenActive(QWidget *window, const QString &text);

} // namespace kestrin
