// The program's entry: everything it does at start-up is RunProgram's, which
// the start-up benchmark runs as well.
#include "application.h"

int main(int argc, char* argv[]) {
    return RunProgram(argc, argv);
}
