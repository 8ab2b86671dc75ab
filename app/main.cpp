#include <cstdio>

int main(int, char**)
{
    std::puts("The engine is being built; the game does not start yet.");
    return 0;
}
