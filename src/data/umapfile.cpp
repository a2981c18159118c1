// Read-only memory mapping of data files.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/udatamem.h"

U_CAPI UBool U_EXPORT2 uprv_mapFile(UDataMemory *pData, const char *path) {
    UDataMemory_init(pData);
    // Only regular files are mapped. Opening a FIFO or a device could block
    // or have effects of its own, so the type is checked before the open,
    // and again on what was opened (without blocking) in case the path
    // changed in between.
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        return FALSE;
    }
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return FALSE;
    }
    // Offsets inside items are 32-bit: larger files cannot be valid data.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > INT32_MAX) {
        close(fd);
        return FALSE;
    }
    void *start = mmap(nullptr, (size_t)info.st_size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (start == MAP_FAILED) {
        return FALSE;
    }
    pData->pHeader = (const DataHeader *)start;
    pData->mapAddr = start;
    pData->map = (char *)start + info.st_size;
    pData->size = (int32_t)info.st_size;
    return TRUE;
}

U_CAPI void U_EXPORT2 uprv_unmapFile(UDataMemory *pData) {
    if (pData != nullptr && pData->map != nullptr) {
        munmap(pData->mapAddr, (size_t)((char *)pData->map - (char *)pData->mapAddr));
        pData->pHeader = nullptr;
        pData->mapAddr = nullptr;
        pData->map = nullptr;
    }
}
