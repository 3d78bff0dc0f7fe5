// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the programs the launch scripts start (text editor, opener, terminal, compiler).
// It appends one record of how it was called to $TARVEN_PROBE_DIR/<name>.rec, <name> being the
// name it was started under: its working directory and its arguments, each percent-encoded and
// separated by tabs, in one write so a reader never sees half a record.
// Started as "terminal" it then runs what follows "-e", as a terminal would; started as
// "fastqcc" it prints a report line to its standard output, as a compiler would.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string encoded(const char* s) {
    std::string out;
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

int main(int argc, char** argv) {
    const std::string role = baseName(argv[0]);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        std::strcpy(cwd, "?");

    std::string record = encoded(cwd);
    for (int i = 1; i < argc; ++i)
        record += "\t" + encoded(argv[i]);
    record += "\n";

    if (const char* dir = std::getenv("TARVEN_PROBE_DIR")) {
        const std::string file = std::string(dir) + "/" + role + ".rec";
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            if (write(fd, record.data(), record.size()) < 0)
                std::perror("launch_probe");
            close(fd);
        }
    }

    if (role == "fastqcc")
        std::printf("fastqcc stand-in: compiled in %s\n", cwd);
    if (role == "terminal") {
        for (int i = 1; i + 1 < argc; ++i) {
            if (std::strcmp(argv[i], "-e") == 0) {
                execvp(argv[i + 1], argv + i + 1);
                std::perror("launch_probe: exec");
                return 127;
            }
        }
    }
    return 0;
}
