// The application's allocator: jemalloc, with transparent huge pages for its memory.
//
// Loading a large cluster fills the row tables with some hundred megabytes of small objects. With
// 4 KiB pages each page is faulted in on first touch, and those faults were a third of the time
// to a ready table; huge pages remove most of them. The C library can give a program huge pages
// only through an environment variable, so the program links jemalloc and sets this option
// itself. Where the system offers no transparent huge pages, the option does nothing.
//
// Two arenas: the threads that allocate much are the main thread and the backend's worker, and
// jemalloc's default of four arenas a core spreads the rows over arenas whose partly used huge
// pages each count in full (at 50,000 pods on two cores, 4.3 KB a pod resident instead of 3.9 KB;
// loading was no slower).
extern "C" {
// NOLINTNEXTLINE: jemalloc reads its configuration from a global of this name.
const char* malloc_conf = "thp:always,narenas:2";
}
