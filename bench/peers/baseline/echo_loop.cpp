// echo_loop: the least a terminal program can do with a typed key, the baseline of the
// comparison's round trip. It prints the first line of FILE, then, with the terminal raw,
// writes back each byte as it is read, until Ctrl+Q; after 40 on a row the next goes on a
// new row, so the terminal's cursor always stands just after the last byte. Usage: echo_loop FILE
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string line;
    std::ifstream file(argv[1], std::ios::binary);
    std::getline(file, line);
    line = line.substr(0, 79) + "\r\n";
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return 1;
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    int status = ::write(STDOUT_FILENO, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1;
    char buf[256];
    int column = 0;
    for (ssize_t n; status == 0 && (n = ::read(STDIN_FILENO, buf, sizeof buf)) > 0;) {
        if (n == 1 && buf[0] == '\x11')  // Ctrl+Q
            break;
        std::string out;
        if (column >= 40) {
            out = "\r\n";
            column = 0;
        }
        out.append(buf, size_t(n));
        column += int(n);
        if (::write(STDOUT_FILENO, out.data(), out.size()) != ssize_t(out.size()))
            status = 1;
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return status;
}
