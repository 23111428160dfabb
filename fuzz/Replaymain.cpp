// Runs a fuzz target's entry once on every file under the folders it is given (its seeds, and the
// inputs that once failed, kept beside them), in name order, without libFuzzer: the tests of the
// sanitizer build replay each target's corpus this way. Any failure of the target (a trap, a
// sanitizer report) ends the process; it prints the input it was running first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s CARPETA...\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(argv[i], ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) inputs.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "No se puede leer la carpeta \"%s\": %s\n", argv[i], ec.message().c_str());
            return 2;
        }
    }
    // A target without seeds would pass without running anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "No hay entradas en las carpetas dadas\n");
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    for (const std::filesystem::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "No se puede leer \"%s\"\n", path.c_str());
            return 2;
        }
        std::fprintf(stderr, "%s\n", path.c_str());
        // A buffer of the input's exact size, so that the sanitizer sees a read past its end.
        const std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::fprintf(stderr, "%zu entradas\n", inputs.size());
    return 0;
}
