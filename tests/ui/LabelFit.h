#pragma once

#include <QLabel>
#include <QTest>

// The layouts were made for a font that may be missing here; its substitute must neither
// clip a label's text, nor push the label out of its window or onto a neighbour.
inline void verifyLabelsFit(const QWidget& window)
{
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        const QString where = window.objectName() + QLatin1Char('.') + label->objectName();
        if (label->wordWrap()) {
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
        } else if (!label->text().isEmpty()) {
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(where));
        }
        const QRect box(label->mapTo(&window, QPoint(0, 0)), label->size());
        QVERIFY2(window.rect().contains(box), qPrintable(where + QStringLiteral(" sticks out")));
        for (const QLabel* other : labels) {
            QVERIFY2(other == label || other->parent() != label->parent() ||
                         !other->geometry().intersects(label->geometry()),
                     qPrintable(where + QStringLiteral(" overlaps ") + other->objectName()));
        }
    }
}
