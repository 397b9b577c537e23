// A portrait address that is not a web address, or whose download is no picture, leaves the
// avatar on the default picture of the mayor's gender, with a log line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MenuFixture.h"
#include "client/profile/HeadComponent.h"
#include "tests/engine/support/LogCapture.h"

namespace client::test {
namespace {

// Each test changes the address in the profile and sends UPDATE_HEAD_ICON, then looks at the
// picture the icon node ends up with.
class AvatarFallbackTest : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        Enter();
        // Gender 2 is what makes defaultFemalePlayerIcon the expected default; it is set before
        // the avatar is shown.
        Http().UserData()->profile.gender = 2;
        avatar_ = ShowAvatar();
        Frame();
    }
    engine::Node* Icon() { return avatar_->Find("icon"); }
    engine::Node* avatar_ = nullptr;
};

TEST_F(AvatarFallbackTest, AnAddressThatIsNotAWebAddressShowsTheDefaultPicture) {
    // The three addresses go through the same avatar in turn, and the request count must still be
    // 1 after the last.
    for (const char* url : {"ftp://pictures.example/a.png", "file:///etc/passwd", "javascript:x"}) {
        SCOPED_TRACE(url);
        engine::test::LogCapture log;
        Http().UserData()->profile.avatar = url;
        Http().DispatchEvent(EventType::UPDATE_HEAD_ICON);
        RunFor(std::chrono::milliseconds(30));
        EXPECT_EQ(Picture(Icon()), "Texture/defaultFemalePlayerIcon");
        EXPECT_FLOAT_EQ(Icon()->Scale().x, 1.0f);
        EXPECT_EQ(stub_->RequestCount(), 1u) << "nothing downloaded (the profile only)";
    }
}

TEST_F(AvatarFallbackTest, ADownloadThatIsNoPictureShowsTheDefaultPictureNotTheOldPortrait) {
    std::ifstream in(std::string(BRASSMOOR_ASSETS_SOURCE) + "/Texture/coinImg.svg");
    std::stringstream svg;
    svg << in.rdbuf();
    testsupport::StubAnswer picture = testsupport::StubAnswer::Json(svg.str());
    // The Json helper serves only to carry the body, so the type is replaced to pass the answer
    // off as an SVG picture.
    picture.contentType = "image/svg+xml";
    stub_->Queue("/avatar/good.svg", picture);
    const std::string good = stub_->Url() + "/avatar/good.svg";
    Http().UserData()->profile.avatar = good;
    Http().DispatchEvent(EventType::UPDATE_HEAD_ICON);
    // A real portrait must show first; otherwise the default at the end could simply never have
    // changed.
    ASSERT_TRUE(RunUntil([&] { return Picture(Icon()) == good; }));

    stub_->Queue("/avatar/broken.png", testsupport::StubAnswer::Json("this is not a picture"));
    // Begins after the good download, so the single LoadImage line awaited below belongs to the
    // broken one.
    engine::test::LogCapture log;
    Http().UserData()->profile.avatar = stub_->Url() + "/avatar/broken.png";
    Http().DispatchEvent(EventType::UPDATE_HEAD_ICON);
    ASSERT_TRUE(RunUntil([&] { return log.Count({"LoadImage"}) == 1; }));
    Advance(1);
    EXPECT_EQ(Picture(Icon()), "Texture/defaultFemalePlayerIcon");
}

}  // namespace
}  // namespace client::test
