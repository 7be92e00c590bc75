// The program's main, on every platform (a Windows program of the window subsystem too).
#include <cstdio>

#include "shell/entry.h"

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv, stdout, stderr);
}
