#include "platform/rtl/sysutils.h"

namespace rtl {

void Abort() { throw EAbort("Operation aborted"); }

}  // namespace rtl
