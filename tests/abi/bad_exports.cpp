// Deliberately wrong exports: a C name without the suffix and a C++ name
// outside the library namespace, next to one correct name of each kind.
#include <cmath>

extern "C" __attribute__((visibility("default"))) int vokabi_unsuffixed(void) { return 1; }
extern "C" __attribute__((visibility("default"))) int vokabi_fine_48_48_qmx(void) { return 2; }

namespace elsewhere {
__attribute__((visibility("default"))) double outsideNamespace(double x) { return std::sqrt(x); }
}  // namespace elsewhere

namespace vok_48_48_qmx {
__attribute__((visibility("default"))) int insideNamespace() { return 3; }
}  // namespace vok_48_48_qmx
