// The program each platform room is linked into with the rooms below it and nothing else,
// so that a call from a room into one above it fails to link (see CMakeLists.txt). It is
// built, never run.
int main()
{
    return 0;
}
