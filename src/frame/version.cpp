#include "frame/version.h"

#include "moxcc.h"

namespace moxcc {
namespace {

// The release numbers are the header's version macros, which the build
// generates from the project version.
constexpr int32_t kMajor = MOXCC_VERSION_MAJOR;
constexpr int32_t kMinor = MOXCC_VERSION_MINOR;
constexpr int32_t kUpdate = MOXCC_VERSION_PATCH;
constexpr int32_t kRevision = 0x00000001;

constexpr auto kBuildDate = SingleBlankDate(__DATE__);

#define MOXCC_TEXT(x) #x
#define MOXCC_NUMBER_TEXT(x) MOXCC_TEXT(x)
// "major.minor.update (r0x" and the revision as eight hexadecimal digits ")";
// the tests check it against the numbers.
constexpr char kVersionText[] = MOXCC_NUMBER_TEXT(MOXCC_VERSION_MAJOR) "." MOXCC_NUMBER_TEXT(MOXCC_VERSION_MINOR) "."
    MOXCC_NUMBER_TEXT(MOXCC_VERSION_PATCH) " (r0x00000001)";
constexpr char kLibraryName[] = "moxcc AVX-512F/CD/BW/DQ/VL (q7)";

constexpr VersionRecord kVersion = {
    kMajor, kMinor, kUpdate, kRevision, {'q', '7', 0, 0}, kLibraryName, kVersionText, kBuildDate.data(),
};

}  // namespace
}  // namespace moxcc

extern "C" MOXCC_API const VersionRecord* moxccGetLibVersion(void) { return &moxcc::kVersion; }
