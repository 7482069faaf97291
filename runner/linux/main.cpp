/*
 * Passes the command line to runLinuxHost and exits with its result.
 */
#include "linuxhost.h"

int main(int argc, char **argv) { return runLinuxHost(argc, argv); }
