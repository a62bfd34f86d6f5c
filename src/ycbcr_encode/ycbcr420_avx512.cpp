#include "ycbcr_encode/ycbcr420.h"
namespace moxcc::avx512 {
ycbcr_encode::RowPair420Fn Encode420RowPair(ycbcr_encode::Kernel420 kernel) { return base::Encode420RowPair(kernel); }
}
