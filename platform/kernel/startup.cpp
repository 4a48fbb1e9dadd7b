// Process start-up: main() builds the command line and calls WinMain.
#include <windows.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return 0;
}
