#pragma once

// The mouse of an X display, worked through `xdotool`: the pointer moved over a window and the
// left button pressed and released there, as XTest input that the X server hands to whichever
// client owns the window (the game's SDL window reads it like a real mouse).

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace test {

class XdoTool {
  public:
    explicit XdoTool(std::string display) : display_(std::move(display)) {}

    // Runs `xdotool args...` on the display; its standard output, or nullopt when it failed.
    std::optional<std::string> Run(const std::vector<std::string>& args) const {
        int out[2];
        if (pipe(out) != 0) return std::nullopt;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("DISPLAY", display_.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>("xdotool")};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp("xdotool", argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buf[256];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
            text.append(buf, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return std::nullopt;
        return text;
    }

    // The first window whose name is exactly `name`, or empty.
    std::string FindWindow(const std::string& name) const {
        const std::optional<std::string> found = Run({"search", "--name", "^" + name + "$"});
        if (!found) return {};
        std::istringstream lines(*found);
        std::string id;
        lines >> id;
        return id;
    }

    struct Geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    std::optional<Geometry> WindowGeometry(const std::string& window) const {
        const std::optional<std::string> shell = Run({"getwindowgeometry", "--shell", window});
        if (!shell) return std::nullopt;
        Geometry g;
        std::istringstream lines(*shell);
        for (std::string line; std::getline(lines, line);) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int value = std::stoi(line.substr(eq + 1));
            if (key == "X") g.x = value;
            if (key == "Y") g.y = value;
            if (key == "WIDTH") g.width = value;
            if (key == "HEIGHT") g.height = value;
        }
        if (g.width <= 0 || g.height <= 0) return std::nullopt;
        return g;
    }

    // The pointer to pixel (x, y) of the window's inside, from its top-left corner.
    bool MoveTo(const std::string& window, double x, double y) const {
        return Run({"mousemove", "--window", window, std::to_string(std::lround(x)),
                    std::to_string(std::lround(y))})
            .has_value();
    }
    bool Press() const { return Run({"mousedown", "1"}).has_value(); }
    bool Release() const { return Run({"mouseup", "1"}).has_value(); }

  private:
    std::string display_;
};

}  // namespace test
