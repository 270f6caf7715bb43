/*
 * Shows modal message boxes and sounds the beep through Qt. The information and error boxes differ
 * only in the icon passed to show, which returns once the user has closed the box.
 */
#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QPushButton>

namespace vistrel::platform {

std::unique_ptr<Dialogs> createDialogs()
{
    return std::make_unique<qt::QtDialogs>();
}

} // namespace vistrel::platform

namespace vistrel::platform::qt {

void QtDialogs::information(const QString& caption, const QString& text)
{
    show(QMessageBox::Information, caption, text);
}

void QtDialogs::error(const QString& caption, const QString& text)
{
    show(QMessageBox::Critical, caption, text);
}

void QtDialogs::beep()
{
    QApplication::beep();
}

void QtDialogs::show(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // The box belongs to the top-level window that holds the focus; without a focused widget it
    // has no parent.
    QWidget* focused = QApplication::focusWidget();
    QMessageBox box(icon, caption, text, QMessageBox::Ok, focused ? focused->window() : nullptr);
    // Cyrillic O and K under a Russian locale, "OK" under any other.
    box.button(QMessageBox::Ok)->setText(QCoreApplication::translate("QtDialogs", "ОК"));
    box.exec();
}

} // namespace vistrel::platform::qt
