/*
 * Loads pictures by address into image views and buttons from a local server, and follows where
 * they come from: the memory cache, the disk cache or the network. The server's request count is
 * the evidence, since a picture found in a cache adds no request. Failed loads must leave the
 * placeholder in place.
 */
#include <gtest/gtest.h>

#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/media/ImageCache.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/UIKit.h"
#include "tests/support/ScreenTest.h"

using namespace pf;

namespace {

// Encodes a uniform picture as a real PNG, so that the loader has something to decode. The cast to
// size_t comes first, so the whole product is computed in that type.
std::string pngOf(int w, int h) {
    auto image = UIImage::imageWithPixels(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 128));
    auto png = UIImagePNGRepresentation(image);
    return std::string(png.begin(), png.end());
}

class ImageDownloaderTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The cache is shared by the whole process, so a picture kept in memory by an earlier test
        // could hide a request that this one counts.
        ImageCache::sharedImageCache().clearMemory();
        ASSERT_GT(server.start(), 0);
        server.route("GET", "/vudadedUza/rest/a.png", peers::RouteEffect::Reads,
                     peers::Answer{200, pngOf(4, 3), "image/png", peers::Answer::Cipher::Never});
        server.route("GET", "/vudadedUza/rest/b.png", peers::RouteEffect::Reads,
                     peers::Answer{200, pngOf(2, 2), "image/png", peers::Answer::Cipher::Never});
        server.route("GET", "/vudadedUza/rest/notapicture", peers::RouteEffect::Reads, peers::Answer::text("<html>"));
    }
    void TearDown() override {
        server.stop();
        ScreenTest::TearDown();
    }
    std::string url(const char* path) const { return server.baseURL() + "/vudadedUza/rest/" + path; }
    // Starts a load and waits it out. The placeholder has to be there as soon as the call returns,
    // even if the picture is cached. When no download is running, the result may still be queued
    // on the main loop, so the loop is drained before the view is handed back.
    std::shared_ptr<UIImageView> loaded(const std::string& address) {
        auto view = std::make_shared<UIImageView>();
        setImageWithURL(view, address, UIImage::imageNamed("pic_placeholder"));
        EXPECT_EQ(view->image()->name(), "pic_placeholder");
        qvtest::waitFor([&] { return ImageDownloader::sharedManager().runningCount() == 0; });
        RunLoop::main().drain();
        return view;
    }
    peers::ProductServer server;
};

TEST_F(ImageDownloaderTest, APictureSeenOnceComesFromMemoryThenFromDiskWithoutTheNetwork) {
    auto first = loaded(url("a.png"));
    ASSERT_NE(first->image()->name(), "pic_placeholder");
    EXPECT_EQ(first->image()->pixelWidth(), 4);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(fileExists(ImageCache::sharedImageCache().diskPathForKey(url("a.png"))));
    EXPECT_TRUE(hasPrefix(ImageCache::sharedImageCache().diskPathForKey(url("a.png")), Home::caches()));

    // Compares the image pointers: the memory cache hands out the same object, not a second
    // decoded copy.
    EXPECT_EQ(loaded(url("a.png"))->image(), first->image());  // memory
    ImageCache::sharedImageCache().clearMemory();
    // With memory cleared and the request count still 1 below, the height 3 of the 4x3 picture can
    // only have come from the file.
    EXPECT_EQ(loaded(url("a.png"))->image()->pixelHeight(), 3);  // disk
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ImageDownloaderTest, WhatCannotBeLoadedLeavesThePlaceholder) {
    // The first address answers with text that is no picture and the second has no route. The
    // other three must fail before they reach the server.
    for (const std::string& address : {url("notapicture"), url("missing.png"), std::string("file:///etc/hosts"),
                                       std::string("ftp://127.0.0.1/a.png"), std::string("")}) {
        EXPECT_EQ(loaded(address)->image()->name(), "pic_placeholder") << address;
    }
    EXPECT_EQ(server.requests().size(), 2u);  // only the two web addresses were asked for
}

TEST_F(ImageDownloaderTest, AViewAskedForAnotherPictureMeanwhileKeepsTheNewerOne) {
    auto view = std::make_shared<UIImageView>();
    setImageWithURL(view, url("a.png"), nullptr);
    // The second call comes before the main loop has delivered anything for the first, so both
    // loads compete for one view.
    setImageWithURL(view, url("b.png"), nullptr);
    ASSERT_TRUE(qvtest::waitFor([&] { return ImageDownloader::sharedManager().runningCount() == 0; }));
    RunLoop::main().drain();
    ASSERT_TRUE(view->image());
    // a.png is 4 pixels wide and b.png 2, so the width tells which load won.
    EXPECT_EQ(view->image()->pixelWidth(), 2);

    auto button = std::make_shared<UIButton>();
    setBackgroundImageWithURL(button, url("b.png"), UIControlStateNormal, UIImage::imageNamed("placeholder_image"));
    EXPECT_EQ(button->backgroundImageForState(UIControlStateNormal)->name(), "placeholder_image");
    ASSERT_TRUE(
        qvtest::waitFor([&] { return button->backgroundImageForState(UIControlStateNormal)->pixelWidth() == 2; }));
}

}  // namespace
