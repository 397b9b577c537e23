// The game executable: parses the command line, opens the window (or runs headless), starts the
// game in the engine's frame loop and, with --automation, hands standard input to the driver.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

#include "apps/brassmoor/Launch.h"
#include "engine/app/App.h"
#include "engine/automation/Driver.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    brassmoor::LaunchOptions options;
    // The options below are bound by reference to the fields of `options`. One that is not given
    // leaves its field at the default, which for the strings is empty.
    CLI::App cli{
        "Brassmoor, a town-merge game. Plays against the embedded server unless --server "
        "names another one."};
    cli.set_version_flag("--version", BRASSMOOR_VERSION);
    cli.add_flag("--headless", options.headless, "run without a window (nothing is shown)");
    cli.add_flag(
        "--automation", options.automation,
        "read automation commands on standard input, answer JSON lines on standard output");
    cli.add_option("--data-dir", options.dataDir,
                   "where preferences, logs and the embedded server's database live "
                   "(default $XDG_DATA_HOME/brassmoor or ~/.local/share/brassmoor)");
    // The check returns an empty string to accept a value and a message to refuse it. It runs only
    // on a value that was given, so leaving the option out still means the default size.
    cli.add_option("--window", options.window, "window or headless screen size in pixels, WxH")
        ->check([](const std::string& s) {
            return brassmoor::ParseWindowSize(s).has_value()
                       ? std::string{}
                       : std::string{"expected WxH, e.g. 540x960"};
        });
    cli.add_flag("--debug", options.debug, "write the diagnostic log to standard error");
    cli.add_option("--server", options.server,
                   "base URL of a game server, e.g. http://127.0.0.1:47615 (default: start the "
                   "embedded server)");
    cli.add_option("--ads", options.ads,
                   "stand-in ads: normal, instant (load and complete at once) or fail (never load)")
        ->check(CLI::IsMember({"normal", "instant", "fail"}));
    cli.add_option("--template", options.showTemplate,
                   "development: show this template (e.g. UI/AlertPanel) instead of the game");
    cli.add_option("--asset-root", options.assetRoots,
                   "development: an extra asset folder, searched before the game's own");
    // This macro returns from main on a parse error, and also after --help or --version, so none
    // of these starts a session.
    CLI11_PARSE(cli, argc, argv);

    // Set before the session starts, so that the start itself is logged at the chosen level.
    engine::Log::SetDebug(options.debug);
    std::unique_ptr<brassmoor::Session> session = brassmoor::Session::Start(options);
    // Start has already written the reason to standard error.
    if (!session) return 1;

    int status = 0;
    if (options.automation) {
        // The driver takes the place of App::Run and works on the session's app. It lives only in
        // this block, so it is gone before the session is torn down.
        engine::Driver driver(session->App());
        status = driver.RunStdio(std::cin, std::cout);
    } else {
        status = session->App().Run();
    }
    return session->Failed() ? 1 : status;
}
