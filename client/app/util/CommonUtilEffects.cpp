// The visual helpers of CommonUtil: resource flights, pictures by name or address, greying and
// the shared waits of timed sequences.
#include <map>
#include <memory>
#include <string>

#include "client/app/Main.h"
#include "client/app/util/BezierCurveMoveObject.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/NodeUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Pictures.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {

constexpr int kFlightSprites = 10;
constexpr float kFlightSeconds = 0.5f;
constexpr float kStepWait = 0.01f;  // between the steps of showing a downloaded picture

// Walks the subtree depth first and assigns the flag rather than toggling it, so repeating a call
// with the same value changes nothing. Inactive nodes are not skipped.
void GreySubtree(engine::Node& node, bool isGray) {
    if (auto* image = node.GetComponent<engine::Image>()) image->grey = isGray;
    if (auto* text = node.GetComponent<engine::Text>()) text->grey = isGray;
    for (size_t i = 0; i < node.ChildCount(); ++i) GreySubtree(*node.Child(i), isGray);
}

}  // namespace

void CommonUtil::CoinEffect() {
    const float h = NodeUtil::ScreenHeight();
    // The origin is the centre of the layer, so h / 2 is the upper edge: at a height of 1280 the
    // sprites end at y = 640 - 50 = 590.
    CreateBezierCurveMoveObject({0, 0}, {-218, h / 2 - 50}, BezierCurveMoveObjectType::COIN,
                                kFlightSprites, kFlightSeconds);
}

void CommonUtil::PowerEffect() {
    const float h = NodeUtil::ScreenHeight();
    CreateBezierCurveMoveObject({0, 0}, {40, h / 2 - 50}, BezierCurveMoveObjectType::HEART,
                                kFlightSprites, kFlightSeconds);
}

void CommonUtil::CreateBezierCurveMoveObject(engine::Vec2 startPos, engine::Vec2 endPos,
                                             BezierCurveMoveObjectType type, int count, float time,
                                             float /*delay*/) {
    Main* main = Main::Instance();
    // Checked once before the loop, so either all the sprites are made or none.
    if (main == nullptr || main->UILayer() == nullptr || main->FlyingObjectTemplate() == nullptr)
        return;
    engine::Node& layer = *main->UILayer();
    for (int i = 0; i < count; ++i) {
        engine::Node* sprite = NodeUtil::AddChildCopy(layer, *main->FlyingObjectTemplate());
        // AddChildCopy resets only position and scale, so the copy is activated here, whatever
        // state the template is in.
        sprite->SetActive(true);
        auto* flight = NodeUtil::AddMissingComponent<BezierCurveMoveObject>(*sprite);
        flight->Init(type);
        // Init comes first because it sets the picture, while StartMove begins the burst. Each
        // start takes the next 18-degree sector, so ten sprites cover the half circle.
        flight->StartMove(startPos, endPos, time);
        // Done for each sprite in turn, so later sprites also lie above earlier ones.
        sprite->SetAsLastSibling();
    }
}

std::optional<std::string> CommonUtil::LoadImage(std::string_view name) {
    std::string path = "Texture/";
    path.append(name);
    // The suffixes serve only to find the picture; none is appended to the path that is returned.
    if (!engine::Resources::Instance().Resolve(path, {".svg", ".png"})) return std::nullopt;
    return path;
}

std::optional<std::string> CommonUtil::LoadBuildImage(int32_t buildID) {
    return LoadImage("build/build_level_" + std::to_string(buildID));
}

void CommonUtil::LoadImage(const std::string& url, engine::Node& image, float width, float height) {
    // The download may finish after the node is gone, so the callback holds a reference it can
    // test instead of the node itself.
    engine::NodeRef target = image.Ref();
    engine::HttpClient::Instance().Download(
        url, [url, target, width, height](bool ok, const std::vector<uint8_t>& bytes) {
            if (!ok) {
                engine::Log::Warn("LoadImage error>>>>>> the picture could not be downloaded");
                return;
            }
            // The bytes are registered under the address itself, the same key that `img->picture`
            // receives below; the picture must be known before the image names it.
            if (!engine::Pictures::Instance().AddFromBytes(url, bytes.data(), bytes.size())) {
                engine::Log::Warn("LoadImage error>>>>>> the download is not a picture");
                return;
            }
            engine::App* app = engine::App::Current();
            engine::Node* node = target.Get();
            if (app == nullptr || node == nullptr) return;
            // The sequence waits 0.01 s, shows the picture, then waits another 0.01 s. It is tied
            // to the node through SetTarget.
            app->Tweens()
                .Sequence()
                .AppendInterval(GetWait(kStepWait).seconds)
                .AppendCallback([url, target, width, height] {
                    // Looked up again, since the node can be destroyed during the first wait.
                    engine::Node* n = target.Get();
                    if (n == nullptr) return;
                    // A node without an Image gets one here, so the caller may pass a plain node.
                    auto* img = NodeUtil::AddMissingComponent<engine::Image>(*n);
                    img->picture = url;
                    n->SetPivot({0.5f, 0.5f});
                    n->SetSize({width, height});
                })
                .AppendInterval(GetWait(kStepWait).seconds)
                .SetTarget(*node);
        });
}

void CommonUtil::SetGray(engine::Node& obj, bool isGray) {
    GreySubtree(obj, isGray);
}

void CommonUtil::SetGray(engine::Component& obj, bool isGray, bool enabled) {
    // For a picture `enabled` is ignored and only the grey flag changes.
    if (dynamic_cast<engine::Image*>(&obj) == nullptr) obj.SetEnabled(enabled);
    // Greying starts at the component's node, so its siblings' pictures on that node and
    // everything below are affected too.
    if (engine::Node* node = obj.GetNode()) GreySubtree(*node, isGray);
}

const WaitForSeconds& CommonUtil::GetWait(float seconds) {
    // Keyed by the exact float value. The objects sit behind pointers and are never erased, so a
    // returned reference stays valid as further durations are added.
    static std::map<float, std::unique_ptr<WaitForSeconds>> waits;
    auto& slot = waits[seconds];
    if (!slot) slot = std::make_unique<WaitForSeconds>(WaitForSeconds{seconds});
    return *slot;
}

}  // namespace client
