// The error hook of the vector routines, alone in its file so that calls to
// it stay real calls: it is called for every element that reports a code,
// after the element's value is stored, and the element is read back after it.
#include "vector_power/vector_power.h"

namespace moxcc {

void VectorMathErrorHook(int32_t, int32_t, const float*, const float*, float*, float*, ErrorHookSlot*) {}

}  // namespace moxcc
