// The test binary's NoteKernelSet: it records which kernel set each driver
// selected, so a test can prove that an export runs the vector set on an
// AVX-512 processor (src/common/kernel_sets.h).
#pragma once

#include <vector>

#include "frame/isa.h"

namespace moxtest {

struct KernelSetChoice {
    moxcc::Isa requested, selected;
};

// Records every selection made during its life (scopes do not nest).
class ScopedKernelLog {
public:
    ScopedKernelLog();
    ~ScopedKernelLog();
    ScopedKernelLog(const ScopedKernelLog&) = delete;
    ScopedKernelLog& operator=(const ScopedKernelLog&) = delete;

    std::vector<KernelSetChoice> Choices() const;
    void Clear();
};

}  // namespace moxtest
