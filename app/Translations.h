#pragma once

#include <QLocale>
#include <QString>

namespace vistrel::app {

// The language of the program's texts: a Russian locale (LC_ALL, LC_MESSAGES, LANG or LANGUAGE)
// shows the texts as written, the hints and the About text in Russian; any other shows them
// in English. "ru" or "en".
QString textLanguage(const QLocale& locale = QLocale::system());

// Installs the translation for the system locale into the application object that exists:
// the program's own, and under a Russian locale Qt's own texts (context menus) in Russian
// where they are installed.
void installTranslations();

// The text translated for the system locale, read without an application object (--help).
QString translateEarly(const char* context, const char* source);

} // namespace vistrel::app
