/* A module with one exported function, which returns 0. */
__declspec(dllexport) int fixtureExport(void) { return 0; }
