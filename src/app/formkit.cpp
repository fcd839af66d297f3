/*
 * Works out widget geometry from each widget's current size and position, so the order of calls
 * matters. FitLabel comes before AlignWithField, which counts a wrapped label's lines at its
 * present width.
 */
#include "formkit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

void MakeFixedDialog(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Freezes the size the dialog has now, so its layout must be set first.
    dialog.setFixedSize(dialog.size());
}

bool SwallowEscape(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    // An accepted key press does not travel on to the parent widget.
    event->accept();
    return true;
}

void FitLabel(QLabel& label) {
    const bool centred = (label.alignment() & Qt::AlignHCenter) != 0;
    if (!label.wordWrap()) {
        const QRect stored = label.geometry();
        const QSize text = label.sizeHint();
        const int left = centred ? stored.center().x() - text.width() / 2 : stored.left();
        label.setGeometry(left, stored.top(), text.width(), text.height());
        return;
    }
    const int limit = label.parentWidget() != nullptr ? label.parentWidget()->width() : 1 << 16;
    QRect box = label.geometry();
    // Each step adds one pixel, or two when centred, and stops at the parent's edge even if the
    // text still needs more height.
    while (label.heightForWidth(box.width()) > box.height()) {
        const QRect wider = centred ? box.adjusted(-1, 0, 1, 0) : box.adjusted(0, 0, 1, 0);
        if (wider.left() < 0 || wider.right() >= limit) break;
        box = wider;
    }
    label.setGeometry(box);
}

void AlignWithField(QLabel& label, const QWidget& field) {
    const int line = label.fontMetrics().height();
    // The text's height: all of its lines, however high the label was stored.
    const int text = label.wordWrap() ? label.heightForWidth(label.width()) : line;
    // With a field at y 100, 21 high, and 16-pixel lines, the last line's top is 103; a two-line
    // label moves to 87.
    const int lastLineTop = field.y() + (field.height() - line + 1) / 2;
    label.move(label.x(), lastLineTop - (text - line));
}

QPoint PlaceInside(QPoint wanted, QSize frame, const QRect& available) {
    const auto place = [](int at, int length, int first, int room) {
        // Also keeps clamp's upper bound from falling below its lower one, which would be
        // undefined.
        if (length >= room) return first;
        return std::clamp(at, first, first + room - length);
    };
    return {place(wanted.x(), frame.width(), available.left(), available.width()),
            place(wanted.y(), frame.height(), available.top(), available.height())};
}

void KeepOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) screen = window.screen();
    if (screen == nullptr) return;
    const QPoint place = PlaceInside(frame.topLeft(), frame.size(), screen->availableGeometry());
    // For a top-level window move() places the frame's corner, hence frameGeometry above.
    if (place != frame.topLeft()) window.move(place);
}
