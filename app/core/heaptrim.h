#pragma once
// Gives the memory freed after a large read back to the system. Reading a
// large list frees as much as it keeps (the rows as read, the pages, the
// list they replaced), and glibc's malloc keeps freed pages in its heaps
// for later allocations unless asked to return them: about 3 MB after the
// first whole list of 10,000 prompts. Elsewhere this does nothing.

// On a later turn of the main thread (after what the current turn lets go),
// once however often it is asked for on one turn. Main thread only.
void trimHeapSoon();
