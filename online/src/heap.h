// How the fetcher keeps the memory of short-lived workers from piling up;
// each platform's allocator needs its own words for it.
#pragma once

namespace online {

// Once per process, before the first worker: large bodies get memory of
// their own that goes back to the system when they are freed.
void keep_large_bodies_mapped();

// At the end of a worker: the free pages that its allocations left behind
// go back to the system.
void return_free_memory();

}  // namespace online
