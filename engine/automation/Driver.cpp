/*
 * Runs text commands against an App and answers each with one JSON object holding "ok" and, on
 * failure, an "error". RunStdio reads lines and passes them to Execute, which splits a line into
 * words, checks the arguments and calls the method for that command. Commands that inject input
 * step the app themselves, with the fixed kFrameDt, so the reply comes after those frames have
 * run. Node paths are looked up afresh for each command, and no node is kept between commands.
 */
#include "engine/automation/Driver.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/app/Renderer.h"
#include "engine/automation/NodePath.h"
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// The ordered Json keeps "ok" first, with the members of `extra` after it. dump(-1) writes no line
// breaks and escapes those inside strings, so a reply stays on one line; the replace handler swaps
// invalid UTF-8 for U+FFFD where dump would otherwise throw.
std::string Ok(Json extra = Json::object()) {
    Json j = Json::object();
    j["ok"] = true;
    for (auto& [k, v] : extra.items()) j[k] = v;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Fail(std::string_view error) {
    Json j = Json::object();
    j["ok"] = false;
    j["error"] = error;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The words are views into `line`, valid only as long as its text. '\r' counts as a blank, so
// lines ending in CRLF work; there is no quoting.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseNumber(std::string_view text, double* out) {
    // The end check refuses "12px", though *out already holds 12 by then, so callers must not use
    // it after false. from_chars also accepts "inf" and "nan", which isfinite turns away.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*out);
}

// A point in UI units; the bound keeps it a finite float far outside any screen.
bool ParsePoint(std::string_view x, std::string_view y, Vec2* out) {
    double px = 0;
    double py = 0;
    constexpr double kFar = 1e6;
    if (!ParseNumber(x, &px) || !ParseNumber(y, &py)) return false;
    if (std::fabs(px) > kFar || std::fabs(py) > kFar) return false;
    *out = {static_cast<float>(px), static_cast<float>(py)};
    return true;
}

constexpr int kDefaultSteps = 10;
constexpr const char* kStepsError = "STEPS must be a whole number from 1 to 10000";

bool ParseSteps(std::string_view text, int* out) {
    double steps = 0;
    // The range is checked on the double, before the cast to int. "1e2" passes as 100; "2.5"
    // differs from its floor and fails.
    if (!ParseNumber(text, &steps) || steps < 1 || steps > 10000 || steps != std::floor(steps))
        return false;
    *out = static_cast<int>(steps);
    return true;
}

// The opacity of the node's own picture or text (1 without either). Canvas groups, the node's own
// included, are counted separately by CanvasGroup::EffectiveAlpha.
float GraphicAlpha(const Node& n) {
    if (const auto* img = n.GetComponent<Image>()) return img->color.a / 255.0f;
    if (const auto* t = n.GetComponent<Text>()) return t->color.a / 255.0f;
    return 1;
}

// `path` is the node's own path, passed down by a dump so that it is not walked up again.
// `depth` levels of children below the node: 0 for the node alone, a negative depth for all.
Json NodeJson(const Node& n, const std::string& path, int depth) {
    Json j = Json::object();
    j["name"] = n.Name();
    j["path"] = path;
    j["active"] = n.ActiveInHierarchy();
    const Vec2 wp = n.WorldPosition();
    j["position"] = {n.Position().x, n.Position().y};
    j["world"] = {wp.x, wp.y};
    j["size"] = {n.Size().x, n.Size().y};
    j["scale"] = {n.Scale().x, n.Scale().y};
    if (const auto* t = n.GetComponent<Text>()) j["text"] = t->text;
    if (const auto* img = n.GetComponent<Image>()) j["picture"] = img->picture;
    j["alpha"] = CanvasGroup::EffectiveAlpha(n) * GraphicAlpha(n);
    if (const auto* b = n.GetComponent<Button>()) j["interactable"] = b->IsInteractable();
    // Only depth 0 stops the descent: -1 goes on to -2, -3 and so on down to the leaves. With
    // depth 1 the children are listed without a "children" key of their own, while a leaf reached
    // with depth left has an empty array.
    if (depth != 0) {
        Json kids = Json::array();
        for (size_t i = 0; i < n.ChildCount(); ++i) {
            const Node& child = *n.Child(i);
            const std::string part = PathPart(child);
            kids.push_back(NodeJson(child, path.empty() ? part : path + "/" + part, depth - 1));
        }
        j["children"] = std::move(kids);
    }
    return j;
}

// The middle is taken in the node's own space and then transformed to world space. A rectangle
// from x = -20 with width 100 gives x = 30 before the matrix.
Vec2 Centre(const Node& n) {
    const Rect r = n.LocalRect();
    return n.WorldMatrix().Apply({r.x + r.w / 2, r.y + r.h / 2});
}

}  // namespace

Node* Driver::Find(std::string_view path) const {
    return FindByPath(app_.Root(), path);
}

Node* Driver::FindActive(std::string_view path) const {
    Node* n = Find(path);
    return n != nullptr && n->ActiveInHierarchy() ? n : nullptr;
}

