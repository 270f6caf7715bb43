#pragma once

#include <QString>
#include <cstdint>

namespace vistrel::platform::fake {

// What a fake was asked to do, as one string of "call;" entries in order.
class Recorder
{
public:
    const QString& log() const { return log_; }
    void clearLog() { log_.clear(); }

protected:
    void record(const QString& entry) { log_ += entry + QLatin1Char(';'); }

private:
    QString log_;
};

// "F11", or the code in hex for keys without a name.
QString keyName(std::uint8_t virtualKey);

} // namespace vistrel::platform::fake
