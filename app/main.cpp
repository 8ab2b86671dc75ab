#include "engine/frame/AppFrame.h"
#include "game/screens/gcStartup.h"

int main(int argc, char** argv)
{
    // A game that ended because its display went away ends as a failure.
    return gcRunGame(argc, argv) == 100500 && !displayLost() ? 0 : 1;
}
