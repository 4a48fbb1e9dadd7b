// The options both comparisons take (see options.h).
#include "shared/options.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

// Reads the command-line options one at a time into CommonOptions, with the caller's index as the
// only position kept. OptionValue steps that index onto the value, so with "--runs 7" at 3 and 4
// it ends at 4 and the caller's own increment moves to the next option.
std::string OptionValue(int argc, char** argv, int& i)
{
    if (i + 1 >= argc)
        throw std::runtime_error(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

// On false, i and options are unchanged, so the caller can try the same argument against its own
// options.
bool ReadCommonOption(int argc, char** argv, int& i, CommonOptions& options)
{
    std::string arg = argv[i];
    if (arg == "--runs") {
        options.runs = std::max(1, std::stoi(OptionValue(argc, argv, i)));
    } else if (arg == "--only") {
        std::stringstream names(OptionValue(argc, argv, i));
        std::string name;
        while (std::getline(names, name, ','))
            options.only.insert(name);
    } else if (arg == "--out") {
        options.out = OptionValue(argc, argv, i);
    } else if (arg == "--tavro") {
        options.tavro = OptionValue(argc, argv, i);
    } else if (arg == "--keys") {
        // The floor of 1 leaves 0, the default, to mean that --keys was not given. Text that is no
        // number makes std::stoi throw.
        options.keys = std::max(1, std::stoi(OptionValue(argc, argv, i)));
    } else if (arg == "--probe") {
        options.probe = OptionValue(argc, argv, i);
    } else {
        return false;
    }
    return true;
}
