/*
 * Turns each message box into one log entry of kind, caption and text separated by bars, and shows
 * nothing.
 */
#include "platform/fake/FakeDialogs.h"

namespace vistrel::platform::fake {

void FakeDialogs::information(const QString& caption, const QString& text)
{
    record(QStringLiteral("info|") + caption + QLatin1Char('|') + text);
}

void FakeDialogs::error(const QString& caption, const QString& text)
{
    record(QStringLiteral("error|") + caption + QLatin1Char('|') + text);
}

} // namespace vistrel::platform::fake
