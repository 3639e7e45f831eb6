#include <malloc.h>

#include "heap.h"

namespace online {

// The process heap already gives every large block its own virtual memory,
// released when the block is freed, and has no per-thread arenas: there is
// no threshold to fix.
void keep_large_bodies_mapped() {}

// The C runtime's heap gives back the free pages at its end.
void return_free_memory() {
  _heapmin();
}

}  // namespace online
