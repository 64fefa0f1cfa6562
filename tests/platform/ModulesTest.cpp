// Modules: a module whose file is missing is told apart from one whose file is there but
// does not load (the reason then is the loader's own), and one that loads gives its entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Modules.h"

namespace {

namespace fs = std::filesystem;

TEST(ModulesTest, AMissingFileIsToldApartFromOneThatDoesNotLoad) {
    std::string why;
    EXPECT_FALSE(ModuleInstalled("presenter-nowhere.so"));
    EXPECT_EQ(ModuleEntry("presenter-nowhere.so", "Anything", why), nullptr);
    EXPECT_NE(why.find("presenter-nowhere.so fehlt"), std::string::npos) << why;

    // A file beside the program (the test's folder, as for the program) that is no library.
    const std::string name = "presenter-broken-" + std::to_string(::getpid()) + ".so";
    const fs::path file = fs::path(PRESENTER_BINARY_DIR) / name;
    std::ofstream(file) << "no library";
    EXPECT_TRUE(ModuleInstalled(name));
    why.clear();
    EXPECT_EQ(ModuleEntry(name, "Anything", why), nullptr);
    fs::remove(file);
    EXPECT_NE(why.find(file.string()), std::string::npos) << why;
    EXPECT_EQ(why.find("fehlt"), std::string::npos) << why;
}

TEST(ModulesTest, AModuleThatLoadsGivesItsEntryAndNamesOneItLacks) {
    std::string why;
    EXPECT_TRUE(ModuleInstalled("presenter-sound.so"));
    EXPECT_NE(ModuleEntry("presenter-sound.so", "PresenterMakeSpeaker", why), nullptr) << why;
    EXPECT_EQ(ModuleEntry("presenter-sound.so", "PresenterNoSuchEntry", why), nullptr);
    EXPECT_EQ(why, "presenter-sound.so: PresenterNoSuchEntry fehlt");
    // Once open, it stays open: still there for the program.
    EXPECT_TRUE(ModuleInstalled("presenter-sound.so"));
}

}  // namespace
