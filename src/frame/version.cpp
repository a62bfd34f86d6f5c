#include "frame/version.h"

#include "moxcc.h"

namespace moxcc {
namespace {

constexpr int32_t kMajor = 0;
constexpr int32_t kMinor = 1;
constexpr int32_t kUpdate = 0;
constexpr int32_t kRevision = 0x00000001;


constexpr auto kBuildDate = SingleBlankDate(__DATE__);

// Keep the version text in step with the numbers above (checked by the tests).
constexpr char kVersionText[] = "0.1.0 (r0x00000001)";
constexpr char kLibraryName[] = "moxcc AVX-512F/CD/BW/DQ/VL (q7)";

constexpr VersionRecord kVersion = {
    kMajor, kMinor, kUpdate, kRevision, {'q', '7', 0, 0}, kLibraryName, kVersionText, kBuildDate.data(),
};

}  // namespace
}  // namespace moxcc

extern "C" MOXCC_API const VersionRecord* moxccGetLibVersion(void) { return &moxcc::kVersion; }
