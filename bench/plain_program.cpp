// The start-up baseline: a C++ program that prints a few lines and exits.
#include <iostream>

int main() {
    std::cout << "Usage: plain [OPTIONS]\n\nOptions:\n  -h,--help  Print this help message and exit\n";
    return 0;
}
