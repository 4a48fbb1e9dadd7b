// The options both comparisons take: how many runs, which editors, where the results go,
// which tavro, how many keys, and one editor to probe instead of measuring.
#pragma once

#include <set>
#include <string>

struct CommonOptions {
    int runs = 5;
    std::set<std::string> only;
    std::string out;
    std::string tavro;
    int keys = 0;
    std::string probe;
};

// Reads the option at argv[i] into options, moving i past its value; false when argv[i] is
// none of the common ones. Throws std::runtime_error when a value is missing.
bool ReadCommonOption(int argc, char** argv, int& i, CommonOptions& options);

// The value after the option at argv[i], moving i to it.
std::string OptionValue(int argc, char** argv, int& i);
