/* A program that imports fixtureExport and exits with its result. */
__declspec(dllimport) int fixtureExport(void);
int main(void) { return fixtureExport(); }
