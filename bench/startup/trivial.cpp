// The yardstick of bench/startup.sh: the smallest C++ program that uses the
// C++ library, to time a process start against.
#include <iostream>

int main() {
  std::cout << "trivial\n";
  return 0;
}
