#pragma once

#include "Version.h"

#include <QtGlobal>

// The About window's texts, kept together so a new wording is one edit. The addresses sit
// under ".example", which never resolves: a link clicked in a test reaches nobody.

namespace vistrel::ui::about {

inline constexpr const char* caption = "About: Vistrel v" VISTREL_VERSION;
inline constexpr const char* title = "Vistrel v " VISTREL_VERSION;
// Shown through the window's translation: English unless the locale is Russian.
inline constexpr const char* description = QT_TRANSLATE_NOOP(
    "vistrel::ui::TfmAbout",
    "Программа предназначена для проверки Vistrel - устройства управления обзором\n"
    "в авиасимуляторах. Программа также позволяет осуществить ступенчатое управление по оси Z "
    "в игре \"ИЛ2 - штурмовик\".");
inline constexpr const char* notice = "© 2024";

inline constexpr const char* firstAuthor = "Edo";
inline constexpr const char* firstAuthorMail = "edo@vistrel.example";
inline constexpr const char* secondAuthor = "R. Varne";
inline constexpr const char* secondAuthorMail = "varne@vistrel.example";
inline constexpr const char* siteHost = "vistrel.example";
inline constexpr const char* siteAddress = "http://vistrel.example/";

inline constexpr const char* mailScheme = "mailto:";
inline constexpr const char* ampersand = "&";
inline constexpr const char* visit = "visit";
inline constexpr const char* forUpdate = "for update";
inline constexpr const char* moreInformation = "and for more information";
inline constexpr const char* ok = "OK";

} // namespace vistrel::ui::about
