// Throws an exception that nothing catches, with the program's own terminate handler linked in.
#include <stdexcept>

int main() { throw std::runtime_error("no one catches this"); }
