// A stand-in for an external tool, driven by its first argument, so the tool
// runner can be tested on every way a tool may behave.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Linked in as "tesseract": leaves an empty training file, as tesseract does
// when it finds none of the boxes on the page.
int EmptyTraining(int argc, char **argv) {
    if (argc < 3) return 1;
    const std::string kind = argv[argc - 1];
    const std::string file = std::string(argv[2]) + (kind == "lstm.train" ? ".lstmf" : ".tr");
    std::FILE *out = std::fopen(file.c_str(), "wb");
    if (out != nullptr) std::fclose(out);
    std::printf("read no boxes\n");
    return 0;
}

int main(int argc, char **argv) {
    const std::string self = argv[0];
    if (self.size() >= 9 && self.compare(self.size() - 9, 9, "tesseract") == 0)
        return EmptyTraining(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "args") {  // each argument on its own line, in brackets
        for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
    } else if (mode == "write") {  // argv[2] bytes of a repeating alphabet
        const long count = std::atol(argv[2]);
        for (long i = 0; i < count; ++i) std::putchar('a' + static_cast<int>(i % 26));
    } else if (mode == "nul") {  // a NUL inside the output
        std::fwrite("before\0after", 1, 12, stdout);
    } else if (mode == "both") {  // both streams, in order
        std::fputs("out1\n", stdout);
        std::fflush(stdout);
        std::fputs("err\n", stderr);
        std::fputs("out2\n", stdout);
    } else if (mode == "env") {
        const char *value = std::getenv(argv[2]);
        std::printf("%s", value != nullptr ? value : "(unset)");
    } else if (mode == "cwd") {
        char buffer[4096];
        std::printf("%s", getcwd(buffer, sizeof buffer) != nullptr ? buffer : "?");
    } else if (mode == "exit") {
        std::printf("bye");
        return std::atoi(argv[2]);
    } else if (mode == "hang") {  // tells its process id, then never ends
        std::printf("%d\n", static_cast<int>(getpid()));
        std::fflush(stdout);
        for (;;) pause();
    }
    return 0;
}
