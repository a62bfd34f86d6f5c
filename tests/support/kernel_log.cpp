/*
 * Selections reach one process-wide list through NoteKernelSet, which drops them unless a
 * ScopedKernelLog is alive. A single mutex guards the list and the recording flag, so drivers may
 * report from several threads.
 */
#include "support/kernel_log.h"

#include <mutex>

#include "common/kernel_sets.h"

namespace moxtest {
namespace {
std::mutex g_mutex;
bool g_recording = false;
std::vector<KernelSetChoice> g_choices;
}  // namespace

ScopedKernelLog::ScopedKernelLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_recording = true;
    g_choices.clear();
}

ScopedKernelLog::~ScopedKernelLog() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_recording = false;
    g_choices.clear();
}

std::vector<KernelSetChoice> ScopedKernelLog::Choices() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied while the lock is held, so later selections leave the caller's list unchanged.
    return g_choices;
}

void ScopedKernelLog::Clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_choices.clear();
}

}  // namespace moxtest

// Replaces the library's weak definition.
void moxcc::NoteKernelSet(Isa requested, Isa selected) {
    std::lock_guard<std::mutex> lock(moxtest::g_mutex);
    if (moxtest::g_recording) moxtest::g_choices.push_back({requested, selected});
}