std::string Driver::Wait(std::string_view path, double seconds, bool untilGone) {
    Platform& p = app_.GetPlatform();
    // The limit is measured on the platform's clock, and the first check comes before any step: a
    // condition that already holds costs no frame, and SECONDS 0 is a single check.
    const double deadline = p.MonotonicSeconds() + seconds;
    // Looked up again on each call, as a step may add or remove nodes. For waitgone a missing node
    // and an inactive one both count as gone.
    const auto met = [&] { return (FindActive(path) != nullptr) != untilGone; };
    if (met()) return Ok();
    while (p.MonotonicSeconds() < deadline && !app_.QuitRequested()) {
        // Taken before Step, so the frame's own work counts towards its time: at 60 frames a
        // second, 5 ms of work leaves about 11.7 ms to wait.
        const double due = p.MonotonicSeconds() + kFrameDt;
        app_.Step(kFrameDt);
        // Answered as soon as a frame shows it: the rest of that frame's time is not waited out.
        if (met()) return Ok();
        app_.WaitForNextFrame(due);
    }
    return Fail(
        fmt::format("{} {} after {} s", path, untilGone ? "still shown" : "not shown", seconds));
}

std::string Driver::Idle(double seconds) {
    Platform& p = app_.GetPlatform();
    const double deadline = p.MonotonicSeconds() + seconds;
    for (;;) {
        // Read before the deadline is tested, so `idle 0` succeeds when nothing is in flight. A
        // step can start new requests, so the count is taken again on each round.
        const size_t inFlight = HttpClient::Instance().InFlight();
        if (inFlight == 0) return Ok();
        if (p.MonotonicSeconds() >= deadline || app_.QuitRequested())
            return Fail(
                fmt::format("{} HTTP requests still in flight after {} s", inFlight, seconds));
        const double due = p.MonotonicSeconds() + kFrameDt;
        app_.Step(kFrameDt);
        // The next frame comes when the frame's time is up, or sooner once an answer is in.
        const double left = due - p.MonotonicSeconds();
        if (left > 0) (void)HttpClient::Instance().TransferFor(std::chrono::duration<double>(left));
    }
}

// Press and release each get a frame, so the pointer is down for one whole step before it is let
// go.
void Driver::TapAt(Vec2 at) {
    app_.InjectPointerDown(at);
    app_.Step(kFrameDt);
    app_.InjectPointerUp(at);
    app_.Step(kFrameDt);
}

void Driver::DragAt(Vec2 from, Vec2 to, int steps) {
    steps = std::max(steps, 1);
    app_.InjectPointerDown(from);
    app_.Step(kFrameDt);
    // With 4 steps from x = 0 to 100 the moves land on 25, 50, 75 and 100; the press and the
    // release add a frame each, six in all.
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        app_.InjectPointerMove(from + (to - from) * t);
        app_.Step(kFrameDt);
    }
    app_.InjectPointerUp(to);
    app_.Step(kFrameDt);
}

std::string Driver::Tap(std::string_view path) {
    Node* n = FindActive(path);
    if (n == nullptr) return Fail(fmt::format("no active node {}", path));
    // Only the point is handed on, and the node is not touched again, as the frames may remove it.
    // Ok means the pointer events were sent, not that this node took them.
    TapAt(Centre(*n));
    return Ok();
}

std::string Driver::Drag(std::string_view from, std::string_view to, int steps) {
    Node* a = FindActive(from);
    if (a == nullptr) return Fail(fmt::format("no active node {}", from));
    Node* b = FindActive(to);
    if (b == nullptr) return Fail(fmt::format("no active node {}", to));
    // Both centres are worked out before the first frame, so the drag ends where the target stood
    // then, even if it moves meanwhile.
    DragAt(Centre(*a), Centre(*b), steps);
    return Ok();
}

