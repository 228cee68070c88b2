/*
 * The Windows GUI entry point; runShell ends the process, so nothing is returned here.
 */
#include <windows.h>

#include "src/lib/run_shell.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { corvane::runShell(); }
