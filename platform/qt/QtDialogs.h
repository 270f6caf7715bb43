#pragma once

#include "platform/Dialogs.h"

#include <QMessageBox>

namespace vistrel::platform::qt {

// QMessageBox with the button captions of the Russian-language boxes the program shows.
class QtDialogs final : public Dialogs
{
public:
    void information(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    void beep() override;

private:
    static void show(QMessageBox::Icon icon, const QString& caption, const QString& text);
};

} // namespace vistrel::platform::qt
