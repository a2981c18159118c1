/*
 * Gives a bundle test its own directory under /tmp, which the constructor creates, write fills
 * with files and the destructor removes.
 */
#include "bundle_test_util.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace bundletest {

TempDir::TempDir() {
    char templ[] = "/tmp/vok_bundles_XXXXXX";
    const char *made = mkdtemp(templ);
    dir = made != nullptr ? made : "";
}

TempDir::~TempDir() {
    DIR *d = opendir(dir.c_str());
    if (d != nullptr) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            // The files must go first, because rmdir removes only an empty directory; "." and ".."
            // are entries that can't be unlinked.
            if (name != "." && name != "..") unlink((dir + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

void TempDir::write(const std::string &name, const std::vector<uint8_t> &bytes) const {
    FILE *f = fopen((dir + "/" + name).c_str(), "wb");
    if (f == nullptr) return;
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

}  // namespace bundletest
