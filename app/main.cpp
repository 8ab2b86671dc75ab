#include "game/screens/gcStartup.h"

int main(int argc, char** argv)
{
    return gcRunGame(argc, argv) == 100500 ? 0 : 1;
}