std::string Driver::Execute(std::string_view line) {
    const std::vector<std::string_view> w = SplitWords(line);
    if (w.empty()) return Fail("empty command");
    const std::string_view cmd = w[0];
    const size_t argc = w.size() - 1;
    double number = 0;

    if (cmd == "wait" || cmd == "waitgone") {
        if (argc < 1 || argc > 2) return Fail(fmt::format("usage: {} PATH [SECONDS]", cmd));
        double seconds = 10;
        if (argc == 2 && (!ParseNumber(w[2], &seconds) || seconds < 0))
            return Fail("SECONDS must be a number of seconds");
        return Wait(w[1], seconds, cmd == "waitgone");
    }
    if (cmd == "idle") {
        double seconds = 10;
        if (argc > 1 || (argc == 1 && (!ParseNumber(w[1], &seconds) || seconds < 0)))
            return Fail("usage: idle [SECONDS]");
        return Idle(seconds);
    }
    if (cmd == "tap") {
        if (argc != 1) return Fail("usage: tap PATH");
        return Tap(w[1]);
    }
    if (cmd == "tapat") {
        Vec2 at;
        if (argc != 2 || !ParsePoint(w[1], w[2], &at)) return Fail("usage: tapat X Y");
        TapAt(at);
        return Ok();
    }
    if (cmd == "drag") {
        int steps = kDefaultSteps;
        if (argc < 2 || argc > 3) return Fail("usage: drag FROM TO [STEPS]");
        if (argc == 3 && !ParseSteps(w[3], &steps)) return Fail(kStepsError);
        return Drag(w[1], w[2], steps);
    }
    if (cmd == "dragat") {
        Vec2 from;
        Vec2 to;
        int steps = kDefaultSteps;
        if ((argc != 4 && argc != 5) || !ParsePoint(w[1], w[2], &from) ||
            !ParsePoint(w[3], w[4], &to))
            return Fail("usage: dragat X1 Y1 X2 Y2 [STEPS]");
        if (argc == 5 && !ParseSteps(w[5], &steps)) return Fail(kStepsError);
        DragAt(from, to, steps);
        return Ok();
    }
    if (cmd == "key") {
        if (argc != 1 || w[1] != "back") return Fail("usage: key back");
        app_.InjectBack();
        app_.Step(kFrameDt);
        return Ok();
    }
    if (cmd == "focus") {
        if (argc != 1 || (w[1] != "lost" && w[1] != "gained"))
            return Fail("usage: focus lost|gained");
        app_.InjectFocus(w[1] == "gained");
        app_.Step(kFrameDt);
        return Ok();
    }
    if (cmd == "advance") {
        if (argc != 1 || !ParseNumber(w[1], &number) || number < 0 || number > 366.0 * 86400)
            return Fail("usage: advance SECONDS (0 to a year)");
        // Fast-forwarded frames are not drawn: nobody watches them, and an hour is 216,000
        // frames. The next frame drawn (or a screenshot) shows where they ended.
        const bool drawing = app_.RenderingEnabled();
        // The earlier setting is put back afterwards, so a run that had drawing off keeps it off.
        app_.SetRenderingEnabled(false);
        app_.Advance(number, kFrameDt);
        app_.SetRenderingEnabled(drawing);
        return Ok();
    }
    if (cmd == "frames") {
        if (argc != 1 || !ParseNumber(w[1], &number) || number < 0 || number > 1e6 ||
            number != std::floor(number))
            return Fail("usage: frames N (0 to 1000000)");
        const bool drawing = app_.RenderingEnabled();
        app_.SetRenderingEnabled(false);
        for (int i = 0; i < static_cast<int>(number); ++i) app_.Step(kFrameDt);
        app_.SetRenderingEnabled(drawing);
        return Ok();
    }
    if (cmd == "get") {
        if (argc != 1) return Fail("usage: get PATH");
        const Node* n = Find(w[1]);
        // Find does not ask for an active node, so inactive ones are reported too, with "active"
        // false. The root is refused here; dump accepts it.
        if (n == nullptr || n == &app_.Root()) return Fail(fmt::format("no node {}", w[1]));
        return Ok({{"node", NodeJson(*n, PathOf(*n), 0)}});
    }
    if (cmd == "dump") {
        constexpr const char* kUsage = "usage: dump [PATH [DEPTH]] (DEPTH 0 to 1000)";
        if (argc > 2) return Fail(kUsage);
        int depth = -1;
        if (argc == 2) {
            if (!ParseNumber(w[2], &number) || number < 0 || number > 1000 ||
                number != std::floor(number))
                return Fail(kUsage);
            depth = static_cast<int>(number);
        }
        // Without a PATH this is the root, which is never null, so w[1] below is read only when it
        // was given.
        const Node* n = argc >= 1 ? Find(w[1]) : &app_.Root();
        if (n == nullptr) return Fail(fmt::format("no node {}", w[1]));
        return Ok({{"node", NodeJson(*n, PathOf(*n), depth)}});
    }
    if (cmd == "screenshot") {
        if (argc != 1) return Fail("usage: screenshot FILE");
        Renderer* r = app_.GetRenderer();
        if (r == nullptr) return Fail("this run has no renderer");
        // Drawn now because advance and frames step without drawing; the last rendered frame could
        // be an old one.
        r->Render(app_.Root());
        if (!r->SaveScreenshot(std::string(w[1])))
            return Fail(fmt::format("could not write {}", w[1]));
        return Ok({{"file", std::string(w[1])}});
    }
    if (cmd == "quit") {
        quit_ = true;
        app_.Quit();
        return Ok();
    }
    return Fail(fmt::format("unknown command {}", cmd));
}

int Driver::RunStdio(std::istream& in, std::ostream& out) {
    std::string line;
    // Both flags are tested before getline, so after quit the loop ends without waiting for
    // another line.
    while (!quit_ && !app_.QuitRequested() && std::getline(in, line)) {
        if (SplitWords(line).empty()) continue;
        out << Execute(line) << '\n';
        // Flushed per reply: a program that waits for the answer through a pipe would otherwise
        // hang on buffered output.
        out.flush();
    }
    if (!app_.QuitRequested()) app_.Quit();
    return 0;
}

}  // namespace engine
