// What the windows share: the dialog frame, the keys that must not close a
// dialog, and labels that fit their texts.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;

// A dialog frame of fixed size with a title bar but no title-bar buttons.
void MakeFixedDialog(QDialog& dialog);

// Esc closes none of our dialogs: only their own buttons do. Returns true when
// the key was taken.
bool SwallowEscape(QKeyEvent* event);

// Our font runs wider than the one the stored positions were measured with, so
// the labels grow to their texts as auto-sized labels do. A single-line label
// takes the size of its text from its stored top-left corner, or
// about its stored centre when its text is centred. A word-wrapped
// label keeps its height and widens just enough for its lines to fit, about its
// centre when its text is centred, never beyond its parent.
void FitLabel(QLabel& label);
