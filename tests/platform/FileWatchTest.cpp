// The notice of a replaced file, with the kernel's notification and by looking: a rename
// over it and a rewrite in place count once each; another file of the folder, and a file
// that is only read, do not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/FileWatch.h"
#include "platform/dos/Names.h"

namespace {

void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

TEST(FileWatch, ARenameOverItAndARewriteInPlaceCountOnceEach) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("filewatch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "SHOW.ZOK";
    for (FileWatch::Way way : {FileWatch::ByNotification, FileWatch::ByLooking}) {
        SCOPED_TRACE(way == FileWatch::ByNotification ? "notification" : "looking");
        Write(file, "eins");
        FileWatch watch;
        ASSERT_TRUE(watch.Watch(FromFileSystemName(file.string()), way));
        EXPECT_EQ(watch.UsesNotification(), way == FileWatch::ByNotification);
        EXPECT_FALSE(watch.Replaced());

        Write(dir / "ANDERE.ZOK", "andere");
        std::ifstream(file).get();
        EXPECT_FALSE(watch.Replaced());

        Write(dir / "SHOW.tmp", "zwei");
        std::filesystem::rename(dir / "SHOW.tmp", file);
        EXPECT_TRUE(watch.Replaced());
        EXPECT_FALSE(watch.Replaced());

        Write(file, "drei, länger");
        EXPECT_TRUE(watch.Replaced());
        EXPECT_FALSE(watch.Replaced());
    }
    EXPECT_FALSE(FileWatch().Watch(FromFileSystemName((dir / "FEHLT.ZOK").string())));
    std::filesystem::remove_all(dir);
}

}  // namespace
