/*
 * Hands the process to runShell, which ends it with its own exit status.
 */
#include "src/lib/run_shell.hpp"

int main() { corvane::runShell(); }
