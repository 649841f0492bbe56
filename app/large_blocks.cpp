#include "large_blocks.h"

#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the library from raising it each time such a block is freed,
  // which is what moves the large blocks into its heaps. A run makes a few dozen blocks this
  // large, so mapping each of its own costs nothing a frame would notice.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace app
