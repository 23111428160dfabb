// Seeds of a fuzz target, made by the system's own writers. When the environment variable
// VARDEX_FUZZ_SEEDS names a folder, a target started with it writes its seeds there, one file
// each, and ends: that is how fuzz/corpus/<target>/ is made.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

template <class Make> void WriteSeedsAndExit(Make make) {
    const char* dir = std::getenv("VARDEX_FUZZ_SEEDS");
    if (!dir || !*dir) return;
    const std::vector<std::string> seeds = make();
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream out(std::string(dir) + "/seed" + std::to_string(i), std::ios::binary);
        out << seeds[i];
    }
    std::exit(0);
}

// A first byte that chooses the reader, followed by the text.
inline std::string Chosen(int reader, const std::string& text) {
    return std::string(1, static_cast<char>(reader)) + text;
}
