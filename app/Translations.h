#pragma once

#include <QString>

namespace vistrel::app {

// The texts follow the system locale (LC_ALL, LC_MESSAGES, LANG or LANGUAGE): a Russian one
// shows them as written, the hints and the About text in Russian; any other shows them in
// English.
//
// Installs the translation for the system locale into the application object that exists:
// the program's own, and under a Russian locale Qt's own texts (context menus) in Russian
// where they are installed.
void installTranslations();

// The text translated for the system locale, read without an application object (--help).
QString translateEarly(const char* context, const char* source);

} // namespace vistrel::app
