#pragma once

#include <QString>
#include <memory>

namespace vistrel::platform {

// Hands mail and web addresses to the desktop's handler.
class Links
{
public:
    virtual ~Links() = default;

    // Opens the address ("mailto:..." or "http(s)://..."); the outcome is not reported.
    virtual void open(const QString& url) = 0;
};

// The backend chosen at build time.
std::unique_ptr<Links> createLinks();

} // namespace vistrel::platform
