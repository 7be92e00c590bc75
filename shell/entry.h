// The program's entry, the same on every platform: the command line, the start-up order, the game, and what the
// program says at its end.
#pragma once

#include <cstdio>

// Runs the program with its arguments: answers -h, -v and a bad command line; otherwise starts the platform in its
// order, carries out the options, runs the game, prints a demo's line after a recording or a timed playback, and
// one line on err when it failed or a save at the end did. out and err are the standard streams, or a test's files.
// Returns the process exit code.
int RunProgram(int argc, const char* const argv[], FILE* out, FILE* err);
