#include <malloc.h>

#include <mutex>

#include "heap.h"

namespace online {

// Bodies of 128 KiB and more are mapped on their own and unmapped when
// freed. glibc would otherwise raise that threshold after the first large
// free and keep later bodies in the arena of each short-lived worker thread,
// where the memory stays after the thread has gone; over days of
// overlapping cycles that grows like a leak.
void keep_large_bodies_mapped() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
}

// The worker's arena keeps the free pages of its smaller pieces; give them
// back before the thread goes.
void return_free_memory() {
  malloc_trim(0);
}

}  // namespace online
