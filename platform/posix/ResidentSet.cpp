/*
 * Lets the kernel drop resident pages of read-only private file mappings, in one pass over
 * /proc/self/smaps. A header line starts a record, a later Anonymous line completes it, and the
 * record is released once the next header or the end of the file closes it.
 */
#include "platform/ResidentSet.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

namespace vistrel::platform {

namespace {

struct Mapping
{
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool candidate = false; // read-only, private, backed by a file
    long anonymousKiB = 0;  // written copies: these must stay
};

void release(const Mapping& m)
{
    if (m.candidate && m.anonymousKiB == 0 && m.end > m.start) {
        // Clean file pages only: dropping them loses nothing, the next use maps them again.
        ::madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED);
    }
}

} // namespace

void releaseIdleCodePages()
{
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (smaps == nullptr) {
        return;
    }
    char line[512];
    Mapping current;
    while (std::fgets(line, sizeof line, smaps) != nullptr) {
        unsigned long start = 0;
        unsigned long end = 0;
        char perms[8] = {};
        unsigned long offset = 0;
        char device[16] = {};
        unsigned long inode = 0;
        int pathAt = 0;
        // %n is not counted, so a header yields 6. "Anonymous:" starts with a hex digit, yet stops
        // at the missing dash and yields 1.
        if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &start, &end, perms, &offset, device,
                        &inode, &pathAt) == 6) {
            release(current);
            current = Mapping{start, end, false, 0};
            // With perms "r-xp", index 1 is the write flag and index 3 tells private from shared.
            current.candidate = inode != 0 && line[pathAt] == '/' && perms[1] == '-' &&
                                perms[3] == 'p';
            continue;
        }
        long kib = 0;
        if (std::sscanf(line, "Anonymous: %ld kB", &kib) == 1) {
            current.anonymousKiB = kib;
        }
    }
    std::fclose(smaps);
    release(current);
}

} // namespace vistrel::platform
