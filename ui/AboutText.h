#pragma once

#include "Version.h"

// Every text of the About window in one place, the invented authors and their
// addresses included. The host is under the reserved ".example" domain so that no
// link can reach a real site or mailbox.

namespace vistrel::ui::about {

inline constexpr const char* caption = "About: Vistrel v" VISTREL_VERSION;
inline constexpr const char* title = "Vistrel v " VISTREL_VERSION;
inline constexpr const char* description =
    "Программа предназначена для проверки Vistrel - устройства управления обзором\n"
    "в авиасимуляторах. Программа также позволяет осуществить ступенчатое управление по оси Z "
    "в игре \"ИЛ2 - штурмовик\".";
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
