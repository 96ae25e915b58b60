/* The sanitizer runtime's __tls_get_addr interceptor takes a dynamic TLS block that starts 16
   bytes past a page boundary for glibc 2.19's layout and reads the "header" before it, which is
   the allocator's own chunk header, as the block's range. LeakSanitizer then scans that range at
   exit and dies. In the game the blocks come from the GL driver's and GLib's modules, and where
   malloc puts them decides whether a run fails. Here the block is put there on purpose: a 16-byte
   chunk at a page offset of 16 is found, freed, and taken again by glibc for the module's block.
   With the build's default options the leak check at exit is clean (status 0, no report);
   without intercept_tls_get_addr=0 it dies. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

enum { kTries = 8192 };

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: dynamic_tls_exit MODULE\n");
        return 2;
    }
    void *module = dlopen(argv[1], RTLD_NOW);
    if (!module) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    char *(*touch_block)(void) = (char *(*)(void))dlsym(module, "touch_block");
    if (!touch_block) {
        fprintf(stderr, "no touch_block in %s\n", argv[1]);
        return 2;
    }
    static void *kept[kTries];
    int n = 0;
    void *chunk = NULL;
    for (; n < kTries; ++n) {
        chunk = malloc(16);
        if (((uintptr_t)chunk & 4095) == 16) break;
        kept[n] = chunk;
    }
    if (n == kTries) {
        fprintf(stderr, "no 16-byte chunk 16 bytes past a page in %d tries\n", kTries);
        return 2;
    }
    free(chunk);
    char *block = touch_block();
    for (int i = 0; i < n; ++i) free(kept[i]);
    if (block != (char *)chunk) {
        /* The allocator changed how it hands chunks out: this no longer checks anything. */
        fprintf(stderr, "the module's block %p is not the freed chunk %p\n", (void *)block, chunk);
        return 2;
    }
    /* The module stays loaded: its block is still the main thread's at exit, when the leak
       check runs. */
    printf("the module's thread-local block is at %p, 16 bytes past a page\n", (void *)block);
    return 0;
}
