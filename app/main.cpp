#include <cstdio>
int main() { std::puts("Trundlewick"); return 0; }
