/*
 * Formats joystick positions as CSV rows and writes them straight to the file descriptor. The
 * constructor sends the header, sample drops repeats, and write sends the bytes of both and keeps
 * the error that makes sample refuse further rows. In a regular file, whole_ follows the end of
 * the last complete row.
 */
#include "tools/RecordWriter.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel::trace {

RecordWriter::RecordWriter(std::FILE* out) : fd_(fileno(out))
{
    std::fflush(out); // rows bypass the stream from here on
    struct stat st = {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
        whole_ = ::lseek(fd_, 0, SEEK_CUR);
    }
    static constexpr char kHeader[] = "t_ms,x,y,z\n";
    write(kHeader, sizeof kHeader - 1);
}

bool RecordWriter::sample(std::int64_t tMs, const platform::JoyInfo& position)
{
    if (error_ != 0) {
        return false;
    }
    const bool same = position.wXpos == last_.wXpos && position.wYpos == last_.wYpos &&
                      position.wZpos == last_.wZpos;
    // The first row is written even if it equals the initial last_. If x is 5 at 0, 1 and 2 ms and
    // 6 at 3 ms, only 0 and 3 get rows.
    if (rows_ > 0 && same) {
        return true;
    }
    // The longest row needs 20 + 3 * 10 characters for the numbers and 5 for commas, newline and
    // terminator: 55.
    char row[64];
    const int size =
        std::snprintf(row, sizeof row, "%lld,%u,%u,%u\n", static_cast<long long>(tMs),
                      static_cast<unsigned>(position.wXpos), static_cast<unsigned>(position.wYpos),
                      static_cast<unsigned>(position.wZpos));
    if (!write(row, static_cast<std::size_t>(size))) {
        return false;
    }
    last_ = position;
    ++rows_;
    return true;
}

bool RecordWriter::write(const char* data, std::size_t size)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Saved before ftruncate and lseek can change errno. A write of 0 bytes sets no errno,
            // hence EIO.
            error_ = n < 0 ? errno : EIO;
            // A row cut short (a full disk) would not replay: the file ends with the last
            // whole one.
            if (whole_ >= 0 && ::ftruncate(fd_, whole_) == 0) {
                ::lseek(fd_, whole_, SEEK_SET);
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (whole_ >= 0) {
        whole_ += static_cast<off_t>(size);
    }
    return true;
}

} // namespace vistrel::trace
