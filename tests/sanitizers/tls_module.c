/* A loaded module's small thread-local block: glibc allocates it with malloc on first use. */
char *touch_block(void);

__thread char block[16];

char *touch_block(void) {
    block[0] = 1;
    return block;
}
