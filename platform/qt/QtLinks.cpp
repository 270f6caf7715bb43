/*
 * Hands a link, given as a string, to the desktop to open, and reports no outcome to the caller.
 */
#include "platform/qt/QtLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace vistrel::platform {

std::unique_ptr<Links> createLinks()
{
    return std::make_unique<qt::QtLinks>();
}

} // namespace vistrel::platform

namespace vistrel::platform::qt {

void QtLinks::open(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace vistrel::platform::qt
