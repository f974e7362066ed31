/*
 * Passes the command line unchanged to CorvaneMain, whose result becomes the exit status.
 */
#include "platform/ProgramEntry.h"

int main(int argc, char** argv) {
    return CorvaneMain(argc, argv);
}
