/*
 * Picks one of two embedded translation files by the system language and uses it in two ways:
 * installTranslations() hands translators to the application object, which must exist by then,
 * while translateEarly() asks a local translator and needs none. A translator that fails to load
 * is deleted, and the source texts stay.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vistrel::app {

namespace {

// "ru" or "en".
QString textLanguage(const QLocale& locale)
{
    return locale.language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

// Compiled into the program, so a copy of it anywhere speaks as the installed one does.
QString translationFile(const QLocale& locale)
{
    // A German locale, for one, gives ":/i18n/vistrel_en.qm".
    return QStringLiteral(":/i18n/vistrel_%1.qm").arg(textLanguage(locale));
}

} // namespace

void installTranslations()
{
    QCoreApplication* application = QCoreApplication::instance();
    const QLocale locale = QLocale::system();
    auto* own = new QTranslator(application);
    if (own->load(translationFile(locale))) {
        QCoreApplication::installTranslator(own);
    } else {
        delete own;
    }
    if (textLanguage(locale) != QLatin1String("ru")) {
        return; // Qt's own texts are English already.
    }
    auto* qt = new QTranslator(application);
    if (qt->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
}

QString translateEarly(const char* context, const char* source)
{
    QTranslator translator;
    if (translator.load(translationFile(QLocale::system()))) {
        QString text = translator.translate(context, source);
        // A text the file does not hold comes back empty; the source text is then returned
        // instead.
        if (!text.isEmpty()) {
            return text;
        }
    }
    return QString::fromUtf8(source);
}

} // namespace vistrel::app
