#pragma once
// Asks the processor to start loading the cache line holding `p`: no load, no fault, whatever
// the address, so a stale pointer is a harmless hint. For passes over many objects reached by
// pointers, a few objects ahead of the one being worked on.

namespace engine {

inline void prefetch(const void* p) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // As asm: GCC drops __builtin_prefetch from some loops that need it.
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#elif defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// The lines holding bytes `from` and `to` of the object at `p` (its hot fields).
inline void prefetchFields(const void* p, int from, int to) {
    prefetch(static_cast<const char*>(p) + from);
    prefetch(static_cast<const char*>(p) + to);
}

}  // namespace engine
