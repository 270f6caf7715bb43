// Preloaded ahead of umockdev's library in processes that use the emulated input devices:
// ioctls on the file system's nodes go to the kernel, which hands them to that file
// system (umockdev would answer them itself), and scandir() looks into the testbed as
// open() and opendir() already do there (glibc's scandir opens the folder internally,
// out of a preload's reach).
#define _GNU_SOURCE // NOLINT(bugprone-reserved-identifier): glibc's feature switch for RTLD_NEXT
#include <dirent.h>
#include <dlfcn.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#define FUSE_SUPER_MAGIC 0x65735546

static int on_fuse(int fd)
{
    struct statfs fs;
    return syscall(SYS_fstatfs, fd, &fs) == 0 && fs.f_type == FUSE_SUPER_MAGIC;
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (on_fuse(fd)) {
        return (int)syscall(SYS_ioctl, fd, request, arg);
    }
    static int (*next)(int, unsigned long, ...);
    if (!next) {
        next = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    }
    return next(fd, request, arg);
}

// The testbed's copy of a /dev or /sys folder, if it has one; else the path itself.
static const char* in_testbed(const char* path, char* buf, size_t size)
{
    const char* root = getenv("UMOCKDEV_DIR");
    if (!root || !path || (strncmp(path, "/dev/", 5) != 0 && strncmp(path, "/sys/", 5) != 0)) {
        return path;
    }
    struct stat st;
    if (snprintf(buf, size, "%s%s", root, path) >= (int)size || stat(buf, &st) != 0) {
        return path;
    }
    return buf;
}

typedef int (*filter_fn)(const struct dirent*);
typedef int (*compare_fn)(const struct dirent**, const struct dirent**);

int scandir(const char* dir, struct dirent*** list, filter_fn filter, compare_fn compare)
{
    static int (*next)(const char*, struct dirent***, filter_fn, compare_fn);
    if (!next) {
        next = (int (*)(const char*, struct dirent***, filter_fn, compare_fn))dlsym(RTLD_NEXT,
                                                                                  "scandir");
    }
    char buf[PATH_MAX];
    return next(in_testbed(dir, buf, sizeof buf), list, filter, compare);
}

int scandir64(const char* dir, struct dirent64*** list, int (*filter)(const struct dirent64*),
              int (*compare)(const struct dirent64**, const struct dirent64**))
{
    static int (*next)(const char*, struct dirent64***, int (*)(const struct dirent64*),
                       int (*)(const struct dirent64**, const struct dirent64**));
    if (!next) {
        next = (int (*)(const char*, struct dirent64***, int (*)(const struct dirent64*),
                        int (*)(const struct dirent64**, const struct dirent64**)))
            dlsym(RTLD_NEXT, "scandir64");
    }
    char buf[PATH_MAX];
    return next(in_testbed(dir, buf, sizeof buf), list, filter, compare);
}
