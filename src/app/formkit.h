// What the windows share: the dialog frame, the keys that must not close a
// dialog, labels that fit their texts and line up with their fields, and
// windows kept on the screen.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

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

// Moves a fitted label up or down so that its last line stands on the same
// baseline as the text of the field beside it (an edit box, a combo box, a
// radio button), which centres its one line in its height. The stored
// positions put both tops level, which leaves the label's text a few pixels
// higher. The two share a parent.
void AlignWithField(QLabel& label, const QWidget& field);

// Where a window whose frame has the given size stands wholly inside
// `available`: at `wanted` when it fits there, else moved the least it takes.
// A window larger than the area keeps its top-left corner in it, so that its
// title bar stays within reach.
QPoint PlaceInside(QPoint wanted, QSize frame, const QRect& available);

// Moves a top-level window, about to be shown, wholly inside the available
// area of its screen (the one under its centre, else its own), leaving a
// stored position that fits as it is.
void KeepOnScreen(QWidget& window);

// The folder of the last file saved from any window in this session (the
// program keeps no settings), where every save dialog opens; the home folder
// until then. The application object holds it, so that the windows in their
// modules share it: inline, as the modules link nothing of the program.
inline QString LastSaveFolder() {
    const QVariant folder = QCoreApplication::instance()
                                ? QCoreApplication::instance()->property("polemerLastSaveFolder")
                                : QVariant();
    return folder.isValid() ? folder.toString() : QDir::homePath();
}
inline void SetLastSaveFolder(const QString& folder) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->setProperty("polemerLastSaveFolder", folder);
}
