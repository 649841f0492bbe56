// How the process's memory allocator treats large blocks. The pictures the window draws and the
// sounds it plays come and go in blocks of megabytes (a rasterised full-screen layer is 9 MB at
// 1080 x 1920, a screenshot 8 MB); left to itself the C library soon serves such blocks from its
// own heaps, where a freed one stays resident, so the process keeps the memory of every large
// picture it has ever made.
#pragma once

namespace app {

/// Blocks of 1 MB and more are mapped from the system on their own and handed back to it when
/// freed, for the whole run (C libraries without the setting keep their own rule).
void ReturnLargeBlocksToTheSystem();

}  // namespace app
