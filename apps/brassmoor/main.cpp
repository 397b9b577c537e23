// The game executable. The automation driver and the window come with the engine's App; until the
// shell is wired in, this only answers --version and --help.
#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App cli{"Brassmoor, a town-merge game"};
    cli.set_version_flag("--version", BRASSMOOR_VERSION);
    CLI11_PARSE(cli, argc, argv);
    return 0;
}
