// The umbrato program's entry point: hands control to the application's main loop.
#include "app/ApplicationMain.h"

int main(int argc, char **argv)
{
    return app::applicationMain(argc, argv);
}
