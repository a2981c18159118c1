// Work measured as the instructions this thread retires in user space, for
// tests that check how the cost of an operation grows with its input. The
// count does not depend on the machine's load the way time does.
#ifndef VOK_TESTS_FOUNDATION_INSTRUCTION_COUNT_H
#define VOK_TESTS_FOUNDATION_INSTRUCTION_COUNT_H

#include <linux/perf_event.h>
#include <stdint.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

class InstructionCounter {
public:
    InstructionCounter() {
        struct perf_event_attr attr;
        memset(&attr, 0, sizeof(attr));
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof(attr);
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = (int)syscall(__NR_perf_event_open, &attr, 0, -1, -1, 0);
    }
    ~InstructionCounter() {
        if (fd_ >= 0) close(fd_);
    }
    InstructionCounter(const InstructionCounter &) = delete;
    InstructionCounter &operator=(const InstructionCounter &) = delete;

    // False where the kernel or a container does not let a process count its instructions.
    bool available() const { return fd_ >= 0; }

    // The instructions `work` takes.
    template <typename Work>
    uint64_t count(Work work) {
        ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
        work();
        ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        uint64_t value = 0;
        if (read(fd_, &value, sizeof(value)) != (ssize_t)sizeof(value)) return 0;
        return value;
    }

    // How much more work `work(16 * n)` takes than `work(n)`: about 16 when
    // the cost grows linearly, 256 when it grows with the square.
    template <typename Work>
    double growthOver16x(int32_t n, Work work) {
        work(n);  // first-use costs (data loading) are not part of either count
        uint64_t small = count([&] { work(n); });
        uint64_t large = count([&] { work(16 * n); });
        return small == 0 ? 0 : (double)large / (double)small;
    }

private:
    int fd_;
};

// A bound on growthOver16x that linear and n log n costs meet and quadratic ones miss by far.
constexpr double kLinearGrowthBound = 40.0;

#endif
