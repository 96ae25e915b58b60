/* Linked into every executable of the sanitizer build: options the runtime reads before main.
   Options given in ASAN_OPTIONS still add to these or override them.

   intercept_tls_get_addr=0: the runtime of GCC 12 (and LLVM up to 16) guesses the layout of a
   dynamic TLS block from its address: a block that happens to start 16 bytes past a page
   boundary is read as the glibc 2.19 layout, whose header does not exist in today's glibc, and
   LeakSanitizer then scans a nonsense range at exit and dies ("Tracer caught signal 11 ...
   LeakSanitizer has encountered a fatal error"), failing a run that leaked nothing, at random
   (it depends on where malloc put the block). Not intercepting __tls_get_addr leaves dynamic
   TLS blocks, which only the GL driver's and GLib's loaded modules use here, out of the scan;
   the stacks, static TLS and the heap are still scanned. */
const char *__asan_default_options(void);
const char *__asan_default_options(void) { return "intercept_tls_get_addr=0"; }
