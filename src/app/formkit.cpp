#include "formkit.h"

#include <QKeyEvent>
#include <QLabel>

void MakeFixedDialog(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setFixedSize(dialog.size());
}

bool SwallowEscape(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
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
    while (label.heightForWidth(box.width()) > box.height()) {
        const QRect wider = centred ? box.adjusted(-1, 0, 1, 0) : box.adjusted(0, 0, 1, 0);
        if (wider.left() < 0 || wider.right() >= limit) break;
        box = wider;
    }
    label.setGeometry(box);
}
