// vok: Unicode text tools on the command line. Each subcommand is a small
// filter or query over the library; text is UTF-8 on stdin and stdout.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "vok/uchar.h"
#include "vok/uversion.h"

namespace {

// The one list behind both the help text and the lookup in main: a command added here is listed
// and can be run, in this order. It stores addresses, so it does not depend on the Command objects
// having been constructed first.
const vokcli::Command *const kCommands[] = {
    &vokcli::kPropsCommand, &vokcli::kSetCommand,     &vokcli::kNormalizeCommand,
    &vokcli::kCaseCommand,  &vokcli::kBidiCommand,    &vokcli::kShapeCommand,
    &vokcli::kIdnaCommand,  &vokcli::kConvertCommand, &vokcli::kLocaleCommand,
    &vokcli::kBreaksCommand,
};

// The caller picks the stream: stdout when help was asked for, stderr when the command is missing.
void printUsage(std::FILE *out) {
    std::fprintf(out,
                 "Usage: vok COMMAND [OPTIONS] [ARGUMENTS]\n"
                 "       vok --help | --version\n"
                 "\n"
                 "Unicode text tools. Text is UTF-8 on standard input and output; commands\n"
                 "that read text take files as arguments, or read standard input.\n"
                 "\n"
                 "Commands:\n");
    for (const vokcli::Command *command : kCommands) {
        std::fprintf(out, "  %-10s %s\n", command->name, command->summary);
    }
    std::fprintf(out,
                 "\n"
                 "'vok COMMAND --help' describes a command.\n"
                 "Exit status: 0 success, 1 bad input, 2 bad usage.\n");
}

void printVersion() {
    UVersionInfo version, unicode;
    char versionText[U_MAX_VERSION_STRING_LENGTH], unicodeText[U_MAX_VERSION_STRING_LENGTH];
    u_getVersion(version);
    u_getUnicodeVersion(unicode);
    u_versionToString(version, versionText);
    u_versionToString(unicode, unicodeText);
    std::printf("vok %s (Unicode %s)\n", versionText, unicodeText);
}

}  // namespace

int main(int argc, char **argv) {
    // Must come before argv[1] is read as a command name.
    if (argc < 2) {
        printUsage(stderr);
        return vokcli::kUsage;
    }
    const char *name = argv[1];
    // These words count just in first place; in "vok idna --help" the option is passed on to the
    // command.
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 ||
        std::strcmp(name, "help") == 0) {
        printUsage(stdout);
        return vokcli::kOk;
    }
    if (std::strcmp(name, "--version") == 0) {
        printVersion();
        return vokcli::kOk;
    }
    for (const vokcli::Command *command : kCommands) {
        if (std::strcmp(name, command->name) == 0) {
            // Drops the program and command names: "vok idna --std3 x" passes {"--std3", "x"}.
            // With no further arguments the two pointers are equal and the vector is empty.
            return command->run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    // Names must match in full and in case, so "prop" or "Props" ends here.
    std::fprintf(stderr, "vok: unknown command '%s'\nTry 'vok --help'.\n", name);
    return vokcli::kUsage;
}
