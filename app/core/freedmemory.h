#pragma once
// Hands the heap's free pages back to the system. The C library keeps what
// a large piece of work freed for later allocations, so the process's
// resident memory stays at that work's peak (a list of 100,000 rows read in
// pages frees about 70 MB of rows and pages once it is whole).

void releaseFreedMemory();
